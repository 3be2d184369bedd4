/*
 * Implements what the rate and occlusion live windows share. The constructor connects the summary
 * timer, and lay_out builds Stop, Cancel and the graph and connects the poll and countdown timers
 * to their handlers. Each poll tick goes through poll_replies, which sends the channel's poll and
 * adds what the port holds to replies_, then through next_sample, which hands sample records one
 * at a time to the subclass's handle_samples. The countdown measures elapsed steady time and calls
 * cmdStop_Click once the test's length has passed. After the test, GetSumTimer_Timer gathers the
 * summary into report_text until it is complete and writes the summary file, and a lost device
 * ends the run through end_run_keeping_files.
 */
#include "acquisition/live_test_window.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "acquisition/frmReports.h"
#include "acquisition/test_sequence.h"
#include "common/global_comm.h"
#include "core/protocol.h"
#include "core/report_header.h"
#include "core/report_receiver.h"
#include "core/vb.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/serial_port.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace qtx {

LiveTestWindow::LiveTestWindow(App& app, summary_capture::Kind kind) : PolledWindow(app), kind_(kind) {
  GetDataTimer = timer(this, "GetDataTimer", 1000);
  DurationTimer = timer(this, "DurationTimer", 1000);
  // Its ticks come no earlier than asked, so a test's last tick finds its length passed.
  DurationTimer->setTimerType(Qt::PreciseTimer);
  GetSumTimer = timer(this, "GetSumTimer", 100);
  // Only the summary timer is connected here; the poll and countdown timers get their handlers in
  // lay_out.
  connect_tick(GetSumTimer, [this] { GetSumTimer_Timer(); });
}

GraphControl* LiveTestWindow::lay_out(QWidget* data_frame, const char* graph_name, const char* title,
                                      const char* left_title) {
  cmdStop = make<QPushButton>(this, "cmdStop", "Stop");
  cmdCancel = make<QPushButton>(this, "cmdCancel", "Cancel");
  auto* graph = new GraphControl(this);
  graph->setObjectName(QString::fromLatin1(graph_name));
  graph->setGraphTitle(title);
  graph->setLeftTitle(left_title);
  graph->setBottomTitle("Data Points");
  graph->setMinimumHeight(200);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(cmdStop);
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(data_frame, 1);
  top->addLayout(buttons);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(graph, 1);

  connect_tick(GetDataTimer, [this] { GetDataTimer_Timer(); });
  connect_tick(DurationTimer, [this] { DurationTimer_Timer(); });
  connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

  // The design size in twips divided by kTwipsPerPixel, as sizeHint gives it.
  resize(sizeHint());
  return graph;
}

bool LiveTestWindow::to_single(double value, float& single) {
  // NaN, infinities and magnitudes above the largest float are refused: 1e39 fails and shows the
  // message, while 3.0e38 passes and is narrowed.
  if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) {
    single = static_cast<float>(value);
    return true;
  }
  app_.ui().msgbox("Bad graph data.", MsgButtons::OK, MsgIcon::Exclamation, "BAD DATA");
  return false;
}

const RunChoices& LiveTestWindow::choices() const { return app_.session().run_choices; }

bool LiveTestWindow::run_lost() {
  if (!device_lost()) return false;
  TestSequence::end_run_keeping_files(app_);
  return true;
}

bool LiveTestWindow::send_or_end_run(const std::string& command) {
  if (send(command)) return true;
  TestSequence::end_run_keeping_files(app_);
  return false;
}

// The input buffer and replies_ are both emptied, so a piece of a reply from before the test is
// never joined to the first reply of this one.
void LiveTestWindow::drop_pending_input() {
  SerialPort& comm = app_.comm();
  comm.clearInBuffer();
  comm.setRThreshold(1);
  comm.setInputLen(0);
  replies_.clear();
}

bool LiveTestWindow::poll_replies() {
  Session& s = app_.session();
  const std::string poll = protocol::poll_command(s.channel_code);
  // An empty poll command for this channel code sends nothing, and the tick only reads what
  // arrives.
  if (!poll.empty() && !send_or_end_run(poll)) return false;
  replies_.add(GlobalComm::read_comm_input(app_));
  if (run_lost()) return false;
  if (!replies_.ready()) {
    // With no whole reply yet, rx_text is emptied so that process_errors judges an empty reply and
    // not a stale one.
    s.rx_text.clear();
    judge_short_reply();
  }
  return true;
}

bool LiveTestWindow::next_sample(std::string& reply, bool (*is_sample)(std::string_view)) {
  Session& s = app_.session();
  // Replies are taken out one at a time, so a tick that runs while a message box of this one is
  // open goes on with the replies after it, in order. The poll stops with the test (Stop, the
  // countdown, "n", the window unloaded): what is left then is not handled.
  while (GetDataTimer->isActive() && replies_.next(reply)) {
    // rx_text holds the raw reply while an error reply is judged, and the trimmed one once it goes
    // on as a possible sample.
    s.rx_text = reply;
    if (protocol::is_error_reply(reply)) {
      judge_short_reply();
      continue;
    }
    // Stray bytes in front of a whole record do not cost the sample.
    reply = std::string(protocol::without_line_noise(reply));
    s.rx_text = reply;
    if (is_sample(reply)) return true;
  }
  return false;
}

void LiveTestWindow::cmdStop_Click() {
  // When the poll has already stopped, the port is not read again and the sequence just moves on.
  if (GetDataTimer->isActive()) {
    replies_.add(GlobalComm::read_comm_input(app_));
    if (run_lost()) return;
    handle_samples();
    // An "n" among them has stopped the whole run already.
    if (!GetDataTimer->isActive()) return;
  }
  TestSequence::beginnextproc(app_);
}

void LiveTestWindow::cmdCancel_Click() {
  // The hourglass covers stopalltests only, and the window is unloaded after it.
  app_.ui().setMousePointer(this, MousePointer::Hourglass);
  TestSequence::stopalltests(app_);
  app_.ui().setMousePointer(this, MousePointer::Default);
  Unload();
}

bool LiveTestWindow::Form_QueryUnload(UnloadMode mode) {
  // Only the close box is checked, and kind_ picks the rate or occlusion flags. A running test
  // wins over a summary capture in choosing the message.
  if (mode != UnloadMode::FormControlMenu) return false;
  const TestPhaseFlags& p = app_.session().test_phase_flags;
  const bool rate = kind_ == summary_capture::Kind::Rate;
  const bool testing = rate ? p.rt_phase : p.ot_phase;
  const bool capturing = rate ? p.rt_summary_phase : p.ot_summary_phase;
  if (!testing && !capturing) return false;
  app_.ui().msgbox(testing ? kCloseDuringTest : kCloseDuringSummary, MsgButtons::OK, MsgIcon::Exclamation,
                   "TEST RUNNING");
  return true;
}

void LiveTestWindow::disable_run_buttons() {
  cmdCancel->setEnabled(false);
  cmdStop->setEnabled(false);
}

void LiveTestWindow::start_countdown(int32_t seconds) {
  test_length_ = seconds;
  seconds_left = seconds;
  countdown_start_ = app_.clock().steady_seconds();
}

void LiveTestWindow::DurationTimer_Timer() {
  // For a window that does not count down, over rests on seconds_left alone.
  bool over = seconds_left <= 0;
  if (counts_down()) {
    const double elapsed = app_.clock().steady_seconds() - countdown_start_;
    seconds_left = std::max(0, test_length_ - vb::CLng(elapsed));
    seconds_to_hhmmss();
    // over compares the unrounded elapsed time with the length, so the clock alone decides the end
    // and not the shown seconds.
    over = elapsed >= test_length_;
  } else {
    lblTimeLeft->setText(QStringLiteral("N/A"));
  }
  if (over) cmdStop_Click();
}

void LiveTestWindow::seconds_to_hhmmss() {
  // For 3725 seconds, h is 1, m is the whole part of 125/60, which is 2, and sec is 3725-120-3600,
  // which is 5, so the label shows "01:02:05".
  const double h = vb::Int(seconds_left / 3600.0);
  const double m = vb::Int((seconds_left - h * 3600) / 60.0);
  const double sec = seconds_left - m * 60 - h * 3600;
  lblTimeLeft->setText(toQ(vb::Format(h, "00") + ":" + vb::Format(m, "00") + ":" + vb::Format(sec, "00")));
}

// Goes through the static process_errors so that no report window is loaded for a live test.
void LiveTestWindow::judge_short_reply() { frmReports::process_errors(app_); }

void LiveTestWindow::GetSumTimer_Timer() {
  Session& s = app_.session();
  const bool rate = kind_ == summary_capture::Kind::Rate;

  const std::string read = app_.comm().input();
  // What arrived before a loss is not needed: no summary can be completed.
  if (run_lost()) return;
  s.rx_text = read;
  // The first read of a capture clears report_text, and new_summary is set again once the summary
  // is complete so the next capture starts empty.
  if (s.new_summary) {
    s.report_text.clear();
    s.new_summary = false;
  }
  const bool complete = summary_capture::add_read(s.report_text, s.report_overflow, read, kind_);
  // A read of exactly two characters is treated as a reply error and is not cleaned as report
  // text.
  if (read.size() == 2)
    GlobalComm::show_reply_error(app_);
  else
    report::process_buffer(s.report_text);
  if (!complete) return;

  summary_capture::cut_before_technician(s.report_text);
  s.download_flags.show_reports_request = false;
  s.new_summary = true;
  s.file_name = rate ? s.rt_sum_file : s.ot_sum_file;
  if (s.header_entered) {
    // With a header entered, the sign-off is appended and the header labels are filled in
    // file_text, which is then copied back so the file and report_text agree.
    s.report_text += summary_capture::sign_off_block(s.device_record);
    s.file_text = s.report_text;
    replace_header(s.file_text, s.device_record, false);
    s.report_text = s.file_text;
  }
  // Written whole: a file that cannot be written keeps what it held.
  if (const files::WriteResult write = files::write_all(s.file_name, summary_capture::file_bytes(s.report_text));
      !write) {
    // A refused write gets the not-regular-file message, and any other failure a message by kind.
    // The function returns without marking the file written or moving the sequence on.
    app_.ui().msgbox(write.refused() ? files::not_regular_message(s.file_name, write)
                     : rate          ? "Error writing real-time summary"
                                     : "Error writing occlusion summary",
                     MsgButtons::OK, MsgIcon::Exclamation, "FILE ACCESS ERROR");
    return;
  }
  (rate ? s.rt_sum_written : s.ot_sum_written) = true;
  TestSequence::beginnextproc(app_);
}

}  // namespace qtx
