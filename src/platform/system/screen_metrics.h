#pragma once
#include <cstdint>

namespace wl::sys {

// The screen's twips per pixel: fixed at 15 (96 dots per inch), whatever the
// display reports.
std::int32_t TwipsPerPixelX();
std::int32_t TwipsPerPixelY();

}  // namespace wl::sys
