// The trumpet window and its settings dialog, offscreen, opened from the log graph window.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphs/frmGraph.h"
#include "graphs/frmSetRate.h"
#include "graphs/frmTrumpSet.h"
#include "graphs/frmTrumpetGraph.h"
#include "platform/files.h"
#include "shell/frmMain.h"
#include "support/main_window.h"
#include "support/rate_log_files.h"
#include "support/rate_logs.h"
#include "support/test_app.h"

using namespace qtx;
using namespace qtx::test;

namespace {

QStringList entries(QComboBox* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
  return l;
}

// The user picks an entry of a list.
void choose(QComboBox* c, const QString& text) {
  int i = c->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}

// The runs of characters other than blanks in a line: first and last column, from 0.
std::vector<std::pair<size_t, size_t>> runs(const std::string& line) {
  std::vector<std::pair<size_t, size_t>> r;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] != ' ' && (i == 0 || line[i - 1] == ' '))
      r.push_back({i, std::min(line.find(' ', i), line.size()) - 1});
  return r;
}

template <class D>
void on_modal(TestApp& t, const char* name, std::function<void(D&)> user) {
  t.ui.onModal(name, [user](FormBase& f) { user(dynamic_cast<D&>(f)); });
}

// The log graph window from the main window's menu, with 180 minutes at 100 ml/h loaded.
struct TrumpetTest : ::testing::Test {
  TestApp t;
  frmGraph* g = nullptr;
  Session& s = t.session();
  void SetUp() override {
    load_main_without_ports(t);
    t.forms().get<frmMain>().mnuGraphLog->trigger();
    g = t.forms().loaded<frmGraph>();
    ASSERT_NE(g, nullptr);
    s.log_samples = flow_log({}, [](double) { return 100.0; });
    s.base_rate = 100;
  }
  frmTrumpSet& dialog(double minutes) {
    s.log_samples = samples_log({{0, 0, 0}, {1, 100, 1.7}, {2, 100, 3.3}, {minutes, 100, minutes * 100 / 60}});
    return t.forms().get<frmTrumpSet>();
  }
  // The Trumpet Graph item, the settings dialog answered by `settings`.
  frmTrumpetGraph* open(std::function<void(frmTrumpSet&)> settings = [](frmTrumpSet& d) { d.CmdOK->click(); }) {
    on_modal(t, "frmTrumpSet", settings);
    g->mnuTrumpetGraph_Click();
    processEvents();
    return t.forms().loaded<frmTrumpetGraph>();
  }
};

}  // namespace

TEST_F(TrumpetTest, SettingsListsFollowTheLogLength) {
  struct Case {
    double minutes;
    QStringList windows, starts;
    int start, end;
  } cases[] = {
      {60.0, {"All"}, {"0"}, 0, 60},
      {75, {"60", "All"}, {"0"}, 0, 60},
      {100, {"60", "All"}, {"0", "30"}, 30, 90},
      {150, {"60", "120", "All"}, {"0", "30", "60"}, 60, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minutes);
    frmTrumpSet& d = dialog(c.minutes);
    EXPECT_EQ(entries(d.DataInt), c.windows);
    EXPECT_EQ(entries(d.StartTime), c.starts);
    EXPECT_EQ(s.analysis_start_min, c.start);
    EXPECT_EQ(s.analysis_end_min, c.end);
    d.CmdCancel->click();
    processEvents();
  }
  choose(dialog(150).DataInt, "120");
  EXPECT_EQ(entries(t.forms().get<frmTrumpSet>().StartTime), QStringList{"0"});
  t.forms().get<frmTrumpSet>().CmdCancel->click();
  processEvents();

  // "All": the whole minutes, one more past half a minute; from minute 0 only.
  for (auto [minutes, window] : {std::pair{150.7, 151}, {150.3, 150}, {151.7, 152}}) {
    frmTrumpSet& d = dialog(minutes);
    choose(d.DataInt, "All");
    EXPECT_EQ(s.trumpet_settings.calc_window, window);
    EXPECT_EQ(s.analysis_end_min - s.analysis_start_min, window);
    EXPECT_FALSE(d.StartTime->isEnabled());
    d.CmdCancel->click();
    processEvents();
  }

  // Default, the 60-minute window from minute 60, needs more than 120 minutes.
  frmTrumpSet& d = dialog(120);
  choose(d.StartTime, "0");
  d.Default->click();
  EXPECT_EQ(s.analysis_start_min, 0);
  d.CmdCancel->click();
  processEvents();
  frmTrumpSet& e = dialog(200);
  choose(e.DataInt, "120");
  choose(e.StartTime, "0");
  e.Default->click();
  EXPECT_EQ(s.analysis_start_min, 60);
  EXPECT_EQ(s.trumpet_settings.calc_window, 60);
}

TEST_F(TrumpetTest, CancellingTheFirstSettingsClosesTheWindow) {
  s.trumpet_ok = true;  // left by an earlier trumpet window
  EXPECT_EQ(open([](frmTrumpSet& d) { d.CmdCancel->click(); }), nullptr);
  EXPECT_FALSE(s.trumpet_ok);
  EXPECT_FALSE(g->frame().isHidden());
  EXPECT_EQ(g->lblNoPoints->text(), "No Pts:  181");  // its figures refreshed
}

TEST_F(TrumpetTest, NewDataThenCancelRecomputesTheAcceptedPeriod) {
  frmTrumpetGraph* w = open([](frmTrumpSet& d) {
    choose(d.StartTime, "90");
    d.Option1->click();
    d.CmdOK->click();
  });
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->interp_interval, 30);
  on_modal<frmTrumpSet>(t, "frmTrumpSet", [](frmTrumpSet& d) {
    choose(d.DataInt, "120");
    d.CmdCancel->click();
  });
  w->GetNewData->click();
  EXPECT_EQ(s.trumpet_settings.calc_window, 120);  // kept
  EXPECT_EQ(w->interp_interval, 60);               // as the dialog left it
  EXPECT_EQ(w->lblAnalysisPeriod->text(), "Analysis Period:  60 min  -  From 90 to 150 min");
  int top_line = 0;  // the window holds the whole top line
  for (QLabel* l : {w->lblSetRate, w->lblAvgRate, w->lblAvgError, w->lblAnalysisPeriod})
    top_line += l->sizeHint().width();
  EXPECT_GT(w->frame().width(), top_line);
  EXPECT_NEAR(w->work.interp_volume[0], 150.0, 1e-9);  // minute 90 at 100 ml/h
  EXPECT_EQ(w->work.interp_count, 62);
  // The page names the period analysed too, not the window chosen and cancelled.
  t.ui.expectBox("Are you sure want to print the graph?", "PRINTING GRAPH", MsgAnswer::Yes);
  w->cmdPrint->click();
  const std::vector<std::string> page = t.printer.sentPages().back();
  EXPECT_NE(std::find(page.begin(), page.end(), "Analysis Period:  60 min -  From 90 to 150 min"), page.end());
}

TEST_F(TrumpetTest, FiguresTableGraphBaseRateAndScale) {
  s.base_rate = 100 / 0.985;  // the 100 ml/h windows lie 1.5 % below it
  frmTrumpetGraph* w = open();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(w->lblMaxErrorP[i]->text(), "-1.50");
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(w->TGraph->xPosData(3, i), s.trumpet_results[i].window);
    EXPECT_EQ(w->TGraph->graphData(3, i), static_cast<float>(s.trumpet_avg_err_pct));  // one line
  }

  on_modal<frmSetRate>(t, "frmSetRate", [&](frmSetRate& d) {
    d.txtSetRate->setText("0");
    t.ui.expectBox("Zero value not possible.", "ERROR");
    d.cmdUpdate->click();
  });
  w->cmdSetRate->click();
  EXPECT_EQ(w->lblMaxErrorP[0]->text(), "-1.50");

  on_modal<frmSetRate>(t, "frmSetRate", [](frmSetRate& d) {
    d.txtSetRate->setText(QString::number(100 / 1.02, 'g', 17));
    d.cmdUpdate->click();
  });
  w->cmdSetRate->click();
  EXPECT_EQ(w->lblAvgError->text(), "% Error:  2.000");
  EXPECT_EQ(w->lblMinErrorP[4]->text(), "2.00");
  EXPECT_FALSE(s.rate_updated);

  for (int expected : {30, 45, 60, 15}) {
    w->cmdScale->click();
    EXPECT_EQ(w->TGraph->yAxisMax(), expected);
    EXPECT_EQ(w->TGraph->yAxisMin(), -expected);
  }
}

// A base rate far below the log's rates makes errors of millions of per cent. The window still
// fits the main window with its Exit in reach, its figures drawn smaller; the printed table
// still ends on the page, printed smaller. Ordinary figures keep their size on both.
TEST_F(TrumpetTest, FiguresFarFromTheBaseRateFitTheWindowAndThePage) {
  frmMain& main = t.forms().get<frmMain>();
  main.show();  // at its own size, 800 by 600
  processEvents();
  const QWidget* area = t.forms().mdiArea()->viewport();
  ASSERT_GE(area->width(), 700);
  s.base_rate = 100 / 0.985;  // errors of -1.50 %
  frmTrumpetGraph* w = open();
  ASSERT_NE(w, nullptr);
  const double ordinary = w->font().pointSizeF();
  EXPECT_EQ(w->lblMaxErrorP[0]->font().pointSizeF(), ordinary);
  // The table as printed: its four lines, as "size text", after the printout.
  auto printed_table = [&] {
    t.ui.expectBox("Are you sure want to print the graph?", "PRINTING GRAPH", MsgAnswer::Yes);
    w->cmdPrint->click();
    const auto& lines = t.printer.documents.back().pages.at(0);
    return std::vector<RecordingPrinter::Line>(lines.end() - 4, lines.end());
  };
  for (const auto& l : printed_table()) EXPECT_EQ(l.size, 12) << l.text;

  on_modal<frmSetRate>(t, "frmSetRate", [](frmSetRate& d) {
    d.txtSetRate->setText("0.0001");
    d.cmdUpdate->click();
  });
  w->cmdSetRate->click();
  EXPECT_TRUE(w->lblMaxErrorP[0]->text().startsWith("999999")) << w->lblMaxErrorP[0]->text().toStdString();
  EXPECT_GE(w->frame().x(), 0);
  EXPECT_LE(w->frame().x() + w->frame().width(), area->width());
  const QPoint exit_end = w->mnuExitGraph->mapTo(&w->frame(), QPoint(w->mnuExitGraph->width(), 0));
  EXPECT_LE(exit_end.x(), w->frame().width());
  EXPECT_LT(w->lblMaxErrorP[0]->font().pointSizeF(), ordinary);

  const std::vector<RecordingPrinter::Line> table = printed_table();
  size_t widest = 0;
  for (const auto& l : table) {
    EXPECT_EQ(l.size, table[0].size);  // the table's lines together, so its columns stay
    widest = std::max(widest, l.text.size());
  }
  EXPECT_LT(table[0].size, 12);
  EXPECT_LE(0.5 + widest * 0.6 * table[0].size / 72, 10 + 1e-9);  // the page is 10 inches wide
  EXPECT_NE(table[2].text.find(" 999999"), std::string::npos) << table[2].text;
  // Each window's figures stand under its head, its "%" two columns left of the end of its
  // percent figures and its "ml/hr" ending with its ml/h figures: on paper and on screen.
  const auto heads = runs(table[0].text), units = runs(table[1].text);
  ASSERT_EQ(heads.size(), 5u);
  ASSERT_EQ(units.size(), 10u);
  const QLabel* heads_on_screen[] = {w->Label2, w->Label3, w->Label4, w->Label5, w->Label6};
  for (size_t row = 2; row <= 3; ++row) {
    const auto figures = runs(table[row].text);
    ASSERT_EQ(figures.size(), 10u) << table[row].text;
    for (size_t i = 0; i < 5; ++i) {
      EXPECT_GE(heads[i].first, figures[2 * i].first) << table[0].text << "\n" << table[row].text;
      EXPECT_LE(heads[i].second, figures[2 * i + 1].second) << table[0].text << "\n" << table[row].text;
      EXPECT_EQ(units[2 * i].second + 2, figures[2 * i].second) << table[1].text << "\n" << table[row].text;
      EXPECT_EQ(units[2 * i + 1].second, figures[2 * i + 1].second) << table[1].text << "\n" << table[row].text;
      const std::array<QLabel*, 5>& percent = row == 2 ? w->lblMaxErrorP : w->lblMinErrorP;
      const std::array<QLabel*, 5>& rate = row == 2 ? w->lblMaxErrorR : w->lblMinErrorR;
      const int head = heads_on_screen[i]->geometry().center().x();
      EXPECT_TRUE(head > percent[i]->geometry().left() && head < rate[i]->geometry().right()) << i;
    }
  }
}

TEST_F(TrumpetTest, TheLogGraphsItemOpensTheWindowOverTheHiddenLogGraph) {
  ASSERT_TRUE(files::write_all(t.path("Hour.LOG"), rate_log_text(steady_rows(61, 60))));
  t.ui.answerOpen(t.path("Hour.LOG"));
  g->mnuOpen->trigger();
  s.trumpet_scale = 3;
  for (bool by_close_box : {false, true}) {
    on_modal<frmTrumpSet>(t, "frmTrumpSet", [](frmTrumpSet& d) { d.CmdOK->click(); });
    g->mnuTrumpetGraph->trigger();
    frmTrumpetGraph* w = t.forms().loaded<frmTrumpetGraph>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(g->frame().isHidden());
    EXPECT_EQ(w->TGraph->yAxisMax(), 15);
    EXPECT_EQ(w->windowTitle(), "TRUMPET GRAPH - [" + QString::fromStdString(t.path("Hour.LOG")) + " ]");
    EXPECT_EQ(w->lblAnalysisPeriod->text(), "Analysis Period:  60 min  -  From 0 to 60 min");
    if (by_close_box)
      w->frame().close();
    else
      w->mnuExitGraph->click();
    processEvents();
    EXPECT_FALSE(t.forms().isLoaded("frmTrumpetGraph"));
    EXPECT_FALSE(g->frame().isHidden());
  }
}

namespace {

// The trumpet figures worked out directly: the log's volume as a straight line between its
// samples, each window placed every `step` minutes from `start` for as long as it ends by `end`,
// the largest and smallest rate against the base rate.
std::array<TrumpetResult, 6> direct_figures(const LogSamples& log, int start, int end, double step, double base) {
  auto volume = [&](double t) {
    const auto& time = log.graph_time;
    size_t b = static_cast<size_t>(std::upper_bound(time.begin(), time.end(), t) - time.begin());
    b = std::clamp<size_t>(b, 1, time.size() - 1);
    const size_t a = b - 1;
    return log.graph_volume[a] + (t - time[a]) * (log.graph_volume[b] - log.graph_volume[a]) / (time[b] - time[a]);
  };
  std::array<TrumpetResult, 6> r{};
  for (size_t i = 1; i <= 5; ++i) {
    const int window = trumpet::kWindows[i - 1];
    double most = -1e300, least = 1e300;
    for (double t = start; t + window <= end + 1e-9; t += step) {
      const double rate = (volume(t + window) - volume(t)) * 60 / window;
      most = std::max(most, rate);
      least = std::min(least, rate);
    }
    r[i] = {static_cast<int16_t>(window), float((most - base) / base * 100), float((least - base) / base * 100),
            float(most - base), float(least - base)};
  }
  return r;
}

void expect_figures(const Session& s, const std::array<TrumpetResult, 6>& expected) {
  for (size_t i = 1; i <= 5; ++i) {
    const TrumpetResult &got = s.trumpet_results[i], &want = expected[i];
    EXPECT_NEAR(got.max_err_pct, want.max_err_pct, 1e-3) << "window " << want.window;
    EXPECT_NEAR(got.min_err_pct, want.min_err_pct, 1e-3) << "window " << want.window;
    EXPECT_NEAR(got.max_err_rate, want.max_err_rate, 1e-3) << "window " << want.window;
    EXPECT_NEAR(got.min_err_rate, want.min_err_rate, 1e-3) << "window " << want.window;
  }
}

}  // namespace

// A 600-hour test polled every 600 s runs to minute 36000, past what 16 bits count: the whole
// log, or a window chosen near its end, is analysed over the period its labels name, and a flow
// spike near the end shows up in every window's largest error.
TEST_F(TrumpetTest, ALogOfSixHundredHoursIsAnalysedOverThePeriodItsLabelsName) {
  FlowLogOptions long_test;
  long_test.minutes = 36000;
  long_test.every_min = 10;
  s.log_samples = flow_log(long_test, [](double t) { return t >= 35930 && t < 35940 ? 400.0 : 100.0; });
  s.base_rate = 100;

  frmTrumpetGraph* w = open([](frmTrumpSet& d) {
    choose(d.DataInt, "All");
    d.Option1->click();
    d.CmdOK->click();
  });
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lblAnalysisPeriod->text(), "Analysis Period:  36000 min  -  From 0 to 36000 min");
  EXPECT_EQ(w->work.interp_count, 72001);
  expect_figures(s, direct_figures(s.log_samples, 0, 36000, 0.5, 100));
  EXPECT_EQ(w->lblMaxErrorP[0]->text(), "300.00");  // 2 minutes inside the spike: 400 ml/h
  t.ui.expectBox("Are you sure want to print the graph?", "PRINTING GRAPH", MsgAnswer::Yes);
  w->cmdPrint->click();
  const std::vector<std::string> page = t.printer.sentPages().back();
  EXPECT_NE(std::find(page.begin(), page.end(), "Analysis Period:  36000 min -  From 0 to 36000 min"), page.end());

  on_modal<frmTrumpSet>(t, "frmTrumpSet", [](frmTrumpSet& d) {
    choose(d.DataInt, "60");
    ASSERT_EQ(d.StartTime->itemText(d.StartTime->count() - 1), "35910");
    choose(d.StartTime, "35910");
    d.CmdOK->click();
  });
  w->GetNewData->click();
  EXPECT_EQ(w->lblAnalysisPeriod->text(), "Analysis Period:  60 min  -  From 35910 to 35970 min");
  // As for any period, the windows slide on to the log's first sample after its end, minute 35980.
  expect_figures(s, direct_figures(s.log_samples, 35910, 35980, 1, 100));
  EXPECT_EQ(w->lblMaxErrorP[4]->text(), "96.77");  // the 10 spike minutes within 31: (4000 + 2100) / 31
}

// A log whose whole runs past the latest minute an analysis can end at offers its windows and
// start points up to that minute; its "All" is refused with the longest period that can be
// analysed, and the dialog stays for another choice.
TEST_F(TrumpetTest, APeriodPastTheLongestAnalysisIsRefusedWithTheLongestThatCan) {
  frmTrumpSet& d = dialog(600000);
  EXPECT_EQ(d.DataInt->itemText(d.DataInt->count() - 2), "524280");
  EXPECT_EQ(d.StartTime->itemText(d.StartTime->count() - 1), "524220");  // + 60 ends at 524280
  choose(d.DataInt, "All");
  t.ui.expectBox(
      "An analysis period of 600000 min from minute 0 cannot be analysed. The longest that can is 524288 min, from 0 "
      "to 524288 min.",
      "ANALYSIS PERIOD", MsgAnswer::OK, MsgIcon::Exclamation);
  d.CmdOK->click();
  EXPECT_TRUE(t.forms().isLoaded("frmTrumpSet"));
  EXPECT_FALSE(s.trumpet_ok);
  choose(d.DataInt, "524220");
  choose(d.StartTime, "60");
  d.CmdOK->click();
  EXPECT_TRUE(s.trumpet_ok);
  EXPECT_EQ(s.analysis_end_min, 524280);
}
