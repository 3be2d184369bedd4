// Clicks and keys made while the program is blocked in a wait (Clock::sleep_for, which handles
// no events) wait in the window system's queue and would land, once the wait ends, on whatever
// window stands under them by then: the Stop of the test that has just started in place of the
// one stopped, for one. They were aimed at what the screen showed before, so they are dropped.
//
// Each input event carries the time it was made, on the window system's clock. The filter keeps
// the last event it saw as it came (its time and the program's clock at that moment) to place
// the others on the program's clock; a click, key or wheel turn that comes just after a wait and
// was made before it ended goes no further. Events without a time (made by the program itself)
// pass as they are.
#pragma once

#include <QObject>
#include <cstdint>

namespace qtx {

class Clock;

class BlockedInputFilter : public QObject {
 public:
  // Watches every event of the application, when there is one.
  explicit BlockedInputFilter(Clock& clock);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Clock& clock_;
  bool placed_ = false;        // an event has been seen as it came
  uint64_t placed_stamp_ = 0;  // its time on the window system's clock (ms)
  double placed_at_ = 0;       // the program's clock when it came (Clock::steady_seconds)
};

}  // namespace qtx
