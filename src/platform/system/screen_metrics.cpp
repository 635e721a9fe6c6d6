/*
 * Both axes report a fixed 15 twips per pixel.
 */
#include "platform/system/screen_metrics.h"

namespace wl::sys {

std::int32_t TwipsPerPixelX() { return 15; }
std::int32_t TwipsPerPixelY() { return 15; }

}  // namespace wl::sys
