// The printed pages and image files of the log graph and the trumpet window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>
#include <sstream>

#include "graphs/frmGraph.h"
#include "graphs/frmTrumpSet.h"
#include "graphs/frmTrumpetGraph.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "shell/frmMain.h"
#include "support/main_window.h"
#include "support/rate_log_files.h"
#include "support/rate_logs.h"
#include "support/test_app.h"

using namespace qtx;
using namespace qtx::test;

namespace {

const char* const kDate = "Tuesday, Dec 8 2026";  // the fake clock's day

// A printed line as "size [B][I] x text".
std::string describe(const RecordingPrinter::Line& l) {
  // Style marks are written together, and a blank follows them only when one is set. A plain blank
  // spacer line therefore reads "10 0 ", with a trailing blank from its empty text, and a bold
  // title reads "18 B 0.5 Data Log Graph".
  std::ostringstream o;
  o << l.size << " " << (l.bold ? "B" : "") << (l.italic ? "I" : "") << (l.bold || l.italic ? " " : "") << l.x << " "
    << l.text;
  return o.str();
}
std::vector<std::string> page(const RecordingPrinter& p) {
  std::vector<std::string> out;
  // Only the first page of the newest document is read. back() needs at least one document and
  // at(0) throws on a document with no pages, so call this only after a print that reached a page.
  for (const auto& l : p.documents.back().pages.at(0)) out.push_back(describe(l));
  return out;
}

// Pixels that are not white in rows [from, to) of the page.
int inked(const QImage& image, int from, int to) {
  int n = 0;
  // The upper row bound is clipped to the image height, so a range past the bottom counts up to
  // the last row, and a start below the image counts nothing.
  for (int y = from; y < std::min(to, image.height()); ++y)
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return n;
}

// The log graph window with a log of 12 samples open; the trumpet window on request.
struct GraphOutput : ::testing::Test {
  TestApp t;
  // Declared after t so that t is built first and the reference is bound to a live session; keep
  // this member order.
  Session& s = t.session();
  frmGraph* g = nullptr;
  // Order matters here. The main window loads first, its menu opens the graph window, and the open
  // dialog's answer is queued before mnuOpen fires so that the file just written is the one
  // plotted.
  void SetUp() override {
    load_main_without_ports(t);
    t.forms().get<frmMain>().mnuGraphLog->trigger();
    g = t.forms().loaded<frmGraph>();
    auto rows = steady_rows(12, 5);
    // This row's flow is what the printed average shows, 99.8765 rounded to 99.88. The maximum and
    // minimum lines still print 100.00.
    rows[10].avg_flow = 99.8765;
    ASSERT_TRUE(files::write_all(t.path("Pump.LOG"), rate_log_text(rows)));
    t.ui.answerOpen(t.path("Pump.LOG"));
    g->mnuOpen->trigger();
  }
  // Puts a flat 100 ml/h flow over 120 minutes with base rate 100 into the session, so the
  // window's errors are zero. The settings dialog's OK is scripted before the menu handler shows
  // it modally. The result is null if no trumpet window ended up loaded.
  frmTrumpetGraph* trumpet() {
    s.log_samples = flow_log({.minutes = 120}, [](double) { return 100.0; });
    s.base_rate = 100;
    t.ui.onModal("frmTrumpSet", [](FormBase& f) { dynamic_cast<frmTrumpSet&>(f).CmdOK->click(); });
    g->mnuTrumpetGraph_Click();
    // Lets queued events settle before the loaded form is looked up.
    processEvents();
    return t.forms().loaded<frmTrumpetGraph>();
  }
  // Each print consumes one expected box answered Yes, so this must be queued again before every
  // print.
  void confirm() {
    t.ui.expectBox("Are you sure want to print the graph?", "PRINTING GRAPH", MsgAnswer::Yes, MsgIcon::Question,
                   MsgButtons::YesNo);
  }
  void expect_print_error() {
    t.ui.expectBox("Error Printing, please refer to your Windows Manual", "ERROR", MsgAnswer::OK, MsgIcon::Critical);
  }
  // The log's path as it stands: letter case tells files apart.
  std::string log_path() const { return t.path("Pump.LOG"); }
};

}  // namespace

TEST_F(GraphOutput, LogGraphPageLandscapeAndPortrait) {
  confirm();
  g->mnuPrintGraph_Click();
  t.ui.verify();
  // Asserted rather than expected, so the indexing of documents[0] below never runs on an empty
  // list.
  ASSERT_EQ(t.printer.documents.size(), 1u);
  EXPECT_TRUE(t.printer.documents[0].ended);
  EXPECT_EQ(t.printer.documents[0].pages.size(), 1u);
  // Each entry is in describe's form. The header line holds three separators in landscape and two
  // in portrait, as checked below.
  const std::vector<std::string> expected = {
      "10 0 ",
      "10 0 ",
      std::string("12 0.5 Korvane Systems Inc.|||") + kDate,
      "12 0 ",
      "18 B 0.5 Data Log Graph",
      "18 0 ",
      "12 0.5 Average flow rate:  99.88 ml/hr  |Total time:  1 mins",
      "12 0.5 Maximum flow rate:  100.00 ml/hr |Number of Points:  12",
      "12 0.5 Minimum flow rate:  100.00 ml/hr ",
      "12 0.5 File name:  " + log_path(),
      "12 0 ",
  };
  EXPECT_EQ(page(t.printer), expected);
  // Every line uses one fixed-width font, which keeps the padded columns of the figure lines
  // aligned.
  for (const auto& l : t.printer.documents[0].pages[0]) EXPECT_EQ(l.font, "courier new");
  EXPECT_EQ(t.printer.scaleUnit(), ScaleUnit::Inches);
  // The graph below the text (about 2.3 inches of it), in the page's measures.
  EXPECT_EQ(inked(t.printer.canvas, 0, 54), 0);
  EXPECT_GT(inked(t.printer.canvas, 60, t.printer.canvas.height()), 500);
  EXPECT_EQ(g->DGraph->printInfo(3), 3);
  EXPECT_EQ(g->DGraph->printInfo(4), 9);
  EXPECT_EQ(g->DGraph->printInfo(8), 10);
  EXPECT_EQ(g->DGraph->printInfo(9), 8);  // 7.5 inches, rounded to even

  // The second print lays out for a portrait page. The header loses one separator, printInfo(4)
  // drops from 9 to 6 and printInfo(8) drops from 10 to 8, while the line count stays the same.
  t.printer.setOrientation(PrinterOrientation::Portrait);
  t.printer.keeps_portrait = true;
  confirm();
  g->mnuPrintGraph->trigger();
  EXPECT_EQ(page(t.printer)[2], std::string("12 0.5 Korvane Systems Inc.||") + kDate);
  EXPECT_EQ(page(t.printer).size(), expected.size());
  EXPECT_EQ(g->DGraph->printInfo(4), 6);
  EXPECT_EQ(g->DGraph->printInfo(8), 8);  // 7.5 wide
}

TEST_F(GraphOutput, CancelAndFailuresOfThePrintedPage) {
  // Answering No leads to the cancel box and starts no document.
  t.ui.expectBox("Are you sure want to print the graph?", "PRINTING GRAPH", MsgAnswer::No);
  t.ui.expectBox("Printing graph cancelled", "CANCEL", MsgAnswer::OK, MsgIcon::Exclamation);
  g->mnuPrintGraph_Click();
  EXPECT_TRUE(t.printer.documents.empty());

  // A printer failing at the title: nothing more is printed, the page is dropped, and the next
  // page has its title in bold again.
  t.printer.fail_from_print = 4;
  confirm();
  expect_print_error();
  g->mnuPrintGraph_Click();
  t.ui.verify();
  EXPECT_EQ(t.printer.prints, 5);
  EXPECT_TRUE(t.printer.sentPages().empty());
  // -1 turns the failure off, so the next print completes and its title is bold again.
  t.printer.fail_from_print = -1;
  confirm();
  g->mnuPrintGraph_Click();
  EXPECT_EQ(page(t.printer)[4], "18 B 0.5 Data Log Graph");
  EXPECT_FALSE(t.printer.fontBold());

  // A page the graph cannot be drawn on.
  t.printer.fail_from_print = -1;
  // The printer hands out no painter, so the text can print but the graph cannot be drawn.
  t.printer.no_painter = true;
  confirm();
  expect_print_error();
  // The confirm and error boxes are queued before the trumpet window opens and are consumed by its
  // print.
  frmTrumpetGraph* w = trumpet();
  ASSERT_NE(w, nullptr);
  w->cmdPrint_Click();
  t.ui.verify();
  EXPECT_FALSE(t.printer.documents.back().ended);
  // Only the log graph page from the earlier successful print was sent; the failed trumpet
  // document stays unended.
  EXPECT_EQ(t.printer.sentPages().size(), 1u);  // the log graph's page before it
}

TEST_F(GraphOutput, TrumpetPageWithAndWithoutTheWarning) {
  frmTrumpetGraph* w = trumpet();
  ASSERT_NE(w, nullptr);
  // The same window prints twice. Each print appends a document and page() reads the newest one.
  for (bool warning : {false, true}) {
    w->work.too_few_points = warning;
    confirm();
    w->cmdPrint->click();
    const std::vector<std::string> lines = page(t.printer);
    // The warning adds two italic lines at x 0.65, giving 21 lines instead of 19 and moving the
    // file name from index 12 to 14.
    ASSERT_EQ(lines.size(), warning ? 21u : 19u);
    EXPECT_EQ(lines[5], "16 B 0.5 Trumpet Graph");
    // The 120-minute log from trumpet() gives a 60-minute period from minute 30 to minute 90.
    EXPECT_EQ(lines[10], "12 0.5 Analysis Period:  60 min -  From 30 to 90 min");
    if (warning) {
      EXPECT_EQ(lines[12], "10 I 0.65 Warning: The data used to generate this graph had an insufficient ");
      EXPECT_EQ(lines[13], "10 I 0.65 number of data points to be an accurate representation");
    }
    EXPECT_EQ(lines[warning ? 14 : 12], "12 0.5 File name:  " + log_path());
    EXPECT_EQ(w->TGraph->printInfo(3), 4);
    EXPECT_GT(inked(t.printer.canvas, 0, t.printer.canvas.height()), 500);
  }
  // Bold and italic are both off once the page is done.
  EXPECT_FALSE(t.printer.fontItalic() || t.printer.fontBold());
}

// The pages on the Qt printer into a PDF file, read back by poppler's tools.
TEST_F(GraphOutput, PagesPrintIntoALandscapePdf) {
  // The Qt printer replaces the recording one for this test, and the recording printer is put back
  // at the end.
  std::unique_ptr<Printer> qt = make_qt_printer();
  t.app().setPrinter(*qt);
  auto run = [](const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    // If a tool cannot start or exceeds 30 s, its output is empty and every contains check below
    // fails with the text shown.
    p.waitForFinished(30000);
    // Runs of blanks as one: the PDF keeps the columns, not the blanks.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  };
  const std::string pdf = t.path("page.pdf");
  ::setenv("QTX_PRINT_PDF", pdf.c_str(), 1);
  confirm();
  g->mnuPrintGraph_Click();
  // -layout keeps the page's columns, and "-" sends the text to standard output.
  QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), toQ(pdf), QStringLiteral("-")});
  for (const std::string& expected :
       {std::string("Korvane Systems Inc."), std::string(kDate), std::string("Data Log Graph"),
        std::string("Average flow rate:  99.88 ml/hr"), std::string("Number of Points:  12"),
        "File name:  " + log_path(), std::string("Time (minutes)")})
    EXPECT_TRUE(text.contains(toQ(expected).simplified())) << expected << "\n" << fromQ(text);
  // The printed graph of a plotted log carries no prompt to open one.
  EXPECT_FALSE(text.contains(QStringLiteral("for display"))) << fromQ(text);
  const QString info = run(QStringLiteral("pdfinfo"), {toQ(pdf)});
  const QRegularExpressionMatch size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
  ASSERT_TRUE(size.hasMatch()) << fromQ(info);
  // Width greater than height means a landscape page.
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());
  // \b keeps a count such as 10 from matching.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));

  // The trumpet page is printed to the same PDF path and read back after it.
  frmTrumpetGraph* w = trumpet();
  ASSERT_NE(w, nullptr);
  confirm();
  w->cmdPrint_Click();
  text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), toQ(pdf), QStringLiteral("-")});
  for (const char* expected : {"Trumpet Graph", "Base Rate:  100 ml/hr", "Observation Period:", "ml/hr       %",
                               "Data Interpolation Interval: 60sec", "Error(%)"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected).simplified())) << expected << "\n" << fromQ(text);
  ::unsetenv("QTX_PRINT_PDF");
  t.app().setPrinter(t.printer);
}

TEST_F(GraphOutput, ImagesBySuffixAndTheCancelRoads) {
  const std::string saved = s.folders.save_dir;
  // An empty answer is how the save dialog's cancel is scripted.
  t.ui.answerSave("");
  t.ui.expectBox("Image conversion cancelled", "CANCEL", MsgAnswer::OK, MsgIcon::Exclamation);
  g->mnuBMP_Click();
  const CommonDialog& d = t.ui.save_dialogs.back();
  EXPECT_EQ(d.DialogTitle, "SAVE GRAPH AS AN IMAGE");
  EXPECT_EQ(d.Filter, "BMP - Bitmap (*.bmp)|*.bmp|WMF - Metafile (*.wmf)|*.wmf|JPG - JPEG (*.jpg)|*.jpg");
  EXPECT_EQ(d.DefaultExt, "BMP");
  // Compared as a plain number.
  EXPECT_EQ(d.Flags, 2062);
  // The dialog opens in the saved folder and, on cancel, leaves the session file name empty.
  EXPECT_EQ(d.InitDir, saved);
  EXPECT_EQ(s.file_name, "");

  QDir().mkpath(toQ(t.path("img")));
  QDir().mkpath(toQ(t.path("data.old")));
  // Both names are refused with the suffix box, including a .bmp name whose folder has a dot in
  // it. Nothing is written and the savedir setting is unchanged.
  for (const char* refused : {"img/graph.jpeg", "data.old/graph.bmp"}) {
    t.ui.answerSave(t.path(refused));
    t.ui.expectBox("Bad Graph File Name Suffix", "INVALID SUFFIX", MsgAnswer::OK, MsgIcon::Exclamation);
    g->mnuBMP_Click();
    EXPECT_FALSE(files::exists(t.path(refused))) << refused;
    EXPECT_EQ(t.settings().get("Startup", "savedir", ""), saved);
  }
  t.ui.verify();

  // Each written file must begin with starts byte for byte. The gif and bmpx suffixes are accepted
  // though the filter omits them, and so is an uppercase JPG.
  struct Case {
    const char* name;
    const char* starts;
  } cases[] = {{"img/graph.gif", "GIF8"},
               {"img/graph.bmpx", "BM"},
               {"img/graph.wmf", "\xD7\xCD\xC6\x9A"},
               {"img/graph.JPG", "\xFF\xD8"},
               {"graph.bmp", "BM"}};
  for (const Case& c : cases) {
    t.ui.answerSave(t.path(c.name));
    g->mnuBMP->trigger();
    const std::optional<std::string> bytes = files::read_all(t.path(c.name));
    ASSERT_TRUE(bytes) << c.name;
    EXPECT_EQ(bytes->substr(0, std::string_view(c.starts).size()), c.starts) << c.name;
  }
  // The bmpx file reads back as a 640 by 480 image.
  EXPECT_EQ(QImageReader(toQ(t.path("img/graph.bmpx"))).read().size(), QSize(640, 480));
  // The metafile keeps the graph's texts: the axis titles, and no prompt to open a log.
  const std::string wmf = *files::read_all(t.path("img/graph.wmf"));
  EXPECT_NE(wmf.find("Time (minutes)"), std::string::npos);
  EXPECT_EQ(wmf.find("Open a file"), std::string::npos);
  // The last case saves at the top of the test folder, so the saved folder becomes that folder.
  EXPECT_EQ(t.settings().get("Startup", "savedir", ""), t.folder());
  EXPECT_EQ(s.folders.save_dir, t.folder());
}

TEST_F(GraphOutput, AFileThatCannotBeWrittenAsksForAnother) {
  // The folder does not exist, so writing fails and another name is asked for.
  const std::string missing = t.path("no-such-folder/taken.bmp");
  t.ui.answerSave(missing);
  t.ui.expectBox("Error in graph file name", "INVALID FILE NAME", MsgAnswer::OK, MsgIcon::Exclamation);
  t.ui.answerSave(t.path("second.wmf"));
  g->mnuBMP_Click();
  t.ui.verify();
  ASSERT_EQ(t.ui.save_dialogs.size(), 2u);
  // The second dialog opens with its file name cleared.
  EXPECT_EQ(t.ui.save_dialogs[1].FileName, "");
  EXPECT_EQ(t.ui.save_dialogs[1].DialogTitle, "SAVE GRAPH AS AN IMAGE");
  EXPECT_EQ(files::read_all(t.path("second.wmf"))->substr(0, 4), "\xD7\xCD\xC6\x9A");

  // A FIFO, or a link to one, is left as it is: named, and another name asked for.
  const std::string fifo = t.path("pipe.bmp");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), t.path("link.jpg").c_str()), 0);
  // Three answers are queued in order: the FIFO, the link to it, and then a plain file. One click
  // walks through all three.
  t.ui.answerSave(fifo);
  t.ui.expectBox("The file " + fifo + " is not a regular file (it is a FIFO), so it was not written.",
                 "INVALID FILE NAME", MsgAnswer::OK, MsgIcon::Exclamation);
  t.ui.answerSave(t.path("link.jpg"));
  t.ui.expectBox("The file " + t.path("link.jpg") +
                     " is not a regular file (it is a link to a FIFO), so it was not "
                     "written.",
                 "INVALID FILE NAME");
  t.ui.answerSave(t.path("third.bmp"));
  g->mnuBMP_Click();
  t.ui.verify();
  EXPECT_EQ(files::read_all(t.path("third.bmp"))->substr(0, 2), "BM");
  // lstat checks the path itself, which is still a FIFO and was not replaced.
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // Cancelling the second dialog: silent for the log graph, told by the trumpet window.
  t.ui.answerSave(missing);
  t.ui.expectBox("Error in graph file name", "INVALID FILE NAME");
  t.ui.answerSave("");
  g->mnuBMP_Click();
  t.ui.verify();
  EXPECT_EQ(s.file_name, "");

  // The trumpet window uses its own wording and, unlike the log graph, shows a box when its save
  // is cancelled. All answers are queued before the single click.
  frmTrumpetGraph* w = trumpet();
  ASSERT_NE(w, nullptr);
  t.ui.answerSave(t.path("trumpet.jpeg"));
  t.ui.expectBox("Bad Trumpet Graph File Name Suffix", "INVALID SUFFIX", MsgAnswer::OK, MsgIcon::Exclamation);
  w->cmdSave->click();
  t.ui.answerSave(missing);
  t.ui.expectBox("Error in trumpet graph file name", "INVALID FILE NAME", MsgAnswer::OK, MsgIcon::Exclamation);
  t.ui.answerSave(fifo);
  t.ui.expectBox("The file " + fifo + " is not a regular file (it is a FIFO), so it was not written.",
                 "INVALID FILE NAME");
  t.ui.answerSave("");
  t.ui.expectBox("Trumpet graph save cancelled", "SAVE CANCELLED", MsgAnswer::OK, MsgIcon::Exclamation);
  w->cmdSave->click();
  t.ui.verify();
  t.ui.answerSave(t.path("trumpet.gif"));
  // The handler called directly saves the gif in one step.
  w->cmdSave_Click();
  EXPECT_EQ(files::read_all(t.path("trumpet.gif"))->substr(0, 4), "GIF8");
}
