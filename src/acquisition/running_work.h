// What holds the serial line now. The line has one owner at a time: a live test, the capture of
// its summary, a transfer into the report window (Get Log, Get Summary), a reception (Receive
// Any) or the port test window. Whatever would use, change or reset the line asks here first: the
// download dialog's OK and Edit Summary or Data Log (which leave a running test's windows alone),
// Test Serial Port, Change Comm Port and Exit.
#pragma once

#include <string>
#include <string_view>

namespace qtx {

class App;

enum class RunningWork { Nothing, LiveRun, SummaryCapture, Transfer, Reception, PortTest };

RunningWork running_now(App& app);

// Whether the line carries a run's or a download's data now. The port test window does not hold
// on to the line: it gives way to a download or run that starts.
inline bool carries_data(RunningWork work) { return work != RunningWork::Nothing && work != RunningWork::PortTest; }

// The refusal of `action` ("change the comm port") while `work` holds the line: what runs, and
// how to end it.
std::string line_held_message(RunningWork work, std::string_view action);

// When the line carries a run's or a download's data, `action` waits for its end: the
// technician is told so (line_held_message, in a box titled `title`) and the answer is true.
bool refused_while_line_held(App& app, std::string_view action, const char* title);

// A download or live run is about to take the line: the port test window, when open, goes, so it
// reads none of the answers.
void end_port_test(App& app);

// The program is about to end: what holds the line is ended as the technician ends it, so the
// analyser is not left sending and no log is left without its end. A running test ends as its
// Stop ends it (the stop command, the log closed with its closing lines) and is the run's last
// step: no summary is asked for and no further test started. A summary capture ends as the
// summary window's Cancel ends it, a transfer or reception as the report window's Cancel or Stop.
void end_line_work(App& app);

}  // namespace qtx
