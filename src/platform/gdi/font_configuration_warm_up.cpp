#include "platform/gdi/font_configuration_warm_up.h"

#include <fontconfig/fontconfig.h>

namespace wl::gdi {

// A failure here is no failure of ours: the engine reads the configuration
// again, and reports, when it needs it.
FontConfigurationWarmUp::FontConfigurationWarmUp() : reader_([] { FcInit(); }) {}

FontConfigurationWarmUp::~FontConfigurationWarmUp() { Wait(); }

void FontConfigurationWarmUp::Wait() {
  if (reader_.joinable()) reader_.join();
}

}  // namespace wl::gdi
