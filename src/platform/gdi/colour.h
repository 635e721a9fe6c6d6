#pragma once
#include <cstdint>

namespace wl::gdi {

// A colour as the drawing interfaces take it: 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;

// Returned by calls that fail to produce a colour.
inline constexpr Colour kInvalidColour = 0xFFFFFFFFu;

constexpr Colour MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return Colour{red} | (Colour{green} << 8) | (Colour{blue} << 16);
}
constexpr std::uint8_t RedOf(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GreenOf(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t BlueOf(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// The 32-bit word of a pixel in raster memory (blue, green, red, alpha bytes
// in little-endian order): 0xAARRGGBB.
constexpr std::uint32_t PixelFromColour(Colour c, std::uint8_t alpha = 0) {
  return (std::uint32_t{alpha} << 24) | (std::uint32_t{RedOf(c)} << 16) |
         (std::uint32_t{GreenOf(c)} << 8) | std::uint32_t{BlueOf(c)};
}
constexpr Colour ColourFromPixel(std::uint32_t pixel) {
  return MakeColour(static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                    static_cast<std::uint8_t>(pixel));
}

}  // namespace wl::gdi
