#pragma once
#include <cstdint>
#include <functional>

#include "platform/ui/timer.h"

namespace wl::controls::testing {

// A timer that only ticks when the test says so. Starts and stops can be
// observed through OnSwitch, in order with other recorded calls.
class FakeTimer final : public ui::Timer {
 public:
  void SetInterval(std::int32_t milliseconds) override { interval_ = milliseconds; }
  std::int32_t Interval() const override { return interval_; }
  void SetEnabled(bool enabled) override {
    enabled_ = enabled;
    if (OnSwitch) OnSwitch(enabled);
  }
  bool Enabled() const override { return enabled_; }
  void SetHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

  bool HasHandler() const { return static_cast<bool>(handler_); }
  // One tick, as the toolkit would deliver it while the timer runs; a stopped
  // timer does not tick. Returns whether the handler ran.
  bool Tick() {
    if (!enabled_ || !handler_) return false;
    handler_();
    return true;
  }
  // Runs the handler whether or not the timer is enabled.
  bool Fire() {
    if (!handler_) return false;
    handler_();
    return true;
  }

  std::function<void(bool enabled)> OnSwitch;

 private:
  std::int32_t interval_ = 0;
  bool enabled_ = false;
  std::function<void()> handler_;
};

}  // namespace wl::controls::testing
