/*
 * Runs the live rate test window. The constructor builds a "Current Data" group of captioned
 * values beside a two-set graph. Form_Load runs initial_setup, which resets the run state, sizes
 * the graph from the set rate and arms the countdown and poll interval, and only then starts the
 * poll. On each poll tick that yields replies, every rate sample is read in order, shown in the
 * labels, plotted and, when saving is chosen, written to the data log. The first sample of a run
 * centres the Y axis on its average flow; later samples only widen it.
 */
#include "acquisition/frmRTGraph.h"

#include <QGridLayout>

#include "acquisition/data_log_files.h"
#include "common/global_comm.h"
#include "core/protocol.h"
#include "core/vb.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/text.h"

namespace qtx {

frmRTGraph::frmRTGraph(App& app) : LiveTestWindow(app, summary_capture::Kind::Rate) {
  setWindowTitle(QStringLiteral("RATE TEST"));

  fraRTData = make<QGroupBox>(this, "fraRTData", "Current Data");
  Label1 = make<QLabel>(fraRTData, "Label1", "Elapsed Time:");
  lblElapsedTime = make<QLabel>(fraRTData, "lblElapsedTime", "__:__:__");
  Label3 = make<QLabel>(fraRTData, "Label3", "(hh:mm:ss)");
  Label4 = make<QLabel>(fraRTData, "Label4", "Time Left:");
  lblTimeLeft = make<QLabel>(fraRTData, "lblTimeLeft", "N/A");
  Label9 = make<QLabel>(fraRTData, "Label9", "(hh:mm:ss)");
  Label2 = make<QLabel>(fraRTData, "Label2", "Instantaneous Flow Rate:");
  lblIntFlow = make<QLabel>(fraRTData, "lblIntFlow", "__.__");
  Label5 = make<QLabel>(fraRTData, "Label5", "Average Flow Rate:");
  lblAvgFlow = make<QLabel>(fraRTData, "lblAvgFlow", "__.__");
  Label6 = make<QLabel>(fraRTData, "Label6", "Volume Infused:");
  lblVol = make<QLabel>(fraRTData, "lblVol", "__.__");
  Label7 = make<QLabel>(fraRTData, "Label7", "Back Pressure:");
  lblPres = make<QLabel>(fraRTData, "lblPres", "___");
  {
    auto* g = new QGridLayout(fraRTData);
    // Each row pairs a caption with its value label; units[r] is the unit shown in the third
    // column of the same row r.
    const std::pair<QLabel*, QLabel*> rows[] = {{Label1, lblElapsedTime}, {Label4, lblTimeLeft}, {Label2, lblIntFlow},
                                                {Label5, lblAvgFlow},     {Label6, lblVol},      {Label7, lblPres}};
    QLabel* units[] = {Label3,
                       Label9,
                       make<QLabel>(fraRTData, "lblIntFlowUnit", "ml/hr"),
                       make<QLabel>(fraRTData, "lblAvgFlowUnit", "ml/hr"),
                       make<QLabel>(fraRTData, "lblVolUnit", "ml"),
                       make<QLabel>(fraRTData, "lblPresUnit", "mmHg")};
    // Six rows, one per measured value, laid out as caption, value and unit columns.
    for (int r = 0; r < 6; ++r) {
      rows[r].first->setBuddy(rows[r].second);
      g->addWidget(rows[r].first, r, 0);
      g->addWidget(rows[r].second, r, 1);
      g->addWidget(units[r], r, 2);
    }
  }

  RTGraph = lay_out(fraRTData, "RTGraph", "Real Time Rate Test", "Flow(ml/hr)");
}

void frmRTGraph::Form_Load() {
  center();
  // The graph and both timer intervals are set before the poll starts, so the first tick uses
  // them.
  initial_setup();
  // The poll runs from the window's load.
  GetDataTimer->start();
}

void frmRTGraph::initial_setup() {
  Session& s = app_.session();
  // Makes graph_realtime_data rescale the axis on the next sample it plots.
  first_sample = true;
  // A run with the rate test begins here: no summary of it is written yet.
  s.rt_sum_written = false;
  setWindowTitle(QStringLiteral("REAL TIME DATA  -  Channel ") + toQ(s.channel_code));
  s.file_name = s.rt_data_file;
  drop_pending_input();
  setup_RTGraph();
  setup_duration();
  // With a data file named, the title shows the file instead of the channel.
  if (!s.rt_data_file.empty()) setWindowTitle(QStringLiteral("RATE TEST  -  ") + toQ(s.rt_data_file));
}

void frmRTGraph::setup_duration() {
  const RunChoices& c = choices();
  if (c.stop_test_after) {
    // The duration is in minutes and the countdown in seconds: "30" gives 1800.
    start_countdown(vb::CLng(vb::Val(c.duration_text) * 60));
    DurationTimer->setInterval(1000);
    DurationTimer->start();
  } else {
    DurationTimer->stop();
  }
  // A poll interval without a number keeps the design interval rather than polling without pause.
  const int32_t interval = vb::CLng(vb::Val(c.poll_text) * 1000);
  if (interval > 0) GetDataTimer->setInterval(interval);
}

void frmRTGraph::setup_RTGraph() {
  const std::string& set_rate = app_.session().device_record.set_rate_text;
  // A set rate without a number of its own starts the graph like no set rate.
  double base = set_rate.empty() ? 100.0 : vb::Val(set_rate);
  // A zero or negative set rate also falls back to 100.
  if (base <= 0) base = 100.0;
  RTGraph->setTextSize(0, 150);
  for (int kind = 1; kind <= 4; ++kind) RTGraph->setTextSize(kind, 100);
  RTGraph->setNumSets(2);
  RTGraph->setNumPoints(25);
  // The axis spans half to one and a half times the base: a base of 200 gives 100 to 300.
  RTGraph->setYAxisMax(base * 1.5);
  RTGraph->setYAxisMin(base * 0.5);
  RTGraph->setXAxisMax(50);
  RTGraph->setLegendText(1, "Instantaneous Flow");
  RTGraph->setLegendText(2, "Average Flow");
  RTGraph->setDrawMode(GraphControl::kRedraw);
}

void frmRTGraph::GetDataTimer_Timer() {
  // When the poll yields no replies, no sample is read on this tick.
  if (!poll_replies()) return;
  handle_samples();
}

void frmRTGraph::handle_samples() {
  // Every sample that has arrived, in order: a reply late for its poll comes with the next one.
  std::string reply;
  while (next_sample(reply, protocol::is_rate_sample)) {
    process_RTData(reply);
    display_realtime_data();
    graph_realtime_data();
    const Session& s = app_.session();
    // A row is logged only when saving is chosen and a data file name is set.
    if (choices().save_to_file && !s.rt_data_file.empty()) current_data_to_file();
  }
}

void frmRTGraph::process_RTData(std::string& reply) {
  const protocol::RateSample sample = protocol::take_rate_sample(reply);
  mode_letter = sample.mode;
  hours = sample.hours;
  minutes = sample.minutes;
  seconds = sample.seconds;
  flow = sample.flow;
  avg_flow = sample.average_flow;
  volume = sample.volume;
  back_pressure = sample.back_pressure;
}

void frmRTGraph::display_realtime_data() {
  const char* mode = "";
  // Any other mode letter leaves the group title empty.
  if (mode_letter == 'A')
    mode = "Single Rate - Low range flow (LOW)";
  else if (mode_letter == 'B')
    mode = "Single Rate - high flow range (HI)";
  else if (mode_letter == 'C')
    mode = "Single Rate - pulsatile flow (PUL)";
  fraRTData->setTitle(QString::fromLatin1(mode));
  lblElapsedTime->setText(
      toQ(vb::Format(hours, "00") + ":" + vb::Format(minutes, "00") + ":" + vb::Format(seconds, "00")));
  lblIntFlow->setText(toQ(vb::general(flow)));
  lblAvgFlow->setText(toQ(vb::general(avg_flow)));
  lblVol->setText(toQ(vb::general(volume)));
  lblPres->setText(toQ(vb::general(back_pressure)));
}

void frmRTGraph::graph_realtime_data() {
  if (first_sample) {
    first_sample = false;
    // The average is truncated: 98.7 gives a base of 98, with the axis at 49 to 147.
    base_flow = vb::Int(avg_flow);
    RTGraph->setYAxisMax(vb::Int(base_flow * 1.5));
    RTGraph->setYAxisMin(vb::Int(base_flow - base_flow * 0.5));
    // Later samples compare against these: a flow below 100 sets a new lowest, and any flow above
    // 0 sets a new highest.
    highest_flow = 0.0;
    lowest_flow = 100.0;
  } else {
    double spread_below = 0, spread_above = 0;
    if (flow < lowest_flow) {
      lowest_flow = flow;
      spread_below = avg_flow - lowest_flow;
      const double spread = spread_below > 0 ? spread_below : 0;
      // The minimum drops by the lowest flow's distance below the average and is clamped at 0: an
      // average of 100 and a low of 90 give 80.
      RTGraph->setYAxisMin(lowest_flow - spread > 0 ? vb::Int(lowest_flow - spread) : 0);
    }
    if (flow > highest_flow) {
      highest_flow = flow;
      spread_above = highest_flow - avg_flow;
      // spread_below is non-zero only when this same sample set a new lowest. A high of 110 with
      // an average of 100 gives Int(120.5) = 120.
      const double spread = spread_below > spread_above ? spread_below : spread_above;
      RTGraph->setYAxisMax(vb::Int(spread + highest_flow + 0.5));
    }
  }
  float value = 0;
  RTGraph->setThisSet(1);
  // A flow that cannot become a float ends the plot here, so no point is drawn for this sample.
  if (!to_single(flow, value)) return;
  RTGraph->setGraphData(1, value);
  RTGraph->setThisSet(2);
  if (!to_single(avg_flow, value)) return;
  RTGraph->setGraphData(1, value);
  // Drawing happens only after both sets have their point.
  RTGraph->setDrawMode(GraphControl::kLiveSample);
}

void frmRTGraph::current_data_to_file() {
  data_log::RateRow row{hours, minutes, seconds, flow, avg_flow, volume, back_pressure};
  (void)DataLogFiles::current_data_to_file(app_, row);
}

void frmRTGraph::close_data_file() { DataLogFiles::close_data_file(app_, data_log::LogKind::Rate); }

void frmRTGraph::create_RTsum_file() {
  // The buffers are emptied before the summary download is requested, so its reply starts clean.
  GlobalComm::reset_comm_buffers(app_);
  (void)send_or_end_run(protocol::download_command(app_.session().channel_code, protocol::kDownloadSummary));
}

// A countdown runs only when the run is set to stop after a duration.
bool frmRTGraph::counts_down() const { return choices().stop_test_after; }

}  // namespace qtx
