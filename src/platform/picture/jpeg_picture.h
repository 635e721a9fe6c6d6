#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"

namespace wl::gdi {

// Decodes a baseline or progressive JPEG (greyscale, YCbCr, RGB, or CMYK and
// YCCK converted to RGB, with or without restart markers) into a 32-bit
// bottom-up DIB section with the fourth byte of every pixel 0, as a picture
// object's bitmap holds it. Returns nullptr for data that is not such a JPEG,
// is damaged, or is larger than kMaxJpegPixels.
//
// With a wanted size, the picture comes out at the smallest of the format's
// own reductions (1/2, 1/4, 1/8) that is still at least that wide and high,
// which is much faster for a picture that is only ever shown smaller; 0 x 0
// (the default) gives the full size.
std::unique_ptr<Bitmap> DecodeJpeg(std::span<const std::uint8_t> bytes, std::int32_t minWidth = 0,
                                   std::int32_t minHeight = 0);

inline constexpr std::int64_t kMaxJpegPixels = std::int64_t{1} << 26;

}  // namespace wl::gdi
