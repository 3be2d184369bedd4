/*
 * Plays the analyser's side of a serial line from memory: output() records each command and, once
 * its whole text has gone out, queues the next scripted reply into in_, which input() hands back
 * in chunks of at most input_len_ bytes. On a slow line output() only queues text in out_ and
 * pending_, and transmit() or drainOutput() later lets bytes through, completing commands in
 * order. A vanish, at once or armed for a command, moves the port to Lost, drops both buffers and
 * lets takeLostNotice() report it once; open() resets that notice.
 */
#include "support/scripted_serial.h"

#include <algorithm>

namespace qtx::test {

void ScriptedSerial::setOpenable(int port, bool opens) {
  // Ports outside 1 to 4 are ignored; slot 0 of openable_ is never used.
  if (port >= 1 && port <= 4) openable_[static_cast<size_t>(port)] = opens;
}

ScriptedSerial& ScriptedSerial::reply(std::string command, std::string reply) {
  replies_[std::move(command)].push_back(std::move(reply));
  return *this;
}

void ScriptedSerial::arrive(std::string_view text) {
  if (isOpen()) in_.append(text);
}

void ScriptedSerial::vanish() {
  if (isOpen()) lose();
}

void ScriptedSerial::vanishOn(std::string command) { vanish_on_.push_back(std::move(command)); }

bool ScriptedSerial::open() {
  if (state_ == State::Open) {
    error_ = "Port already open";
    return false;
  }
  if (port_ < 1 || port_ > 4 || !openable_[static_cast<size_t>(port_)]) {
    error_ = "No such device";
    state_ = State::Closed;
    return false;
  }
  state_ = State::Open;
  lost_reported_ = false;
  in_.clear();
  return true;
}

void ScriptedSerial::close() {
  state_ = State::Closed;
  in_.clear();
  clearOutBuffer();
}

bool ScriptedSerial::output(std::string_view text) {
  if (!isOpen()) {
    error_ = "Port is not open";
    return false;
  }
  std::string command(text);
  // An armed vanish matches only this exact text and is used up once; the command is neither
  // recorded nor answered.
  if (auto v = std::find(vanish_on_.begin(), vanish_on_.end(), command); v != vanish_on_.end()) {
    vanish_on_.erase(v);
    lose();
    return false;
  }
  if (slow_) {
    out_ += command;
    pending_.push_back(command);
    return true;
  }
  sent += command;
  arrived_whole(command);
  return true;
}

void ScriptedSerial::arrived_whole(const std::string& command) {
  commands.push_back(command);
  if (auto r = replies_.find(command); r != replies_.end() && !r->second.empty()) {
    in_ += r->second.front();
    r->second.pop_front();
  }
}

void ScriptedSerial::transmit(size_t count) {
  count = std::min(count, out_.size());
  sent += out_.substr(0, count);
  out_.erase(0, count);
  while (count > 0 && !pending_.empty()) {
    // part is what remains of the oldest pending text, capped by count; e.g. pending "DLA2\r" with
    // 2 bytes already sent and count 10 gives part 3, completes that command and leaves 7 for the
    // next.
    const size_t part = std::min(count, pending_.front().size() - first_pending_sent_);
    first_pending_sent_ += part;
    count -= part;
    if (first_pending_sent_ < pending_.front().size()) break;
    arrived_whole(pending_.front());
    pending_.pop_front();
    first_pending_sent_ = 0;
  }
}

void ScriptedSerial::clearOutBuffer() {
  out_.clear();
  pending_.clear();
  first_pending_sent_ = 0;
}

bool ScriptedSerial::drainOutput() {
  if (isOpen()) transmit();
  return true;
}

std::string ScriptedSerial::input() {
  if (!isOpen()) return {};
  // An input length of zero takes everything waiting.
  size_t n = input_len_ == 0 ? in_.size() : std::min(in_.size(), static_cast<size_t>(input_len_));
  std::string taken = in_.substr(0, n);
  in_.erase(0, n);
  return taken;
}

bool ScriptedSerial::takeLostNotice() {
  if (state_ != State::Lost || lost_reported_) return false;
  lost_reported_ = true;
  return true;
}

void ScriptedSerial::lose() {
  state_ = State::Lost;
  error_ = "The device went away";
  in_.clear();
  clearOutBuffer();
}

}  // namespace qtx::test
