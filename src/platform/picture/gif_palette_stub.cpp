// Placeholder until the GIF decoder lands.
#include "platform/picture/gif_palette_picture.h"

namespace wl::gdi {
std::unique_ptr<Bitmap> DecodeGifToPalette(std::span<const std::uint8_t>) { return nullptr; }
}  // namespace wl::gdi
