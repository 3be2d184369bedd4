// The per-user settings store: string values addressed by section and key under the
// application "qtx". Section and key names are not case-sensitive; a missing key reads as the
// caller's default.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QLockFile;

namespace qtx {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string get(std::string_view section, std::string_view key, std::string_view default_value) = 0;
  virtual void save(std::string_view section, std::string_view key, std::string_view value) = 0;
  virtual void remove(std::string_view section, std::string_view key) = 0;
  // Whether the key stands in the store (tests and the port map use it).
  virtual bool contains(std::string_view section, std::string_view key) = 0;

  // Saves that belong together: from begin_batch() to commit_batch() a store kept in a file
  // changes its values in memory only; the commit writes them out at once. Batches nest, the
  // outermost commit writes. Use SettingsBatch rather than calling these directly.
  virtual void begin_batch() {}
  virtual void commit_batch() {}

  // Reads and saves that make one change together (a pick list re-read, edited and written
  // back): a store kept in a file runs `edit` holding its lock, so the reads see the file as it
  // stands and no other copy writes between them and the saves, which are written at the end.
  // True when the change is stored. A store that cannot have its lock in time does not run
  // `edit` at all; one that cannot write the file stores none of its saves.
  virtual bool update(const std::function<void()>& edit);
};

// One batch for one scope: begun when made, committed when the scope ends (an early return or
// an exception included, so nothing saved is held back).
class SettingsBatch {
 public:
  explicit SettingsBatch(SettingsStore& store) : store_(store) { store_.begin_batch(); }
  ~SettingsBatch() { store_.commit_batch(); }
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;

 private:
  SettingsStore& store_;
};

// The values in memory, sections and keys compared without case; kept in first-written order
// and spelling so the file reads naturally.
class SettingsTable {
 public:
  const std::string* find(std::string_view section, std::string_view key) const;
  // Both return whether the table changed.
  bool set(std::string_view section, std::string_view key, std::string_view value);
  bool erase(std::string_view section, std::string_view key);

  // INI text: "[Section]" lines, "key=value" lines; "\" escapes "\", CR and LF in values.
  std::string to_ini() const;
  static SettingsTable from_ini(std::string_view text);

 private:
  struct Entry {
    std::string key;
    std::string value;
    bool erased = false;  // left in place until enough have gone, so an erase costs no shift
  };
  // Entries found by their lower-case key, so a save of thousands of keys stays linear.
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;
    size_t erased = 0;
    void compact();
  };
  Section* find_section(std::string_view name);
  const Section* find_section(std::string_view name) const;
  std::vector<Section> sections_;
};

// The store in memory only (a test double, and the fallback when no file can be written).
class MemorySettingsStore : public SettingsStore {
 public:
  std::string get(std::string_view section, std::string_view key, std::string_view default_value) override;
  void save(std::string_view section, std::string_view key, std::string_view value) override;
  void remove(std::string_view section, std::string_view key) override;
  bool contains(std::string_view section, std::string_view key) override;

 protected:
  SettingsTable table_;
};

// The store in an INI file that several running copies of the program share (two analysers on
// two ports is a normal bench). Every change is made on the file as it stands, under a lock
// file beside it, or not at all: taking the lock, reading the file again when another copy
// changed it, applying this copy's saves and erases of single keys and writing the whole file
// through a temporary file, so keys another copy wrote meanwhile stay. A read sees what another
// copy stored: the file is read again when it changed since it was last read (one stat per read
// tells).
//
// A save is written at once, or with the others at the end of a batch; a save that changes
// nothing writes nothing. When the lock is not had in time, or the file cannot be written, the
// change is dropped, never kept for later (a later write of it could undo what another copy
// stored meanwhile), and told through the failure notice. The file is read only when it is a
// regular file of at most kMaxFileBytes, and never written over when it is anything else (a FIFO,
// a device, a folder) or cannot be read. It holds the administrator password: only its owner may
// read or write it.
class IniSettingsStore : public MemorySettingsStore {
 public:
  // A write holds the lock for a few milliseconds. A change waits at most this long for other
  // copies' writes, looking every kLockPollMs, so it gets its turn between them; the window that
  // made the change is blocked for that long at the most.
  static constexpr int kLockWaitMs = 3000;
  static constexpr int kLockPollMs = 5;
  // Far above any settings file (a pick list of a thousand entries takes some 30 kB); a file
  // larger than this is not read, and a change that would make the file larger is not stored.
  static constexpr long long kMaxFileBytes = 1 << 20;

  // The file "qtx/qtx.ini" under the user's configuration folder (XDG_CONFIG_HOME), as a
  // file-system name (UTF-8).
  static std::string default_path();
  // lock_wait_ms: how long a change waits for another copy's write to end before it is dropped.
  explicit IniSettingsStore(std::string path, int lock_wait_ms = kLockWaitMs);
  ~IniSettingsStore() override;
  IniSettingsStore(const IniSettingsStore&) = delete;
  IniSettingsStore& operator=(const IniSettingsStore&) = delete;

  std::string get(std::string_view section, std::string_view key, std::string_view default_value) override;
  void save(std::string_view section, std::string_view key, std::string_view value) override;
  void remove(std::string_view section, std::string_view key) override;
  bool contains(std::string_view section, std::string_view key) override;
  void begin_batch() override;
  void commit_batch() override;
  bool update(const std::function<void()>& edit) override;
  const std::string& path() const { return path_; }

  // Told, with a message naming the file and why, when a change is not stored. A change of
  // update() is told each time; other saves once, until one is stored again (a read-only folder
  // gives one message, not one per save).
  void set_failure_notice(std::function<void(const std::string& message)> notice) { notice_ = std::move(notice); }
  // The failure is told already by other means (the start's message about an unreadable file).
  void failure_told() { failure_told_ = true; }
  // The file stands but could not be read when last tried (why: unreadable_reason()): the store
  // starts from the defaults and never writes over the file.
  bool unreadable() const { return unreadable_; }
  const std::string& unreadable_reason() const { return unreadable_reason_; }

 private:
  // One key's change; no value: erased.
  struct Change {
    std::string section;
    std::string key;
    std::optional<std::string> value;
  };
  // What a stat tells of the file: enough to see that another copy replaced or changed it.
  struct FileId {
    enum State { Unknown, Missing, Present } state = Unknown;
    unsigned long long dev = 0, ino = 0;
    long long size = 0, mtime_ns = 0, ctime_ns = 0;
    bool operator==(const FileId&) const = default;
  };
  FileId identify(int fd) const;
  void refresh();
  bool load();
  bool unreadable_as(std::string reason, int fd);
  bool reload_under_lock();
  void hold(int fd, const FileId& id);
  const std::string* lookup(std::string_view section, std::string_view key) const;
  void record(std::string_view section, std::string_view key, std::optional<std::string> value);
  void drop_changes();
  bool lock(QLockFile& lock);
  std::string lock_holder(QLockFile& lock, const std::string& lock_name) const;
  bool flush();
  bool write_locked();
  void tell_failure(bool always);

  std::string path_;
  int lock_wait_ms_;
  int batch_depth_ = 0;
  bool unreadable_ = false;
  std::string unreadable_reason_;
  // table_ holds the file as it was at file_id_ (read or written by this copy).
  bool loaded_ = false;
  FileId file_id_;
  // The file last read or written stays open, so no later file can take its inode number and
  // look unchanged to the stat.
  int held_fd_ = -1;
  // The changes of the batch or update under way, in the order made; the index finds a key's
  // latest. Empty between them.
  std::vector<Change> pending_;
  std::unordered_map<std::string, size_t> pending_index_;
  std::function<void(const std::string&)> notice_;
  std::string failure_;  // why the last change was not stored, until told
  bool failure_told_ = false;
};

}  // namespace qtx
