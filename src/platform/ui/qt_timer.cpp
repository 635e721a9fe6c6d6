#include "platform/ui/qt_timer.h"

#include <algorithm>

namespace wl::ui {

QtTimer::QtTimer(std::int32_t intervalMs) : interval_(std::max(intervalMs, 0)) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
}

void QtTimer::SetInterval(std::int32_t milliseconds) {
  interval_ = std::max(milliseconds, 0);
  timer_.stop();
  Apply();
}

void QtTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  timer_.stop();
  Apply();
}

void QtTimer::Apply() {
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

void QtTimer::Fire() {
  // The handler may replace itself or stop the timer while it runs.
  if (const std::function<void()> handler = handler_) handler();
}

}  // namespace wl::ui
