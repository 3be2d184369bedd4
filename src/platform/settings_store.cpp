#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "core/vb.h"
#include "platform/files.h"
#include "platform/text.h"

namespace qtx {

namespace {

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string escape(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out.push_back(c);
  }
  return out;
}

std::string unescape(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      out.push_back(n == 'r' ? '\r' : n == 'n' ? '\n' : n);
    } else {
      out.push_back(v[i]);
    }
  }
  return out;
}

}  // namespace

SettingsTable::Section* SettingsTable::find_section(std::string_view name) {
  for (auto& s : sections_)
    if (same_name(s.name, name)) return &s;
  return nullptr;
}

const SettingsTable::Section* SettingsTable::find_section(std::string_view name) const {
  for (const auto& s : sections_)
    if (same_name(s.name, name)) return &s;
  return nullptr;
}

void SettingsTable::Section::compact() {
  std::vector<Entry> kept;
  kept.reserve(entries.size() - erased);
  index.clear();
  for (Entry& e : entries) {
    if (e.erased) continue;
    index.emplace(vb::LCase(e.key), kept.size());
    kept.push_back(std::move(e));
  }
  entries = std::move(kept);
  erased = 0;
}

const std::string* SettingsTable::find(std::string_view section, std::string_view key) const {
  const Section* s = find_section(section);
  if (!s) return nullptr;
  auto it = s->index.find(vb::LCase(key));
  return it == s->index.end() ? nullptr : &s->entries[it->second].value;
}

bool SettingsTable::set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = find_section(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}, {}, 0});
    s = &sections_.back();
  }
  auto [it, added] = s->index.emplace(vb::LCase(key), s->entries.size());
  if (!added) {
    std::string& old = s->entries[it->second].value;
    if (old == value) return false;
    old = std::string(value);
    return true;
  }
  s->entries.push_back(Entry{std::string(key), std::string(value)});
  return true;
}

bool SettingsTable::erase(std::string_view section, std::string_view key) {
  Section* s = find_section(section);
  if (!s) return false;
  auto it = s->index.find(vb::LCase(key));
  if (it == s->index.end()) return false;
  Entry& e = s->entries[it->second];
  e.erased = true;
  e.value.clear();
  s->index.erase(it);
  if (++s->erased > s->entries.size() / 2) s->compact();
  return true;
}

std::string SettingsTable::to_ini() const {
  std::string out;
  for (const auto& s : sections_) {
    if (s.index.empty()) continue;
    out += "[" + s.name + "]\n";
    for (const auto& e : s.entries)
      if (!e.erased) out += e.key + "=" + escape(e.value) + "\n";
    out += "\n";
  }
  return out;
}

SettingsTable SettingsTable::from_ini(std::string_view text) {
  SettingsTable t;
  std::string section;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      auto close = line.find(']');
      if (close != std::string_view::npos) section = std::string(line.substr(1, close - 1));
      continue;
    }
    auto eq = line.find('=');
    if (eq == std::string_view::npos || section.empty()) continue;  // not a setting: skipped
    t.set(section, line.substr(0, eq), unescape(line.substr(eq + 1)));
  }
  return t;
}

std::string MemorySettingsStore::get(std::string_view section, std::string_view key, std::string_view default_value) {
  const std::string* v = table_.find(section, key);
  return v ? *v : std::string(default_value);
}

void MemorySettingsStore::save(std::string_view section, std::string_view key, std::string_view value) {
  table_.set(section, key, value);
}

void MemorySettingsStore::remove(std::string_view section, std::string_view key) { table_.erase(section, key); }

bool MemorySettingsStore::contains(std::string_view section, std::string_view key) {
  return table_.find(section, key) != nullptr;
}

std::string IniSettingsStore::default_path() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return pathFromQ(base + QStringLiteral("/qtx/qtx.ini"));
}

namespace {

constexpr int kOwnerOnly = 0600;

long long nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; }

// A key as the pending changes are found by: section and key without case.
std::string change_id(std::string_view section, std::string_view key) {
  return vb::LCase(section) + '\n' + vb::LCase(key);
}

// At most `limit` + 1 bytes: one more than a settings file may have tells that it has more.
bool read_fd(int fd, std::string& out, size_t limit) {
  char buf[65536];
  while (out.size() <= limit) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit + 1 - out.size()));
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  return true;
}

std::string seconds_text(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds")
                        : std::to_string(ms) + " ms";
}

// The name a copy of this program gives itself in its lock files.
QString own_program_name() {
  return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::string path, int lock_wait_ms)
    : path_(std::move(path)), lock_wait_ms_(lock_wait_ms) {
  if (!load() || held_fd_ < 0) return;
  // A file left readable by others from before is closed to them now, not at the next change.
  struct stat st {};
  if (::fstat(held_fd_, &st) == 0 && (st.st_mode & 077) != 0 && ::fchmod(held_fd_, S_IRUSR | S_IWUSR) == 0)
    file_id_ = identify(held_fd_);  // the change of mode is this copy's own
}

IniSettingsStore::~IniSettingsStore() {
  if (held_fd_ >= 0) ::close(held_fd_);
}

// What a stat of the open file (or, without one, of the name) tells.
IniSettingsStore::FileId IniSettingsStore::identify(int fd) const {
  struct stat st {};
  FileId id;
  if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(path_.c_str(), &st)) != 0) {
    id.state = errno == ENOENT || errno == ENOTDIR ? FileId::Missing : FileId::Unknown;
    return id;
  }
  id.state = FileId::Present;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime_ns = nanoseconds(st.st_mtim);
  id.ctime_ns = nanoseconds(st.st_ctim);
  return id;
}

void IniSettingsStore::hold(int fd, const FileId& id) {
  if (held_fd_ >= 0) ::close(held_fd_);
  held_fd_ = fd;
  file_id_ = id;
}

// The file stands but is not read: table_ stays as it was, and the store writes nothing over
// it.
bool IniSettingsStore::unreadable_as(std::string reason, int fd) {
  if (fd >= 0) ::close(fd);
  // Noted, so reads do not try again until the file changes.
  file_id_ = identify(-1);
  loaded_ = false;
  unreadable_ = true;
  unreadable_reason_ = std::move(reason);
  return false;
}

// Reads the file into table_. A file that is not there reads as empty; one that stands but is
// not a regular file of a size a settings file can have, or cannot be read, leaves table_ as it
// was and returns false. Nothing but a regular file is opened, and that without blocking.
bool IniSettingsStore::load() {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return unreadable_as(std::strerror(errno), -1);
    table_ = SettingsTable();
    FileId missing;
    missing.state = FileId::Missing;
    hold(-1, missing);
    loaded_ = true;
    unreadable_ = false;
    unreadable_reason_.clear();
    return true;
  }
  const std::string odd = files::not_regular(path_);
  if (!odd.empty()) return unreadable_as("it is " + odd + ", not a regular file", -1);
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return unreadable_as(errno == EACCES ? "QTX may not read it" : std::strerror(errno), -1);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return unreadable_as("it is not a regular file", fd);
  const std::string too_large = "it is larger than 1 MB, far more than a settings file holds";
  if (st.st_size > kMaxFileBytes) return unreadable_as(too_large, fd);
  const FileId id = identify(fd);
  std::string text;
  if (!read_fd(fd, text, static_cast<size_t>(kMaxFileBytes))) return unreadable_as(std::strerror(errno), fd);
  if (text.size() > static_cast<size_t>(kMaxFileBytes)) return unreadable_as(too_large, fd);
  table_ = SettingsTable::from_ini(text);
  hold(fd, id);
  loaded_ = true;
  unreadable_ = false;
  unreadable_reason_.clear();
  return true;
}

// Another copy's write since the last read shows as another file, size or time.
void IniSettingsStore::refresh() {
  if (identify(-1) != file_id_) load();
}

// Under the lock: the file as it stands now. False (with the reason) when it cannot be read.
bool IniSettingsStore::reload_under_lock() {
  if ((loaded_ && identify(-1) == file_id_) || load()) return true;
  failure_ = "it cannot be read: " + unreadable_reason_;
  return false;
}

// The value as this copy sees it: the batch's latest change of the key, or else the file's.
const std::string* IniSettingsStore::lookup(std::string_view section, std::string_view key) const {
  if (!pending_.empty()) {
    auto it = pending_index_.find(change_id(section, key));
    if (it != pending_index_.end()) {
      const auto& value = pending_[it->second].value;
      return value ? &*value : nullptr;
    }
  }
  return table_.find(section, key);
}

void IniSettingsStore::record(std::string_view section, std::string_view key, std::optional<std::string> value) {
  auto [it, added] = pending_index_.emplace(change_id(section, key), pending_.size());
  if (!added) {
    Change& latest = pending_[it->second];
    // A save after a save, or an erase after a save, replaces it; a save after an erase comes
    // after it, so a key that went and came back stands last, as in the table.
    if (latest.value || !value) {
      latest.value = std::move(value);
      return;
    }
    it->second = pending_.size();
  }
  pending_.push_back(Change{std::string(section), std::string(key), std::move(value)});
}

void IniSettingsStore::drop_changes() {
  pending_.clear();
  pending_index_.clear();
}

std::string IniSettingsStore::get(std::string_view section, std::string_view key, std::string_view default_value) {
  refresh();
  const std::string* v = lookup(section, key);
  return v ? *v : std::string(default_value);
}

bool IniSettingsStore::contains(std::string_view section, std::string_view key) {
  refresh();
  return lookup(section, key) != nullptr;
}

void IniSettingsStore::save(std::string_view section, std::string_view key, std::string_view value) {
  refresh();
  const std::string* old = lookup(section, key);
  if (old && *old == value) return;
  record(section, key, std::string(value));
  if (batch_depth_ == 0) flush();
}

void IniSettingsStore::remove(std::string_view section, std::string_view key) {
  refresh();
  if (!lookup(section, key)) return;
  record(section, key, std::nullopt);
  if (batch_depth_ == 0) flush();
}

void IniSettingsStore::begin_batch() { ++batch_depth_; }

void IniSettingsStore::commit_batch() {
  if (batch_depth_ > 0) --batch_depth_;
  if (batch_depth_ == 0) flush();
}

bool SettingsStore::update(const std::function<void()>& edit) {
  SettingsBatch batch(*this);
  edit();
  return true;
}

bool IniSettingsStore::update(const std::function<void()>& edit) {
  // Inside a batch the edit is part of it, written (or told) at its end.
  if (batch_depth_ > 0) {
    edit();
    return true;
  }
  bool stored = false;
  {
    QLockFile file_lock(pathToQ(path_ + ".lock"));
    if (lock(file_lock) && reload_under_lock()) {
      // The saves of an edit that throws are dropped with it.
      struct Batch {
        IniSettingsStore& store;
        ~Batch() {
          --store.batch_depth_;
          store.drop_changes();
        }
      } batch{*this};
      ++batch_depth_;
      edit();
      stored = write_locked();
    }
  }
  if (stored) failure_told_ = false;
  tell_failure(true);
  return stored;
}

bool IniSettingsStore::lock(QLockFile& lock) {
  QDir().mkpath(QFileInfo(pathToQ(path_)).absolutePath());
  const std::string lock_name = path_ + ".lock";
  // The lock file is the program's own: a FIFO or a device by its name is neither opened nor
  // taken over.
  const std::string odd = files::not_regular(lock_name);
  if (!odd.empty()) {
    failure_ = "its lock file " + path_text(lock_name) + " is " + odd + ", not a regular file";
    return false;
  }
  // Looked at often, so a change gets its turn between the short writes of busy copies.
  QElapsedTimer waited;
  waited.start();
  while (!lock.tryLock(0)) {
    if (lock.error() != QLockFile::LockFailedError || waited.elapsed() >= lock_wait_ms_) {
      switch (lock.error()) {
        case QLockFile::LockFailedError:
          failure_ = lock_holder(lock, lock_name);
          break;
        case QLockFile::PermissionError:
          failure_ = "QTX may not write in its folder";
          break;
        default:
          failure_ = "its lock file " + path_text(lock_name) + " cannot be made";
      }
      return false;
    }
    QThread::msleep(kLockPollMs);
  }
  return true;
}

// Who held the lock too long, as its lock file tells: another copy of this program, or another
// program.
std::string IniSettingsStore::lock_holder(QLockFile& lock, const std::string& lock_name) const {
  qint64 pid = 0;
  QString host, program;
  if (!lock.getLockInfo(&pid, &host, &program))
    return "its lock file " + path_text(lock_name) + " is held by another copy of QTX or by another program";
  const std::string process =
      "process " + std::to_string(pid) +
      (host.isEmpty() || host == QSysInfo::machineHostName() ? "" : " on the computer " + path_text(pathFromQ(host)));
  if (!program.isEmpty() && program == own_program_name())
    return "another copy of QTX (" + process + ") has kept it busy for more than " + seconds_text(lock_wait_ms_);
  return "its lock file " + path_text(lock_name) + " is held by another program" +
         (program.isEmpty() ? "" : ", " + path_text(pathFromQ(program))) + " (" + process + ")";
}

// Told once the lock is let go: a message box open while this copy holds it would stop the
// other copies' writes for as long as it stands.
void IniSettingsStore::tell_failure(bool always) {
  if (failure_.empty()) return;
  std::string reason = std::move(failure_);
  failure_.clear();
  // A save by the way (a folder remembered) is told once until one is stored again: one
  // message for a folder that stays read-only, not one per save.
  if (!notice_ || (!always && failure_told_)) return;
  std::string message =
      "The settings file " + path_text(path_) + " cannot be written: " + reason + ".\r\rThe change is not stored.";
  if (!always) message += " Until a change of settings is stored again, QTX does not say this again.";
  failure_told_ = true;
  notice_(message);
}

bool IniSettingsStore::flush() {
  if (pending_.empty()) return true;
  bool stored = false;
  {
    QLockFile file_lock(pathToQ(path_ + ".lock"));
    stored = lock(file_lock) && reload_under_lock() && write_locked();
  }
  // Written now or never: a change kept for later could undo what another copy stores meanwhile.
  drop_changes();
  if (stored) failure_told_ = false;
  tell_failure(false);
  return stored;
}

// Under the lock, on the file as just read: applies the changes and writes the file.
bool IniSettingsStore::write_locked() {
  if (pending_.empty()) return true;
  bool changed = false;
  for (const Change& c : pending_)
    changed = (c.value ? table_.set(c.section, c.key, *c.value) : table_.erase(c.section, c.key)) || changed;
  if (!changed) return true;
  const std::string text = table_.to_ini();
  files::WriteResult written;
  if (text.size() > static_cast<size_t>(kMaxFileBytes)) {
    failure_ = "the settings would grow past 1 MB, more than QTX reads back";
  } else {
    written = files::write_all(path_, text, kOwnerOnly);
    if (written.refused())
      failure_ = "it is " + written.what + ", not a regular file";
    else if (!written)
      failure_ = written.error.empty() ? "the file system refused the write" : written.error;
  }
  if (!written) {
    // table_ now holds more than the file: read again before the next change.
    loaded_ = false;
    return false;
  }
  // What was just written is what table_ holds; noted, so the next read does not parse it.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const FileId id = fd >= 0 ? identify(fd) : FileId{};
  if (id.state == FileId::Present) {
    hold(fd, id);
  } else {
    if (fd >= 0) ::close(fd);
    loaded_ = false;
  }
  return true;
}

}  // namespace qtx
