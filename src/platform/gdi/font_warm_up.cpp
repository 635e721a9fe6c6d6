#include "platform/gdi/font_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <utility>

#include "platform/gdi/text_renderer.h"

namespace wl::gdi {

// A failure here is no failure of ours: the engine reads the configuration
// again, and reports, when it needs it.
FontWarmUp::FontWarmUp() : configuration_([] { FcInit(); }) {}

FontWarmUp::~FontWarmUp() = default;

std::jthread FontWarmUp::ResolveFamilies(std::vector<std::string> families) {
  if (configuration_.joinable()) configuration_.join();
  return std::jthread([families = std::move(families)] { ResolveFontFamilies(families); });
}

}  // namespace wl::gdi
