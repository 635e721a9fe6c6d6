#pragma once
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/ui/timer.h"

namespace wl::ui {

// The toolkit's timer on a QTimer. Enabling an enabled timer changes nothing;
// a new interval restarts a running timer; an interval of 0 never fires.
class QtTimer final : public Timer {
 public:
  explicit QtTimer(std::int32_t intervalMs = 50);

  void SetInterval(std::int32_t milliseconds) override;
  std::int32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override;
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

 private:
  void Apply();
  void Fire();

  QTimer timer_;
  std::function<void()> handler_;
  std::int32_t interval_;
  bool enabled_ = false;
};

}  // namespace wl::ui
