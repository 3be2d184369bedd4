#include "platform/blocked_input.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>

#include "platform/clock.h"

namespace qtx {

namespace {

// How long after a wait the input queued during it may still be coming in (seconds).
constexpr double kQueueEmptied = 1.0;

// What a person does with the input devices: each has the time it was made.
bool is_input(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

}  // namespace

BlockedInputFilter::BlockedInputFilter(Clock& clock) : clock_(clock) {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool BlockedInputFilter::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (!is_input(event->type())) return false;
  const uint64_t stamp = static_cast<QInputEvent*>(event)->timestamp();
  if (stamp == 0) return false;
  const double now = clock_.steady_seconds();
  const double wait_end = clock_.last_wait_end();
  // What waited in the queue comes as soon as the wait is over; input that comes later is not
  // looked at again.
  const double since_wait = now - wait_end;
  if (placed_ && wait_end >= 0 && since_wait >= 0 && since_wait < kQueueEmptied) {
    const double made = placed_at_ + static_cast<double>(static_cast<int64_t>(stamp - placed_stamp_)) / 1000.0;
    if (made < wait_end) {
      // Moving the mouse changes nothing; the rest goes no further. A key's shortcut is taken
      // as overridden, so the key itself comes here again and is dropped.
      if (event->type() == QEvent::MouseMove) return false;
      if (event->type() == QEvent::ShortcutOverride) event->accept();
      return true;
    }
  }
  placed_ = true;
  placed_stamp_ = stamp;
  placed_at_ = now;
  return false;
}

}  // namespace qtx
