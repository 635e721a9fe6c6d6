#include "platform/picture/icon_picture.h"

namespace wl::gdi {
std::unique_ptr<Icon> DecodeIconFile(std::span<const std::uint8_t>) { return nullptr; }
}  // namespace wl::gdi
