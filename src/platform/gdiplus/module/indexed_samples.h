#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/module/gp_objects.h"

namespace wl::gdiplus {

// The sample of column x in a row of samples of depth 1, 2, 4 or 8 bits.
inline std::uint8_t SampleAt(const std::uint8_t* row, std::size_t x, std::uint8_t depth) {
  const std::size_t bit = x * depth;
  const unsigned shift = 8U - depth - static_cast<unsigned>(bit % 8);
  return static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1U << depth) - 1));
}

// Gives an image held as samples its RGBA and drops the samples; an image
// held as RGBA is left as it is.
void ExpandSamples(DecodedImage& image);

}  // namespace wl::gdiplus
