#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <fstream>
#include <set>

using namespace qtx;

TEST(SettingsStore, NamesAreNotCaseSensitive) {
  MemorySettingsStore s;
  s.save("Startup", "savedir", "/a");
  EXPECT_EQ(s.get("STARTUP", "SaveDir", "x"), "/a");
  s.save("startup", "SAVEDIR", "/b");
  EXPECT_EQ(s.get("Startup", "savedir", "x"), "/b");
  EXPECT_EQ(s.get("Startup", "missing", "dflt"), "dflt");
  s.remove("STARTUP", "savedir");
  EXPECT_FALSE(s.contains("Startup", "savedir"));
  s.remove("Startup", "never-there");
}

TEST(SettingsStore, FileKeepsValuesAcrossRuns) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/cfg/qtx/qtx.ini";
  {
    IniSettingsStore s(path);
    s.save("Startup", "Manufacturer1", "Acme = \\ Co");
    s.save("Startup", "comment", "two\r\nlines");
    s.save("Ports", "com2", "/dev/ttyUSB0");
    s.save("Startup", "gone", "1");
    s.remove("startup", "GONE");
  }
  IniSettingsStore s(path);
  EXPECT_EQ(s.get("startup", "manufacturer1", ""), "Acme = \\ Co");
  EXPECT_EQ(s.get("Startup", "comment", ""), "two\r\nlines");
  EXPECT_EQ(s.get("PORTS", "COM2", ""), "/dev/ttyUSB0");
  EXPECT_FALSE(s.contains("Startup", "gone"));
}

TEST(SettingsStore, ForeignOrDamagedFileReadsWhatItCan) {
  SettingsTable t = SettingsTable::from_ini("garbage\nkey=before-any-section\n[Startup]\r\ncomm=3\r\n\x01\x02=\n[bad\nx");
  ASSERT_NE(t.find("startup", "comm"), nullptr);
  EXPECT_EQ(*t.find("startup", "comm"), "3");
  EXPECT_EQ(t.find("", "key"), nullptr);
}

namespace {

std::string file_text(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>";
}

}  // namespace

TEST(SettingsStore, BatchWritesOnceWhenTheOutermostEnds) {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/qtx/qtx.ini";
  IniSettingsStore s(path);
  {
    SettingsBatch batch(s);
    s.save("Startup", "comm", "3");
    {
      SettingsBatch inner(s);
      s.save("Startup", "password", "secret");
    }
    s.remove("Startup", "comm");
    s.save("Startup", "series", "C");
    EXPECT_EQ(file_text(path), "<none>");  // nothing written inside the batch
  }
  EXPECT_EQ(file_text(path), "[Startup]\npassword=secret\nseries=C\n\n");
  // It holds the administrator password: its owner's alone.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Saving what the file holds already writes nothing (the file is not replaced).
  s.save("startup", "PASSWORD", "secret");
  { SettingsBatch batch(s); }
  struct stat again {};
  ASSERT_EQ(::stat(path.c_str(), &again), 0);
  EXPECT_EQ(again.st_ino, st.st_ino);
  s.save("Startup", "password", "other");
  EXPECT_EQ(file_text(path), "[Startup]\npassword=other\nseries=C\n\n");
}

TEST(SettingsStore, ThousandsOfKeysKeepTheirOrderThroughErasing) {
  SettingsTable t;
  for (int i = 0; i < 3000; ++i) t.set("Startup", "Key" + std::to_string(i), std::to_string(i));
  for (int i = 0; i < 3000; i += 3) ASSERT_TRUE(t.erase("startup", "KEY" + std::to_string(i)));
  for (int i = 1; i < 2000; i += 3) ASSERT_TRUE(t.erase("Startup", "Key" + std::to_string(i)));
  t.set("Startup", "key0", "back");  // a key that went comes back last
  std::string ini = t.to_ini();
  EXPECT_EQ(ini.substr(0, 35), "[Startup]\nKey2=2\nKey5=5\nKey8=8\nKey1");
  EXPECT_EQ(ini.substr(ini.size() - 24), "Key2999=2999\nkey0=back\n\n");
  EXPECT_EQ(t.find("Startup", "Key1"), nullptr);
  ASSERT_NE(t.find("STARTUP", "key2999"), nullptr);
  EXPECT_EQ(*t.find("STARTUP", "key2999"), "2999");
  EXPECT_EQ(t.find("Startup", "Key2001"), nullptr);
  EXPECT_EQ(*t.find("Startup", "Key2002"), "2002");
}

// Two running copies of the program share one settings file: each change reaches the file
// without losing the keys the other wrote, and each read sees the other's changes.
TEST(SettingsStore, TwoCopiesKeepEachOthersKeys) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/qtx/qtx.ini";
  IniSettingsStore admin(path), bench(path);
  {
    SettingsBatch batch(admin);
    admin.save("Startup", "tempNumManu", "2");
    admin.save("Startup", "Manufacturer1", "Acme");
    admin.save("Startup", "Manufacturer2", "Bolt");
  }
  EXPECT_EQ(bench.get("startup", "MANUFACTURER2", ""), "Bolt");
  bench.save("Startup", "savedir", "/bench/save");
  EXPECT_EQ(admin.get("Startup", "savedir", ""), "/bench/save");
  EXPECT_EQ(file_text(path),
            "[Startup]\ntempNumManu=2\nManufacturer1=Acme\nManufacturer2=Bolt\nsavedir=/bench/save\n\n");

  // An erase takes that key alone; a batch open in one copy while the other writes loses neither.
  admin.remove("Startup", "Manufacturer2");
  {
    SettingsBatch batch(bench);
    bench.save("STARTUP", "TEMPNUMMANU", "1");
    admin.save("Startup", "FIELD0MANDATORY", "True");
    bench.save("Ports", "com2", "/dev/ttyUSB0");
    EXPECT_EQ(bench.get("Startup", "tempNumManu", ""), "1");  // its own change, not yet written
    EXPECT_EQ(bench.get("Startup", "FIELD0MANDATORY", ""), "True");
    EXPECT_FALSE(bench.contains("Startup", "Manufacturer2"));
  }
  EXPECT_EQ(file_text(path),
            "[Startup]\ntempNumManu=1\nManufacturer1=Acme\nsavedir=/bench/save\nFIELD0MANDATORY=True\n\n"
            "[Ports]\ncom2=/dev/ttyUSB0\n\n");
  EXPECT_EQ(admin.get("ports", "COM2", ""), "/dev/ttyUSB0");
  EXPECT_EQ(admin.get("Startup", "tempNumManu", ""), "1");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Saving the value this copy read before the other changed it is still a change.
  admin.save("Startup", "savedir", "/admin/save");
  bench.save("Startup", "savedir", "/bench/save");
  EXPECT_EQ(admin.get("Startup", "savedir", ""), "/bench/save");
}

namespace {

// The message of a change that is not stored.
std::string not_stored(const std::string& path, const std::string& why, bool update = false) {
  return "The settings file " + path + " cannot be written: " + why + ".\r\rThe change is not stored." +
         (update ? "" : " Until a change of settings is stored again, QTX does not say this again.");
}

std::string busy_copy() {
  return "another copy of QTX (process " + std::to_string(::getpid()) + ") has kept it busy for more than 50 ms";
}

}  // namespace

// While another copy holds the lock longer than a change waits, the change is not stored, now
// or later, and that is what is told; the next change goes onto the file as it stands then.
TEST(SettingsStore, AChangeIsStoredOnTheFileAsItStandsOrNotAtAll) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/qtx.ini";
  IniSettingsStore other(path);
  other.save("Startup", "tempNumModels", "1");
  IniSettingsStore s(path, 50);
  std::vector<std::string> told;
  s.set_failure_notice([&](const std::string& m) { told.push_back(m); });
  QLockFile held(QString::fromStdString(path + ".lock"));
  ASSERT_TRUE(held.lock());
  s.save("Startup", "comm", "3");
  s.remove("Startup", "tempNumModels");
  EXPECT_EQ(told, std::vector<std::string>{not_stored(path, busy_copy())});  // once for both
  EXPECT_EQ(s.get("Startup", "comm", "2"), "2");
  EXPECT_EQ(s.get("Startup", "tempNumModels", ""), "1");
  bool ran = false;
  EXPECT_FALSE(s.update([&] { ran = true; }));
  EXPECT_FALSE(ran);  // an edit without the lock is not even made
  EXPECT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], not_stored(path, busy_copy(), true));
  held.unlock();

  other.save("Startup", "Model1", "X1");
  s.save("Startup", "series", "C");
  { IniSettingsStore end(path); }  // no copy writes what it was told it did not store
  EXPECT_EQ(file_text(path), "[Startup]\ntempNumModels=1\nModel1=X1\nseries=C\n\n");
  EXPECT_EQ(told.size(), 2u);
}

// An update's reads and saves are one change of the file: another copy's write waits for it,
// and, waiting too long, is not stored.
TEST(SettingsStore, UpdateKeepsOtherCopiesOutUntilItsSavesAreWritten) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/qtx.ini";
  IniSettingsStore admin(path), bench(path, 50);
  std::vector<std::string> told;
  bench.set_failure_notice([&](const std::string& m) { told.push_back(m); });
  admin.save("Startup", "tempNumManu", "1");
  EXPECT_TRUE(admin.update([&] {
    EXPECT_EQ(admin.get("Startup", "tempNumManu", ""), "1");
    bench.save("Startup", "savedir", "/bench");
    admin.save("Startup", "tempNumManu", "2");
    EXPECT_EQ(file_text(path), "[Startup]\ntempNumManu=1\n\n");
  }));
  EXPECT_EQ(file_text(path), "[Startup]\ntempNumManu=2\n\n");
  EXPECT_EQ(told, std::vector<std::string>{not_stored(path, busy_copy())});
  EXPECT_EQ(bench.get("Startup", "savedir", ""), "");
}

// Copies taking turns at one file as fast as they can: each waits its turn, and every entry
// each one added is in the file.
TEST(SettingsStore, CopiesAddingAtOnceLoseNoEntry) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/qtx.ini";
  constexpr int kCopies = 2, kAdditions = 30;
  std::vector<pid_t> copies;
  for (int c = 0; c < kCopies; ++c) {
    const pid_t pid = fork();
    if (pid == 0) {
      IniSettingsStore store(path);
      int stored = 0;
      for (int i = 0; i < kAdditions; ++i) {
        stored += store.update([&] {
          const int n = std::stoi(store.get("Startup", "tempNumManu", "0")) + 1;
          store.save("Startup", "tempNumManu", std::to_string(n));
          store.save("Startup", "Manufacturer" + std::to_string(n),
                     "copy" + std::to_string(c) + "-" + std::to_string(i));
        });
      }
      _exit(stored == kAdditions ? 0 : 1);
    }
    copies.push_back(pid);
  }
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  IniSettingsStore s(path);
  ASSERT_EQ(s.get("Startup", "tempNumManu", ""), std::to_string(kCopies * kAdditions));
  std::set<std::string> entries;
  for (int n = 1; n <= kCopies * kAdditions; ++n)
    entries.insert(s.get("Startup", "Manufacturer" + std::to_string(n), ""));
  EXPECT_EQ(entries.size(), static_cast<size_t>(kCopies * kAdditions));
  EXPECT_EQ(entries.count(""), 0u);
}

// A settings file that is not a regular file of a size a settings file has is not read (a FIFO
// is not even opened, so nothing blocks) and never written over; why is told once at the start.
TEST(SettingsStore, OnlyARegularFileOfASettingsSizeIsReadOrWritten) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  ASSERT_EQ(::mkfifo((folder + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink((folder + "/pipe").c_str(), (folder + "/link.ini").c_str()), 0);
  ASSERT_EQ(::mkdir((folder + "/folder.ini").c_str(), 0700), 0);
  QFile big(QString::fromStdString(folder + "/big.ini"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.write("[Startup]\ncomm=3\n") > 0 &&
              big.resize(IniSettingsStore::kMaxFileBytes + 1));
  big.close();
  const std::pair<std::string, std::string> cases[] = {
      {"pipe", "it is a FIFO, not a regular file"},
      {"link.ini", "it is a link to a FIFO, not a regular file"},
      {"folder.ini", "it is a folder, not a regular file"},
      {"big.ini", "it is larger than 1 MB, far more than a settings file holds"}};
  for (const auto& [name, why] : cases) {
    const std::string path = folder + "/" + name;
    IniSettingsStore s(path, 50);
    EXPECT_TRUE(s.unreadable()) << name;
    EXPECT_EQ(s.unreadable_reason(), why);
    std::vector<std::string> told;
    s.set_failure_notice([&](const std::string& m) { told.push_back(m); });
    EXPECT_EQ(s.get("Startup", "comm", "2"), "2");
    s.failure_told();  // the start has said so
    s.save("Startup", "comm", "4");
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(s.update([&] { s.save("Startup", "password", "x"); }));
    EXPECT_EQ(told, std::vector<std::string>{not_stored(path, "it cannot be read: " + why, true)});
    EXPECT_EQ(s.get("Startup", "comm", "2"), "2");
  }
  struct stat st {};
  ASSERT_EQ(::lstat((folder + "/pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat((folder + "/link.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(big.size(), IniSettingsStore::kMaxFileBytes + 1);

  // Through a link to a regular file, that file is read and written; the link stays.
  const std::string real = folder + "/real.ini";
  ASSERT_EQ(::symlink(real.c_str(), (folder + "/dotfile.ini").c_str()), 0);
  { std::ofstream(real) << "[Startup]\ncomm=3\n"; }
  IniSettingsStore linked(folder + "/dotfile.ini");
  EXPECT_EQ(linked.get("Startup", "comm", ""), "3");
  linked.save("Startup", "series", "C");
  EXPECT_EQ(file_text(real), "[Startup]\ncomm=3\nseries=C\n\n");
  ASSERT_EQ(::lstat((folder + "/dotfile.ini").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A change that cannot be written is told, naming the file, until a change is stored again.
TEST(SettingsStore, AChangeThatCannotBeWrittenIsTold) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/qtx.ini";
  const std::string lock = path + ".lock";
  // Another program holding the lock file as a FIFO: not opened, not waited on.
  ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
  IniSettingsStore s(path);
  std::vector<std::string> told;
  s.set_failure_notice([&](const std::string& message) { told.push_back(message); });
  s.save("Startup", "comm", "3");
  s.save("Startup", "series", "C");
  EXPECT_EQ(told,
            std::vector<std::string>{not_stored(path, "its lock file " + lock + " is a FIFO, not a regular file")});
  ASSERT_EQ(::unlink(lock.c_str()), 0);
  s.save("Startup", "series", "C");
  EXPECT_EQ(file_text(path), "[Startup]\nseries=C\n\n");
  ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
  s.save("Startup", "comm", "4");
  EXPECT_EQ(told.size(), 2u);  // told again: a change was stored in between
  EXPECT_EQ(file_text(path), "[Startup]\nseries=C\n\n");
}
