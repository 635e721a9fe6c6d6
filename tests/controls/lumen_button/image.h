#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"

namespace wl::controls::testing {

// A picture as a value: pixel words 0xAARRGGBB, top row first.
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  gdi::Colour ColourAt(std::int32_t x, std::int32_t y) const { return gdi::ColourFromPixel(At(x, y)); }
  friend bool operator==(const Image&, const Image&) = default;
};

Image ImageOf(const gdi::Bitmap& bitmap);

// The first pixel where two images differ, described ("(12, 3): 0x00F0F0F0
// instead of 0x00FFFFFF"), or an empty text when they are equal.
std::string FirstDifference(const Image& actual, const Image& expected);

// An uncompressed 32-bit BMP file: 14-byte file header, 40-byte info header,
// bottom-up rows of blue, green, red, alpha, with alpha written as 255 (the
// window shows the surface opaque).
bool WriteBmp32(const std::filesystem::path& path, const Image& image);
// Reads what WriteBmp32 writes (alpha as stored); nullopt for anything else.
std::optional<Image> ReadBmp32(const std::filesystem::path& path);

}  // namespace wl::controls::testing
