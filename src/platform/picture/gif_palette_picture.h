#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/picture/pixel_size_check.h"

namespace wl::gdi {

// Decodes the first image of a GIF into a bottom-up palette DIB section of
// 8 bits per pixel whose pixel values are the GIF's colour indexes and whose
// palette is the colour table in use (local, else global). nullptr for data
// that is not a GIF, is damaged, has no image, or whose image's size wanted
// refuses.
std::unique_ptr<Bitmap> DecodeGifToPalette(std::span<const std::uint8_t> bytes, const PixelSizeCheck& wanted = {});

}  // namespace wl::gdi
