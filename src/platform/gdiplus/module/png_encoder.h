#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdiplus/module/gp_objects.h"

namespace wl::gdiplus {

// Encodes an image's straight RGBA as an 8-bit PNG with libpng: RGBA when
// withAlpha, else RGB with the alpha dropped. Nothing when libpng fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const DecodedImage& image, bool withAlpha);

}  // namespace wl::gdiplus
