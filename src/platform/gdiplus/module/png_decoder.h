#pragma once
#include <optional>
#include <span>

#include "platform/gdiplus/module/gp_objects.h"

namespace wl::gdiplus {

// Decodes a PNG with libpng into straight 8-bit RGBA (16-bit samples keep
// their high byte; tRNS becomes alpha; no gamma or colour conversion).
// Nothing for data that is not a PNG, is damaged, or has more pixels than
// the picture readers' bound.
std::optional<DecodedImage> DecodePng(std::span<const std::uint8_t> bytes);

}  // namespace wl::gdiplus
