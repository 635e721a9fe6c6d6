#pragma once
#include <string>
#include <thread>
#include <vector>

namespace wl::gdi {

// Gets the font engine ready on a thread of its own while the program starts.
// The engine reads the system's font configuration on its first use of any
// font, and looks up which installed face stands in for each family it does
// not have; the window needs both long before it can show.
//  - Constructed before the application object: reads the configuration
//    while that object connects to the display.
//  - ResolveFamilies, once the application object exists: looks up the
//    stand-ins of the given families (and of the application's font), which
//    the engine then keeps for every thread. The returned thread joins when
//    it is destroyed, which must happen before the application object's end.
// Font use on other threads meanwhile is safe: the engine serialises it.
class FontWarmUp {
 public:
  FontWarmUp();
  FontWarmUp(const FontWarmUp&) = delete;
  FontWarmUp& operator=(const FontWarmUp&) = delete;
  ~FontWarmUp();

  [[nodiscard]] std::jthread ResolveFamilies(std::vector<std::string> families);

 private:
  std::jthread configuration_;
};

}  // namespace wl::gdi
