#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/picture/pixel_size_check.h"

namespace wl::gdi {

// Decodes a BMP file (from its "BM" file header) of any variant a picture
// loader reads: 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, bit
// fields, OS/2 1.x and 2.x headers, top-down rows, colour tables of any
// size. The result is a 32-bit bitmap; for 32-bit BI_RGB data its words are
// the file's, for every other layout the fourth byte is 0. nullptr for data
// that is not such a BMP, is damaged or cut short, claims more pixels than
// its bytes can justify, or whose size wanted refuses.
std::unique_ptr<Bitmap> DecodeBmp(std::span<const std::uint8_t> bytes, const PixelSizeCheck& wanted = {});

}  // namespace wl::gdi
