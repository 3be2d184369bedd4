/*
 * Checks the data-log writer against the golden logs in the test data. The rate log is built
 * header first, then row by row, then closed; the occlusion log is closed in full once and
 * discarded mid-run once; headers are skipped when logging is off and cancelled when no name is
 * set; a header that cannot be written falls back on the save dialog. Each test loads the main
 * window without ports and sets the same run through set_up_run, so the written logs can match the
 * golden files byte for byte. The scripted ui answers message boxes and save dialogs in the order
 * they are expected, and the tests then check paths, session flags and the stored save folder.
 */
#include "acquisition/data_log_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "shell/frmMain.h"
#include "support/golden_log.h"
#include "support/main_window.h"
#include "support/test_app.h"

using namespace qtx;
using namespace qtx::test;
using namespace qtx::data_log;

namespace {

// An absent or unreadable file reads as "<missing>", which no expected text equals, so such a file
// fails the comparison.
std::string get(const std::string& path) { return files::read_all(path).value_or("<missing>"); }

// The record and readings behind the golden logs in tests/data.
void set_up_run(TestApp& t) {
  Session& s = t.session();
  s.device_record = golden_record();
  s.channel_code = "B";
  s.header_entered = true;
  s.download_flags.download_ok = true;
  // The fixed clock gives the headers the time stamps of the golden files; 9*3600+5*60+41.5 is
  // 32741.5 seconds.
  t.clock.date = DateTime{2026, 12, 8, 0, 0, 0, 2};
  t.clock.seconds = 9 * 3600 + 5 * 60 + 41.5;
}

}  // namespace

TEST(DataLogFiles, RateLogOnDiskDuringAndAfterTheTest) {
  TestApp t;
  load_main_without_ports(t);
  set_up_run(t);
  Session& s = t.session();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.path("sums"))));
  s.download_flags.log_rt_data = true;
  s.download_flags.single_rate_selected = true;
  s.rt_data_file = t.path("rate.log");
  // The header must replace an older file of that name, not add to it: the check below compares
  // the whole file with the header alone.
  ASSERT_TRUE(files::write_all(s.rt_data_file, "an older file of that name"));
  s.file_name = t.path("sums/rate.sum");  // the last name chosen

  DataLogFiles::write_RTfile_header(t.app());
  const std::string golden = read_test_data("rate_log_82_rows.log");
  // The header is the golden text up to the row stamped 00:00:05.
  const std::string header = golden.substr(0, golden.find("         00:00:05"));
  EXPECT_EQ(get(s.rt_data_file), header);
  // Writing the header takes save_dir from the folder of file_name and stores it under
  // Startup/savedir.
  EXPECT_EQ(s.folders.save_dir, t.path("sums"));
  EXPECT_EQ(t.settings().get("Startup", "savedir", ""), t.path("sums"));

  for (int i = 1; i <= 82; ++i) {
    ASSERT_TRUE(DataLogFiles::current_data_to_file(t.app(), golden_rate_row(i)));
    // Each row is in the file the moment it is written.
    std::string now = get(s.rt_data_file);
    // Each time, the file so far is a prefix of the golden log ending in CRLF, so no row waits in
    // a buffer.
    ASSERT_EQ(now, golden.substr(0, now.size()));
    ASSERT_EQ(now.substr(now.size() - 2), "\r\n");
    ASSERT_NE(now.find(rate_row_text(golden_rate_row(i))), std::string::npos);
  }
  DataLogFiles::close_data_file(t.app(), LogKind::Rate);
  EXPECT_EQ(get(s.rt_data_file), golden);
  // Closing also clears the session's file handle.
  EXPECT_FALSE(s.rt_log.file);
  // Closed: a late row goes nowhere.
  DataLogFiles::current_data_to_file(t.app(), golden_rate_row(1));
  EXPECT_EQ(get(s.rt_data_file), golden);
}

TEST(DataLogFiles, OcclusionLogAndTheStopOfAllTests) {
  TestApp t;
  load_main_without_ports(t);
  set_up_run(t);
  Session& s = t.session();
  s.device_record.pump_type = "Large volume";
  s.device_record.pump_tolerance = "5";
  s.device_record.technician = "J. Smith";
  s.download_flags.log_ot_data = true;
  s.download_flags.occlusion_selected = true;
  s.ot_data_file = t.path("occl.log");
  DataLogFiles::write_OTfile_header(t.app());
  for (int i = 1; i <= 80; ++i) DataLogFiles::write_current_data(t.app(), golden_occl_row(i));
  DataLogFiles::close_data_file(t.app(), LogKind::Occlusion);
  EXPECT_EQ(get(s.ot_data_file), read_test_data("occlusion_log_80_rows.log"));

  // A run that is stopped: the log goes without closing lines.
  s.ot_data_file = t.path("occl2.log");
  DataLogFiles::write_OTfile_header(t.app());
  DataLogFiles::write_current_data(t.app(), golden_occl_row(1));
  EXPECT_TRUE(files::exists(s.ot_data_file));
  DataLogFiles::discard_data_file(t.app(), LogKind::Occlusion);
  EXPECT_FALSE(files::exists(s.ot_data_file));
  EXPECT_FALSE(s.ot_log.file);
  // Discarding the second log leaves the first, closed log untouched.
  EXPECT_TRUE(files::exists(t.path("occl.log")));
}

TEST(DataLogFiles, HeaderWithoutLoggingOrName) {
  TestApp t;
  load_main_without_ports(t);
  set_up_run(t);
  Session& s = t.session();
  // Not logging: nothing at all.
  s.rt_data_file = t.path("rate.log");
  DataLogFiles::write_RTfile_header(t.app());
  EXPECT_FALSE(files::exists(s.rt_data_file));

  s.download_flags.log_rt_data = true;
  s.download_flags.log_ot_data = true;
  s.rt_data_file.clear();
  // Logging is on but no name is set: each header tells it is cancelled, and download_ok stays
  // true (checked below).
  t.ui.expectBox("Logging real-time data to file CANCELLED", "CANCEL", MsgAnswer::OK, MsgIcon::Exclamation,
                 MsgButtons::OK);
  DataLogFiles::write_RTfile_header(t.app());
  t.ui.expectBox("Logging occlusion data to file CANCELLED", "CANCEL", MsgAnswer::OK, MsgIcon::Exclamation,
                 MsgButtons::OK);
  DataLogFiles::write_OTfile_header(t.app());
  EXPECT_TRUE(s.download_flags.download_ok);
}

TEST(DataLogFiles, HeaderThatCannotBeWrittenAsksForAnotherName) {
  TestApp t;
  load_main_without_ports(t);
  set_up_run(t);
  Session& s = t.session();
  s.download_flags.log_rt_data = true;
  s.download_flags.single_rate_selected = true;
  s.file_name = t.path("chosen.log");
  t.app().commonDialog().Filter = "Log Files (*.log)| *.log";
  // The Filter and Flags set here must reach the save dialog unchanged.
  t.app().commonDialog().Flags = 2062;

  // A folder or a FIFO where the file should be: named as such, then the save dialog again with
  // an empty name; a name in a missing folder is a bad name.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(t.path("a-folder.log"))));
  ASSERT_EQ(::mkfifo(t.path("pipe.log").c_str(), 0600), 0);
  s.rt_data_file = t.path("a-folder.log");
  t.ui.expectBox(
          "The file " + t.path("a-folder.log") + " is not a regular file (it is a folder), so it was not written.",
          "INVALID FILE NAME", MsgAnswer::OK, MsgIcon::Exclamation, MsgButtons::OK)
      .answerSave(t.path("pipe.log"))
      .expectBox("The file " + t.path("pipe.log") + " is not a regular file (it is a FIFO), so it was not written.",
                 "INVALID FILE NAME")
      .answerSave(t.path("missing/x.log"))
      .expectBox("Bad file name for real-time data", "INVALID FILE NAME", MsgAnswer::OK, MsgIcon::Exclamation)
      .answerSave(t.path("second.log"));
  DataLogFiles::write_RTfile_header(t.app());
  // Three save dialogs, after the folder, the FIFO and the bad path; the first opens with an empty
  // name.
  ASSERT_EQ(t.ui.save_dialogs.size(), 3u);
  EXPECT_EQ(t.ui.save_dialogs[0].FileName, "");
  EXPECT_EQ(t.ui.save_dialogs[0].Filter, "Log Files (*.log)| *.log");
  EXPECT_EQ(t.ui.save_dialogs[0].Flags, 2062);
  EXPECT_EQ(s.rt_data_file, t.path("second.log"));
  EXPECT_TRUE(s.download_flags.download_ok);
  const std::string golden = read_test_data("rate_log_82_rows.log");
  EXPECT_EQ(get(s.rt_data_file), golden.substr(0, golden.find("         00:00:05")));
  // The folder that stood in the file's way is left in place.
  EXPECT_TRUE(QDir(QString::fromStdString(t.path("a-folder.log"))).exists());
  DataLogFiles::close_data_file(t.app(), LogKind::Rate);

  // The occlusion log's own texts; a cancel ends the start and leaves no log.
  s.download_flags.log_ot_data = true;
  s.download_flags.occlusion_selected = true;
  s.ot_data_file = t.path("missing/occl.log");
  s.folders.save_dir = t.path("unchanged");
  // The occlusion failure has its own text and title; the empty save answer cancels, so
  // download_ok goes false, the name is cleared, no log stays open and save_dir keeps its value.
  t.ui.expectBox("Error writing occlusion data", "FILE ACCESS ERROR", MsgAnswer::OK, MsgIcon::Exclamation,
                 MsgButtons::OK)
      .answerSave("");
  DataLogFiles::write_OTfile_header(t.app());
  EXPECT_FALSE(s.download_flags.download_ok);
  EXPECT_EQ(s.ot_data_file, "");
  EXPECT_FALSE(s.ot_log.file);
  EXPECT_EQ(s.folders.save_dir, t.path("unchanged"));
}
