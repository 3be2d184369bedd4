#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/paths.h"
#include "core/text_lines.h"
#include "platform/text.h"

namespace qtx::files {

bool exists(std::string_view path) {
  QFileInfo fi(pathToQ(path));
  return !path.empty() && fi.exists() && fi.isFile();
}

bool remove(std::string_view path) {
  // Files only: a name that turns out to be a folder, a pipe or a device is never deleted.
  return !path.empty() && QFileInfo(pathToQ(path)).isFile() && QFile::remove(pathToQ(path));
}

std::string current_folder() { return pathFromQ(QDir::toNativeSeparators(QDir::currentPath())); }

bool larger_than(std::string_view path, std::uint64_t limit) {
  if (path.empty()) return false;
  const QFileInfo fi(pathToQ(path));
  return fi.isFile() && static_cast<std::uint64_t>(fi.size()) > limit;
}

std::optional<std::string> read_all(std::string_view path) {
  if (path.empty()) return std::nullopt;
  const std::string name(path);
  // Looked at before it is opened: a folder cannot be read, and a FIFO or a device could block
  // the program or never end.
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
      // A file that grew since the look is read to its end too.
      if (got == data.size()) data.resize(data.size() + 65536);
      const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += static_cast<size_t>(n);
    }
    data.resize(got);
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<std::vector<std::string>> read_lines(std::string_view path) {
  std::optional<std::string> text = read_all(path);
  if (!text) return std::nullopt;
  return split_lines(*text);
}

namespace {

const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// What a name leads to, for a write.
struct Target {
  enum Kind { Absent, Regular, Other } kind = Absent;
  // Absent: the name. Regular: the file itself, every link on the way resolved, so a write
  // replaces that file and leaves the links as they are.
  std::string path;
  std::string what;  // Other: what stands there
  struct stat st {};  // Regular: the file's
};

Target target_of(std::string_view path) {
  Target t;
  t.path = std::string(path);
  // Nothing there (or a folder that cannot be looked into, where the write then fails).
  if (::lstat(t.path.c_str(), &t.st) != 0) return t;
  if (S_ISREG(t.st.st_mode)) {
    t.kind = Target::Regular;
    return t;
  }
  t.kind = Target::Other;
  if (!S_ISLNK(t.st.st_mode)) {
    t.what = kind_of(t.st.st_mode);
    return t;
  }
  char* real = ::realpath(t.path.c_str(), nullptr);
  const bool resolved = real && ::stat(real, &t.st) == 0;
  if (resolved) t.path = real;
  std::free(real);
  if (!resolved) {
    t.what = "a link that leads to no file";
  } else if (!S_ISREG(t.st.st_mode)) {
    t.what = std::string("a link to ") + kind_of(t.st.st_mode);
  } else {
    t.kind = Target::Regular;
  }
  return t;
}

WriteResult refused(std::string what) {
  WriteResult r;
  r.status = WriteResult::NotRegular;
  r.what = std::move(what);
  return r;
}

WriteResult failed(int error) {
  WriteResult r;
  r.status = WriteResult::Failed;
  if (error != 0) r.error = std::strerror(error);
  return r;
}

WriteResult written() {
  WriteResult r;
  r.status = WriteResult::Written;
  return r;
}

// Opens an existing regular file for writing: never through a link, never blocking, and only
// when what was opened is still a regular file.
int open_regular(const std::string& path, int flags, WriteResult& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags);
  if (fd < 0) {
    why = errno == ELOOP ? refused("a link") : failed(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = refused(kind_of(st.st_mode));
    ::close(fd);
    return -1;
  }
  return fd;
}

bool write_fd(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // On the disk before it takes the old file's place. A file system that cannot sync (EINVAL)
  // still has the bytes.
  return ::fdatasync(fd) == 0 || errno == EINVAL;
}

// A new file beside `path`, for its bytes to be written before it takes the name.
int create_beside(const std::string& path, mode_t mode, std::string& temp) {
  std::random_device seed;
  std::minstd_rand next(seed());
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = path + ".";
    for (int i = 0; i < 6; ++i) temp.push_back(kLetters[next() % (sizeof kLetters - 1)]);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The direct write of a file whose folder takes no new file: the file itself is emptied and
// written, with no old contents to fall back on.
WriteResult write_in_place(const Target& t, std::string_view bytes) {
  WriteResult why;
  const int fd = open_regular(t.path, 0, why);
  if (fd < 0) return why;
  const bool ok = ::ftruncate(fd, 0) == 0 && write_fd(fd, bytes);
  const int error = errno;
  ::close(fd);
  return ok ? written() : failed(error);
}

}  // namespace

std::string not_regular(std::string_view path) {
  const Target t = target_of(path);
  return t.kind == Target::Other ? t.what : std::string();
}

std::string not_regular_message(std::string_view path, const WriteResult& result) {
  return "The file " + path_text(path) + " is not a regular file (it is " + result.what + "), so it was not written.";
}

WriteResult write_all(std::string_view path, std::string_view bytes, int new_mode) {
  if (path.empty()) return failed(ENOENT);
  const Target t = target_of(path);
  if (t.kind == Target::Other) return refused(t.what);
  const bool exists = t.kind == Target::Regular;
  const mode_t create_mode = new_mode >= 0 ? static_cast<mode_t>(new_mode) : exists ? 0600 : 0666;
  std::string temp;
  const int fd = create_beside(t.path, create_mode, temp);
  if (fd < 0) {
    // A file that may be written in a folder that may not: written in place.
    if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(t, bytes);
    return failed(errno);
  }
  // The file keeps its permissions (and its owner, where the system lets it).
  if (new_mode >= 0) {
    ::fchmod(fd, static_cast<mode_t>(new_mode));
  } else if (exists) {
    ::fchmod(fd, t.st.st_mode & 07777);
    if (::fchown(fd, t.st.st_uid, t.st.st_gid) != 0) {
      // Kept as this user's file.
    }
  }
  bool ok = write_fd(fd, bytes);
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  WriteResult result = ok ? written() : failed(error);
  if (ok) {
    // Still what it was a moment ago: a name that has become a FIFO, a device or a folder
    // meanwhile is not replaced.
    const Target now = target_of(path);
    if (now.kind == Target::Other)
      result = refused(now.what);
    else if (now.path != t.path || ::rename(temp.c_str(), t.path.c_str()) != 0)
      result = failed(now.path != t.path ? EAGAIN : errno);
  }
  if (!result) ::unlink(temp.c_str());
  return result;
}

WriteResult can_write(std::string_view path) {
  if (path.empty()) return failed(ENOENT);
  const Target t = target_of(path);
  if (t.kind == Target::Other) return refused(t.what);
  if (t.kind == Target::Regular) {
    // Opened for appending, never truncated.
    WriteResult why;
    const int fd = open_regular(t.path, O_APPEND, why);
    if (fd < 0) return why;
    ::close(fd);
    return written();
  }
  const int fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return failed(errno);
  ::close(fd);
  ::unlink(t.path.c_str());
  return written();
}

std::unique_ptr<OpenFile> OpenFile::create(std::string_view path, WriteResult* why) {
  WriteResult result = failed(ENOENT);
  int fd = -1;
  // A second look when a file came into being between the look and the creation.
  for (int attempt = 0; attempt < 2 && fd < 0 && !path.empty(); ++attempt) {
    const Target t = target_of(path);
    if (t.kind == Target::Other) {
      result = refused(t.what);
      break;
    }
    if (t.kind == Target::Regular) {
      fd = open_regular(t.path, 0, result);
      if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
        result = failed(errno);
        ::close(fd);
        fd = -1;
      }
      break;
    }
    fd = ::open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) result = failed(errno);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (why) *why = result;
    return nullptr;
  }
  if (why) *why = written();
  return std::unique_ptr<OpenFile>(new OpenFile(std::string(path), fd));
}

OpenFile::~OpenFile() { close(); }

bool OpenFile::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken back whole: the file ends where it ended before this write, so a full disk or a
      // file-size limit never leaves half a row in it.
      if (p != bytes.data() && start >= 0 && ::ftruncate(fd_, start) == 0) ::lseek(fd_, start, SEEK_SET);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void fail_writes_past_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

bool OpenFile::flush() {
  if (fd_ < 0) return false;
  // On the disk, so a crash or a power cut loses nothing already logged.
  // A file system that cannot sync (EINVAL) still has the bytes.
  if (::fdatasync(fd_) != 0 && errno != EINVAL) return false;
  // A file whose name is gone (it, or its folder, was deleted while it was open) takes the
  // writes but keeps none of them: that is a failed write too.
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

void OpenFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace qtx::files
