/*
 * Records what is done to a timer without running one: interval, enabled state and handler land in
 * public members, and nothing here ever calls the handler.
 */
#pragma once
#include <functional>

#include "platform/ui/timer.h"

namespace wl::app::test {

class FakeTimer : public ui::Timer {
 public:
  void SetInterval(std::int32_t milliseconds) override { interval = milliseconds; }
  std::int32_t Interval() const override { return interval; }
  void SetEnabled(bool on) override {
    enabled = on;
    if (on) {
      // Counts every enabling, even when the timer is already enabled.
      ++armings;
    }
  }
  bool Enabled() const override { return enabled; }
  void SetHandler(std::function<void()> h) override { handler = std::move(h); }

  std::int32_t interval = 3000;
  bool enabled = false;
  int armings = 0;
  std::function<void()> handler;
};

}  // namespace wl::app::test
