#pragma once
#include <cstdint>

namespace wl::ui {

// Identity of a window, for comparisons such as "is the window under the
// cursor this control's window". 0 is no window.
struct WindowId {
  std::uintptr_t value = 0;
  friend bool operator==(const WindowId&, const WindowId&) = default;
};

}  // namespace wl::ui
