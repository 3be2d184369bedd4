// Who holds the serial line: a transfer or a reception in the report window refuses Change Comm
// Port and Test Serial Port, and the port test window gives way to a download or run that starts.
// The analyser is played by the scripted serial port.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <functional>

#include "acquisition/frmDownload.h"
#include "acquisition/frmRTGraph.h"
#include "acquisition/frmReports.h"
#include "acquisition/running_work.h"
#include "core/paths.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/frmChangePort.h"
#include "shell/frmMain.h"
#include "shell/frmTestPort.h"
#include "support/main_window.h"
#include "support/test_app.h"

using namespace qtx;
using namespace qtx::test;

namespace {

// A data log as the analyser sends it, in three parts: the heading and first rows, more rows,
// the last rows with the end and BEL.
const std::string kLogParts[3] = {"  DATA LOG\r\n  Elapsed  Flow\r\n  00:00:01  100.1\r\n  00:00:02  100.4\r\n",
                                  "  00:00:03  99.8\r\n  00:00:04  100.0\r\n",
                                  "  00:00:05  100.2\r\n  END OF DATA\r\n\a"};

// The program on the scripted port, its main window shown and its save folder made.
struct Program {
  Program() {
    main.show();
    QDir().mkpath(pathToQ(s.folders.save_dir));
  }
  // The download dialog, open, with `mode` chosen and "Save to File" cleared.
  frmDownload& dialog(QRadioButton* frmDownload::*mode) {
    main.mnuDownload->trigger();
    frmDownload& d = *t.forms().loaded<frmDownload>();
    (d.*mode)->click();
    d.chkSaveFile->setChecked(false);
    return d;
  }
  // The report window's receive ticks until the download has ended.
  void receive_to_the_end() {
    frmReports* r = t.forms().loaded<frmReports>();
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 20 && r->GetDataTimer->isActive(); ++i) r->GetDataTimer_Timer();
    EXPECT_FALSE(r->GetDataTimer->isActive());
  }
  std::string tempfile() { return files::read_all(join_path(s.folders.save_dir, "tempfile.dat")).value_or("<none>"); }

  TestApp t{Port::Scripted};
  frmMain& main = load_main(t);
  Session& s = t.session();
};

class LineOwner : public ::testing::Test, protected Program {};

// Get Log, its first part received: `meanwhile` runs while the second part waits on the port.
// What the analyser was sent and the report received.
std::pair<std::vector<std::string>, std::string> get_log(const std::function<void(TestApp&, frmMain&)>& meanwhile) {
  Program run;
  run.t.serial().reply("DLA2\r", kLogParts[0]);
  run.dialog(&frmDownload::optGetLog).CmdOK->click();
  processEvents();
  frmReports* r = run.t.forms().loaded<frmReports>();
  EXPECT_NE(r, nullptr);
  if (!r) return {};
  r->GetDataTimer_Timer();
  run.t.serial().arrive(kLogParts[1]);
  if (meanwhile) meanwhile(run.t, run.main);
  run.t.serial().arrive(kLogParts[2]);
  run.receive_to_the_end();
  return {run.t.serial().commands, run.tempfile()};
}

}  // namespace

// During a Get Log, Update in Change Comm Port and Test Serial Port are refused with a word on
// what runs and how to end it; the port stays open as it was and the log arrives whole, as in a
// transfer nobody disturbed. A Receive Any refuses them the same way until its Stop.
TEST_F(LineOwner, ATransferOrReceptionKeepsThePort) {
  const auto calm = get_log({});
  EXPECT_EQ(calm.first, std::vector<std::string>{"DLA2\r"});
  EXPECT_NE(calm.second.find(kLogParts[1]), std::string::npos);
  EXPECT_EQ(get_log([](TestApp& t, frmMain& main) {
              main.mnuCommPort->trigger();
              frmChangePort* change = t.forms().loaded<frmChangePort>();
              change->optComm3->click();
              t.ui.expectBox(
                  "A transfer from the analyser is running in the report window.\r\rStop it there, or let it end, "
                  "before you change the comm port.",
                  "CONFIGURATION", MsgAnswer::OK, MsgIcon::Exclamation, MsgButtons::OK);
              change->cmdUpdate->click();
              t.ui.verify();
              EXPECT_EQ(t.comm().commPort(), 2);
              EXPECT_TRUE(change->Visible());
              t.ui.expectBox(line_held_message(RunningWork::Transfer, "test the serial port"), "SERIAL PORT TEST");
              main.mnuTestPort->trigger();
              t.ui.verify();
              EXPECT_FALSE(t.forms().isLoaded("frmTestPort"));
            }),
            calm);

  dialog(&frmDownload::optReceiveAny).CmdOK->click();
  processEvents();
  frmReports* r = t.forms().loaded<frmReports>();
  ASSERT_NE(r, nullptr);
  t.ui.expectBox(line_held_message(RunningWork::Reception, "test the serial port"), "SERIAL PORT TEST");
  main.mnuTestPort->trigger();
  t.ui.verify();
  EXPECT_FALSE(t.forms().isLoaded("frmTestPort"));
  r->cmdCancel->click();  // Stop
  main.mnuTestPort->trigger();
  EXPECT_TRUE(t.forms().isLoaded("frmTestPort"));
}

// Test Serial Port chosen while the download dialog is open comes to the front, the dialog staying
// open; OK then starts the download and the port test window goes, so it reads none of the answer.
// The same when a live run starts.
TEST_F(LineOwner, ThePortTestWindowGivesWayToADownloadOrRun) {
  frmDownload& d = dialog(&frmDownload::optGetSummary);
  // Change Comm Port comes to the front over the dialog as well.
  main.mnuCommPort->trigger();
  processEvents();
  EXPECT_EQ(QApplication::activeWindow(), t.forms().loaded<frmChangePort>());
  t.forms().loaded<frmChangePort>()->cmdCancel->click();
  main.mnuTestPort->trigger();
  frmTestPort* test = t.forms().loaded<frmTestPort>();
  ASSERT_NE(test, nullptr);
  processEvents();
  EXPECT_TRUE(test->Visible());
  EXPECT_EQ(QApplication::activeWindow(), test);
  EXPECT_TRUE(d.isVisible());

  const std::string summary = "  TEST SUMMARY\r\n  Average Rate: 100.2 ml/h\r\n\a";
  t.serial().reply("DLA1\r", summary);
  d.CmdOK->click();
  EXPECT_FALSE(t.forms().isLoaded("frmTestPort"));
  // Had it stayed, its ticks would have taken the summary's first characters.
  if (frmTestPort* left = t.forms().loaded<frmTestPort>())
    for (int i = 0; i < 10; ++i) left->GetDataTimer_Timer();
  receive_to_the_end();
  EXPECT_EQ(tempfile().substr(0, 42), summary.substr(0, 42));

  main.mnuTestPort->trigger();
  frmDownload& run = dialog(&frmDownload::optRealTime);
  run.chkSingle->click();
  run.chkTestAuto->click();
  run.CmdOK->click();
  processEvents();
  EXPECT_FALSE(t.forms().isLoaded("frmTestPort"));
  t.serial().arrive("A, 0, 0, 1, 5, 4.9, 0.001, 2\r\n");
  if (frmTestPort* left = t.forms().loaded<frmTestPort>()) left->GetDataTimer_Timer();
  frmRTGraph* rt = t.forms().loaded<frmRTGraph>();
  ASSERT_NE(rt, nullptr);
  rt->GetDataTimer_Timer();
  EXPECT_EQ(rt->seconds, 1);
}
