/*
 * Lets the user pick the trumpet analysis period and interpolation interval, writing the choices
 * into the Session and the loaded trumpet window. Two lists work together: choosing a calculation
 * window rebuilds the start-time list, which offers every 30 minutes whose window still ends
 * inside the log, and choosing a start sets analysis_start_min. The opening fills both lists and
 * is guarded by the loading flag so that its own selections record nothing. OK fixes
 * analysis_end_min, keeps the period in trumpet_settings and sets trumpet_ok, while Cancel puts
 * back the period of the last OK.
 */
#include "graphs/frmTrumpSet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "common/global_main.h"
#include "core/trumpet.h"
#include "core/vb.h"
#include "graphs/frmTrumpetGraph.h"
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace qtx {

namespace {

// The last window entry; DataInt_Click compares the current text with it to choose the whole-log
// branch.
constexpr const char* kAll = "All";

// A list entry whose period would end at minute `end` is offered while that lies within the log
// and no later than an analysis can end.
bool offered(int32_t end, double length) { return end < length && end <= trumpet::kLongestAnalysisMin; }

// The number of a list entry, minutes.
int32_t entry_minutes(const QString& entry) { return vb::CLng(vb::Val(fromQ(entry))); }

}  // namespace

frmTrumpSet::frmTrumpSet(App& app) : DialogForm(app) {
  setWindowTitle(QStringLiteral("Calculation Window and Start Point"));

  Frame2 = make<QGroupBox>(this, "Frame2", "Data Window");
  Label3 = make<QLabel>(Frame2, "Label3", "Calculation Window (Minutes)");
  DataInt = make_labelled<QComboBox>(Frame2, "DataInt", Label3);
  Label2 = make<QLabel>(Frame2, "Label2", "Start Time (Minutes)");
  StartTime = make_labelled<QComboBox>(Frame2, "StartTime", Label2);
  auto* data_layout = new QGridLayout(Frame2);
  data_layout->addWidget(Label3, 0, 0);
  data_layout->addWidget(DataInt, 0, 1);
  data_layout->addWidget(Label2, 1, 0);
  data_layout->addWidget(StartTime, 1, 1);

  Frame1 = make<QGroupBox>(this, "Frame1", "Interpolation Interval");
  Option1 = make<QRadioButton>(Frame1, "Option1", "30 Sec.");
  Option2 = make<QRadioButton>(Frame1, "Option2", "60 Sec.");
  // Checked to match the 60 s that Form_Load gives the trumpet window.
  Option2->setChecked(true);
  auto* interval_layout = new QHBoxLayout(Frame1);
  interval_layout->addWidget(Option1);
  interval_layout->addWidget(Option2);

  Default = make<QPushButton>(this, "Default", "Default");
  CmdCancel = make<QPushButton>(this, "CmdCancel", "Cancel");
  CmdOK = make<QPushButton>(this, "CmdOK", "OK");
  // Enter in a list chooses in the list; only a click (or Space) presses a button.
  for (QPushButton* b : {Default, CmdCancel, CmdOK}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Default);
  buttons->addStretch();
  buttons->addWidget(CmdCancel);
  buttons->addWidget(CmdOK);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame2);
  layout->addWidget(Frame1);
  layout->addLayout(buttons);

  connect(DataInt, &QComboBox::activated, this, [this] { DataInt_Click(); });
  connect(StartTime, &QComboBox::activated, this, [this] { StartTime_Click(); });
  connect(Default, &QPushButton::clicked, this, [this] { Default_Click(); });
  on_selected(Option1, this, [this] { Option1_Click(); });
  on_selected(Option2, this, [this] { Option2_Click(); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
  connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

// The time of the last sample, or 0 for a log without samples; every list bound is measured
// against it.
double frmTrumpSet::log_length() const {
  const LogSamples& log = app_.session().log_samples;
  if (log.graph_last_index < 0 || log.graph_time.empty()) return 0;
  return log.graph_time[static_cast<size_t>(log.graph_last_index)];
}

// When no trumpet window is loaded, this does nothing.
void frmTrumpSet::set_interp_interval(int seconds) {
  // The interval belongs to the trumpet window that shows this dialog.
  if (auto* trumpet = app_.forms().loaded<frmTrumpetGraph>()) trumpet->interp_interval = seconds;
}

// setCurrentIndex does not emit QComboBox::activated, so the handler is called directly.
void frmTrumpSet::select_window(int index) {
  DataInt->setCurrentIndex(index);
  DataInt_Click();
}

void frmTrumpSet::select_start(int index) {
  StartTime->setCurrentIndex(index);
  StartTime_Click();
}

void frmTrumpSet::Form_Load() {
  Session& s = app_.session();
  TrumpetSettings& t = s.trumpet_settings;
  const double length = log_length();
  adjustSize();
  GlobalMain::center_form(*this);
  set_interp_interval(60);
  // Stays true through select_start, which StartTime_Click ignores, and is cleared by the
  // DataInt_Click that select_window(0) triggers.
  loading = true;

  StartTime->clear();
  // A provisional 60 sizes the start list. For a 100 min log, starts 0 and 30 fit (ends 60, 90)
  // but 60 does not (120), so index min(2, 1) = 1 selects 30.
  t.calc_window = 60;
  for (int32_t k = 0; offered(k * 30 + t.calc_window, length); ++k) StartTime->addItem(toQ(vb::to_text(k * 30)));
  if (StartTime->count() == 0) StartTime->addItem(QStringLiteral("0"));
  int start_index = std::min(2, StartTime->count() - 1);
  select_start(start_index);
  // Set here because StartTime_Click ignored the selection above.
  s.analysis_start_min = entry_minutes(StartTime->itemText(start_index));

  DataInt->clear();
  for (int32_t j = 1; offered(j * 60, length); ++j) DataInt->addItem(toQ(vb::to_text(j * 60)));
  DataInt->addItem(QString::fromLatin1(kAll));
  // A log shorter than an hour takes its whole minutes: 45.7 min gives 45.
  t.calc_window = length > 60 ? 60 : vb::CLng(vb::Fix(length));
  select_window(0);
  // In the 100 min example, the period runs from 30 to 90.
  s.analysis_end_min = s.analysis_start_min + t.calc_window;
}

void frmTrumpSet::DataInt_Click() {
  if (loading) {
    // The one selection the opening makes itself.
    loading = false;
    return;
  }
  Session& s = app_.session();
  TrumpetSettings& t = s.trumpet_settings;
  const double length = log_length();
  // Both lists write this one index, so it holds whichever list was chosen last.
  t.list_index = static_cast<int16_t>(DataInt->currentIndex());
  if (DataInt->currentText() != QLatin1String(kAll)) {
    t.calc_window = entry_minutes(DataInt->currentText());
    StartTime->setEnabled(true);
    StartTime->clear();
    StartTime->addItem(QStringLiteral("0"));
    for (int32_t k = 1; offered(k * 30 + t.calc_window, length); ++k) StartTime->addItem(toQ(vb::to_text(k * 30)));
    // With loading now false, this reaches StartTime_Click and sets analysis_start_min;
    // analysis_end_min waits for OK.
    select_start(std::min(2, StartTime->count() - 1));
  } else {
    double whole = vb::Fix(length);
    // Rounds up only above one half: 90.5 min gives 90 and 90.6 gives 91.
    t.calc_window = vb::CLng(whole + (length - whole > 0.5 ? 1 : 0));
    StartTime->clear();
    StartTime->addItem(QStringLiteral("0"));
    select_start(0);
    StartTime->setEnabled(false);
    s.analysis_start_min = 0;
    s.analysis_end_min = t.calc_window;
  }
}

void frmTrumpSet::StartTime_Click() {
  if (loading) return;
  Session& s = app_.session();
  s.trumpet_settings.list_index = static_cast<int16_t>(StartTime->currentIndex());
  s.analysis_start_min = entry_minutes(StartTime->currentText());
}

void frmTrumpSet::Default_Click() {
  // Above 120 min, the first window entry is 60, and starts 0, 30 and 60 all fit (60 + 60 <
  // length), so index 2 exists.
  if (!(log_length() > 120)) return;
  select_window(0);
  select_start(2);
}

void frmTrumpSet::Option1_Click() { set_interp_interval(30); }

void frmTrumpSet::Option2_Click() { set_interp_interval(60); }

void frmTrumpSet::CmdOK_Click() {
  Session& s = app_.session();
  // Only the whole of a very long log ("All") can end past the latest minute an analysis takes;
  // it is not analysed in part under the whole log's label.
  const int64_t end = int64_t{s.analysis_start_min} + s.trumpet_settings.calc_window;
  // The message leaves the dialog open with its choices, so another period can be picked.
  if (end > trumpet::kLongestAnalysisMin) {
    const std::string longest = vb::to_text(trumpet::kLongestAnalysisMin);
    app_.ui().msgbox("An analysis period of " + vb::to_text(s.trumpet_settings.calc_window) + " min from minute " +
                         vb::to_text(s.analysis_start_min) + " cannot be analysed. The longest that can is " + longest +
                         " min, from 0 to " + longest + " min.",
                     MsgButtons::OK, MsgIcon::Exclamation, "ANALYSIS PERIOD");
    return;
  }
  // The end is fixed only here from start plus window; saved_start and saved_end are what Cancel
  // goes back to.
  s.analysis_end_min = static_cast<int32_t>(end);
  s.trumpet_settings.saved_start = s.analysis_start_min;
  s.trumpet_settings.saved_end = s.analysis_end_min;
  s.trumpet_ok = true;
  Unload();
}

void frmTrumpSet::CmdCancel_Click() {
  Session& s = app_.session();
  // trumpet_ok is left as it was, so a cancelled reopening keeps the last accepted period.
  s.analysis_start_min = s.trumpet_settings.saved_start;
  s.analysis_end_min = s.trumpet_settings.saved_end;
  Unload();
}

}  // namespace qtx
