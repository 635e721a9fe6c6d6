#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/icon.h"

namespace wl::gdi {

// Decodes one image of an ICO or CUR file into an icon (or cursor) object:
// the entry nearest 32 x 32, the one with more colours on a tie. Bitmap
// entries only. nullptr when the data are no such file or the entry is damaged.
std::unique_ptr<Icon> DecodeIconFile(std::span<const std::uint8_t> bytes);

}  // namespace wl::gdi
