/*
 * Builds each test's program inside a temporary folder made the working directory: every COM
 * variable points at a missing device until setPort names a real one, settings live in an ini file
 * there, and the port is either the scripted one or the Qt port built from those settings.
 * Destruction undoes this in reverse: the App goes first, pending deletions run, then the port,
 * the old directory returns and the folder is removed.
 */
#include "support/test_app.h"

#include <filesystem>
#include <system_error>

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <cstdlib>
#include <stdexcept>

#include "platform/text.h"

namespace qtx::test {

const char* const kNoPortsMessage =
    "Sorry no comm ports available\r\rIf you wish to use a comm port with QTX, please close any other\r"
    "programs that are using comm ports and restart QTX.";

const char* const kPortErrorBox =
    "Current selected Comm port is not functioning properly.\r\rYou may goto configuration to change comm ports "
    "settings.";

void TestApp::expectPortError() {
  ui.expectBox(kPortErrorBox, "ERROR", MsgAnswer::OK, MsgIcon::Critical, MsgButtons::OK);
}

void processEvents() {
  // Objects handed to deleteLater before or during the pass are destroyed by the time this
  // returns.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void run_events(int ms) {
  // Runs for about ms milliseconds in 5 ms steps; an ms under 5 runs no step.
  for (int i = 0; i < ms / 5; ++i) {
    QThread::msleep(5);
    processEvents();
  }
}

TestApp::TestApp(Port port) {
  folder_ = pathFromQ(dir_.path());
  old_cwd_ = QDir::currentPath();
  QDir::setCurrent(dir_.path());
  for (int n = 1; n <= 4; ++n) setPort(n, "");
  settings_ = std::make_unique<IniSettingsStore>(path("config/qtx/qtx.ini"));
  if (port == Port::Scripted) {
    auto scripted = std::make_unique<ScriptedSerial>();
    scripted_ = scripted.get();
    comm_ = std::move(scripted);
  } else {
    comm_ = make_qt_serial_port(*settings_);
  }
  app_ = std::make_unique<App>(*settings_, *comm_, ui, clock);
  app_->setPrinter(printer);
  app_->forms().setEndProgram([this] { ended_ = true; });
}

TestApp::~TestApp() {
  app_.reset();
  // Deletions posted while the App was torn down run here, before the port goes.
  processEvents();
  comm_.reset();
  QDir::setCurrent(old_cwd_);
  // Names that are not UTF-8 (a Latin-1 "caf\xE9.log") are beyond QDir's removal; the folder
  // goes whole all the same.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(folder_), ignored);
}

ScriptedSerial& TestApp::serial() {
  if (!scripted_) throw std::logic_error("TestApp without the scripted port");
  return *scripted_;
}

std::string TestApp::path(std::string_view name) const {
  std::string p = folder_;
  p.push_back('/');
  p.append(name);
  return p;
}

void TestApp::setPort(int n, const std::string& device) {
  std::string value = device.empty() ? path("no-such-port-" + std::to_string(n)) : device;
  ::setenv(("QTX_COM" + std::to_string(n)).c_str(), value.c_str(), 1);
}

}  // namespace qtx::test
