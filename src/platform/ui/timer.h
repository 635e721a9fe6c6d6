#pragma once
#include <cstdint>
#include <functional>

namespace wl::ui {

// A repeating timer of the toolkit: while enabled, calls its handler every
// Interval milliseconds on the user-interface thread.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(std::int32_t milliseconds) = 0;
  virtual std::int32_t Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetHandler(std::function<void()> handler) = 0;
};

}  // namespace wl::ui
