#pragma once
#include <thread>

namespace wl::gdi {

// Reads the system's font configuration and font caches on a thread of its
// own. The font engine does that on its first use of any font, which the
// window needs long before it can show; started before the application
// object, the reading runs while that object connects to the display.
// Wait() (or the destructor) joins the thread: call it before the first font
// is used, so that the engine finds the configuration ready.
class FontConfigurationWarmUp {
 public:
  FontConfigurationWarmUp();
  FontConfigurationWarmUp(const FontConfigurationWarmUp&) = delete;
  FontConfigurationWarmUp& operator=(const FontConfigurationWarmUp&) = delete;
  ~FontConfigurationWarmUp();

  void Wait();

 private:
  std::thread reader_;
};

}  // namespace wl::gdi
