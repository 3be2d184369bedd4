// The report window "REPORTS": receives the analyser's summaries and data logs into its text
// area and offers printing, saving, editing and conversion of reports.
//
// The receive rules themselves (cleaning, lines, framing, head and pages, tempfile.dat) are the
// core report receiver's; the window reads the port, shows the last line and runs the end of a
// download.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <optional>
#include <string>

#include "acquisition/polled_window.h"
#include "common/global_save_open.h"
#include "core/report_receiver.h"

namespace qtx {

class frmReports : public PolledWindow, public GlobalSaveOpen::ReportWindow {
  Q_OBJECT

 public:
  explicit frmReports(App& app);
  bool isMdiChild() const override { return true; }

  void Form_Load() override;
  // The close box while a download is received ends the transfer as Cancel does.
  bool Form_QueryUnload(UnloadMode mode) override;

  // The main window's two ways of showing the window: laid out for receiving (one status line,
  // the buttons under it, no menus, the receive timer on), or for editing a report file.
  void show_receiving();
  void show_editing();
  // The caption of a download into this file: "REPORT - " and its name, or "REPORT" for the
  // temporary file ("").
  void show_download_title(const std::string& file);
  // What the window shows while it waits for the analyser to send on its own: 29 blanks before
  // the words.
  static constexpr const char* kWaitingText = "                             Waiting for Serial Input";
  // Made ready for a download the dialog starts: the text shown while waiting ("" for none), the
  // Cancel button's caption when one is given, and the menu items that stay off while receiving.
  // The download's mode, the name chosen for it and "Save to File" become the window's own here,
  // so nothing the dialog does later changes what the window saves.
  void prepare_download(std::string_view waiting_text, const QString& cancel_caption = {});

  // Whether the window holds an opened report whose text was changed and not saved.
  bool has_unsaved_edits();
  // Before a download takes the window over: an opened report with unsaved changes is saved to
  // its own file (Yes) or given up (No), as the technician answers. False when the download is
  // not to start: Cancel keeps the report as it is, and a report that could not be saved (told
  // here) is kept too.
  bool settle_unsaved_edits();
  static constexpr const char* kUnsavedEdits = "has changes that are not saved.\r\rSave them before the download?";

  // Prepares a reception: state cleared, stale input on the port dropped.
  void initial_setup();
  // The receive state of a new reception: the receiver's held-back characters, pending line,
  // head and pages, and the report received so far.
  void clear_receive_state();
  // Cleans rx_text and holds its last characters back for the next tick.
  void Process_tempbuffer();
  // Prints the report the window holds as the report printout: the file its reception was
  // written to, or the file it opened.
  void print_screen();

  // Design size of the window, in twips.
  static constexpr int kDesignWidth = 10740;
  static constexpr int kDesignHeight = 7200;

  void GetDataTimer_Timer();

  // Services the live windows and the summary capture use as well.
  // The analyser's error reply in rx_text: its message, and after "n" the transfer or run stops.
  void process_errors();
  // The same for a window that has no report window open (the live tests): the report window is
  // not loaded for it, since loading it would start its receiving.
  static void process_errors(App& app);
  // Fills the header labels of file_text with the device record (the flow error for a summary
  // this window received).
  void replace_header();
  // Cleans report_text in place (the passes every received chunk goes through).
  void process_buffer();

  void cmdCancel_Click();
  void cmdPrint_Click();
  void cmdSave_Click();
  void mnuOpen_Click();
  void mnuPrint_Click();
  void mnuClose_Click();
  void mnuQuit_Click();
  void mnuClearAll_Click();
  void mnuCut_Click();
  void mnuCopy_Click();
  void mnuPaste_Click();
  void mnuDelete_Click();
  void mnuConvertPrn_Click();

  // The receiver's state (held-back characters, pending line, head, pages).
  const report::ReportReceiver& receiver() const { return receiver_; }

  // The window opens at its design size.
  QSize sizeHint() const override;

  // What the file routines touch of the window.
  QWidget* pointerWindow() override { return this; }
  std::string reportText() override;
  void setReportText(std::string_view text) override;
  void setPrintEnabled(bool enabled) override { mnuPrint->setEnabled(enabled); }
  GlobalSaveOpen::ReportSource& reportSource() override { return source_; }

  // The area below the menus that the controls are placed in (twips from its corner). In the
  // editing layout the text area grows with the window and the buttons keep to its bottom
  // right corner.
  QWidget* clientArea = nullptr;
  QPlainTextEdit* txtData = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdSave = nullptr;
  QPushButton* cmdCancel = nullptr;
  QTimer* GetDataTimer = nullptr;

  QMenuBar* menuBar = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuOpen = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuClose = nullptr;
  QAction* mnuQuit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuClearAll = nullptr;
  QAction* mnuCut = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuPaste = nullptr;
  QAction* mnuDelete = nullptr;
  QMenu* mnuOptions = nullptr;
  QAction* mnuConvertPrn = nullptr;

 private:
  // The stop of a transfer: the analyser is told and the request is cleared.
  void stop_transfer();
  // The same, then the window goes and the main window shows.
  void stop_reception();
  void show_main_window();
  void strip_control_chars();
  // After BEL: the sign-off, the header labels and tempfile.dat; print and save offered.
  void end_of_download();
  // A transfer cut short by a lost device: what arrived becomes the report.
  void keep_what_arrived();
  // The report of this reception is in file_name: it is remembered, the receiver cleared, and
  // print and save are offered.
  void offer_report();
  // The report written to this copy's temporary report, or to another name asked after a
  // failure; false when the user gave none.
  bool write_report_file(const std::string& bytes);
  // Before the received report is printed or saved: false when it cannot be had (told).
  bool own_report_file();
  void show_status(const std::string& line);

  // The editing layout: text area and buttons follow the window's size.
  void fit_to_window();
  void resizeEvent(QResizeEvent* event) override;

  report::ReportReceiver receiver_;
  bool stopped_ = false;  // the reception was stopped from within a tick
  // Laid out by show_receiving: one status line and the buttons at fixed places.
  bool receiving_layout_ = false;
  // What the window holds, its own whatever other windows leave in file_name and the download
  // mode: the download it receives (with the name chosen for it), or the file it opened.
  GlobalSaveOpen::ReportSource source_;
  // The download's "Save to File", as it stood when the download started.
  bool save_to_file_ = false;
  std::string report_file_;  // where the report of this reception was written ("" not yet)
  // What was written to the temporary report, while report_file_ is one: kept so the report
  // survives its name being taken from this copy.
  std::optional<std::string> temp_report_;
  // The menu bar takes no room while every menu of it is hidden.
  void update_menu_bar();
};

}  // namespace qtx
