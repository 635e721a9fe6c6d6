#pragma once
// The per-row loops of AlphaBlend, in plain C++ and in the vector forms this
// processor runs. Every form gives the same pixels to the bit.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/vector_tier.h"

namespace wl::gdi::blend {

// Per-pixel alpha over count 32-bit pixels (premultiplied source words, the
// fourth byte the alpha): dst = s' + dst (255 - A') / 255 per channel,
// saturating, with s' the source scaled by constantAlpha (s' = s at 255).
void PerPixelRow(VectorTier tier, const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 std::uint32_t constantAlpha);

// Constant alpha: dst = (s SCA + dst (255 - SCA)) / 255 per channel, rounded.
void ConstantRow(VectorTier tier, const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 std::uint32_t constantAlpha);

// out[i] = the 32-bit word at row + 4 columns[i], for i < count (a row of a
// horizontal stretch).
void GatherRow(VectorTier tier, const std::uint8_t* row, const std::int32_t* columns, std::size_t count,
               std::uint32_t* out);

}  // namespace wl::gdi::blend
