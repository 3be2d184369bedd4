/*
 * Decides which piece of work holds the serial line by checking the test phase flags, then the
 * download request with the report window's timer, then the port test window, in that order.
 * line_held_message puts that work into words, with how to end it, around the action being
 * refused. refused_while_line_held joins the two for callers that must not start while the line
 * carries data. end_line_work ends the running work through the same handlers the window buttons
 * use.
 */
#include "acquisition/running_work.h"

#include "acquisition/frmOTGraph.h"
#include "acquisition/frmRTGraph.h"
#include "acquisition/frmReports.h"
#include "acquisition/frmSummary.h"
#include "platform/app.h"
#include "platform/ui.h"

namespace qtx {

namespace {

// The port test window, opened by the main window only; the window registry knows it by this
// name.
constexpr std::string_view kPortTestWindow = "frmTestPort";

}  // namespace

RunningWork running_now(App& app) {
  Session& s = app.session();
  const TestPhaseFlags& p = s.test_phase_flags;
  // A live test wins over its summary capture, and both win over a download or the port test.
  if (p.rt_phase || p.ot_phase) return RunningWork::LiveRun;
  if (p.rt_summary_phase || p.ot_summary_phase) return RunningWork::SummaryCapture;
  // A download is on its way while the report window receives for it.
  if (s.download_flags.show_reports_request) {
    frmReports* reports = app.forms().loaded<frmReports>();
    // A download request counts only while the report window is loaded and its receive timer runs;
    // kReceiveAny is a reception, and any other mode is a transfer.
    if (reports && reports->GetDataTimer->isActive())
      return reports->reportSource().mode == test_type::kReceiveAny ? RunningWork::Reception : RunningWork::Transfer;
  }
  if (app.forms().isLoaded(kPortTestWindow)) return RunningWork::PortTest;
  return RunningWork::Nothing;
}

std::string line_held_message(RunningWork work, std::string_view action) {
  const char* what = "";
  const char* how = "";
  switch (work) {
    case RunningWork::LiveRun:
      what = "A live test is running.";
      how = "Stop it in its window, or let it end,";
      break;
    case RunningWork::SummaryCapture:
      what = "The summary of a live test is being written.";
      how = "Press Cancel in the summary window to abandon it, or let it end,";
      break;
    case RunningWork::Transfer:
      what = "A transfer from the analyser is running in the report window.";
      how = "Stop it there, or let it end,";
      break;
    case RunningWork::Reception:
      what = "The report window is receiving what the analyser sends.";
      how = "Press Stop there to end it";
      break;
    case RunningWork::PortTest:
      what = "The Serial Port Test window is open.";
      how = "Close it with Exit Port Test";
      break;
    case RunningWork::Nothing:
      return {};
  }
  // For Transfer and the action "open a file", the message reads "A transfer from the analyser is
  // running in the report window.\r\rStop it there, or let it end, before you open a file."
  return std::string(what) + "\r\r" + how + " before you " + std::string(action) + ".";
}

bool refused_while_line_held(App& app, std::string_view action, const char* title) {
  const RunningWork running = running_now(app);
  // Work that carries_data rejects lets the caller go on, with no message shown.
  if (!carries_data(running)) return false;
  app.ui().msgbox(line_held_message(running, action), MsgButtons::OK, MsgIcon::Exclamation, title);
  return true;
}

void end_port_test(App& app) { app.forms().unload(kPortTestWindow); }

void end_line_work(App& app) {
  Session& s = app.session();
  DownloadFlags& f = s.download_flags;
  Forms& forms = app.forms();
  switch (running_now(app)) {
    case RunningWork::LiveRun:
      // The summary flags are cleared before Stop runs, so the beginnextproc that Stop calls finds
      // them off.
      f.save_rt_summary = false;
      f.save_ot_summary = false;
      f.occlusion_selected = false;
      // rt_phase picks the rate window, and otherwise the occlusion window. If the window is not
      // loaded, nothing is stopped.
      if (s.test_phase_flags.rt_phase) {
        if (frmRTGraph* rt = forms.loaded<frmRTGraph>()) rt->cmdStop_Click();
      } else if (frmOTGraph* ot = forms.loaded<frmOTGraph>()) {
        ot->cmdStop_Click();
      }
      break;
    case RunningWork::SummaryCapture:
      f.occlusion_selected = false;
      if (frmSummary* summary = forms.loaded<frmSummary>()) summary->cmdCancel_Click();
      break;
    case RunningWork::Transfer:
    case RunningWork::Reception:
      if (frmReports* reports = forms.loaded<frmReports>()) reports->cmdCancel_Click();
      break;
    // The port test is not ended here; end_port_test unloads it separately.
    case RunningWork::PortTest:
    case RunningWork::Nothing:
      break;
  }
}

}  // namespace qtx
