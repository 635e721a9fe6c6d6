/*
 * Turns drawn bitmaps into plain Image values, reports the first pixel where two images differ,
 * and writes and reads the 32-bit BMP files that the golden tests keep for inspection. Small
 * helpers put and get little-endian 16- and 32-bit words. ReadBmp32 accepts only the header layout
 * that WriteBmp32 produces, and flips the bottom-up rows back into top-row-first order.
 */
#include "image.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace wl::controls::testing {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
std::uint32_t GetU32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return std::uint32_t{in[at]} | (std::uint32_t{in[at + 1]} << 8) | (std::uint32_t{in[at + 2]} << 16) |
         (std::uint32_t{in[at + 3]} << 24);
}
std::uint16_t GetU16(const std::vector<std::uint8_t>& in, std::size_t at) {
  return static_cast<std::uint16_t>(in[at] | (in[at + 1] << 8));
}

// The file header is 14 bytes and the info header 40, so pixel data starts at byte 54.
constexpr std::uint32_t kHeadersSize = 14 + 40;

}  // namespace

Image ImageOf(const gdi::Bitmap& bitmap) {
  Image image{bitmap.Width(), bitmap.Height(), {}};
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) image.pixels.push_back(bitmap.Pixel(x, y));
  }
  return image;
}

std::string FirstDifference(const Image& actual, const Image& expected) {
  if (actual.width != expected.width || actual.height != expected.height) {
    return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + " instead of " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  for (std::int32_t y = 0; y < actual.height; ++y) {
    for (std::int32_t x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) == expected.At(x, y)) continue;
      // 96 bytes holds two coordinates and two 8-digit hex words with room to spare. snprintf
      // truncates rather than writing past the buffer.
      std::array<char, 96> text{};
      std::snprintf(text.data(), text.size(), "(%d, %d): 0x%08X instead of 0x%08X", x, y, actual.At(x, y),
                    expected.At(x, y));
      return text.data();
    }
  }
  return {};
}

bool WriteBmp32(const std::filesystem::path& path, const Image& image) {
  // Four bytes per pixel, so a 25x25 image gives 2500 bytes and a file of 2554.
  const std::uint32_t imageBytes = static_cast<std::uint32_t>(image.width) * static_cast<std::uint32_t>(image.height) * 4;
  std::vector<std::uint8_t> out;
  out.reserve(kHeadersSize + imageBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, kHeadersSize + imageBytes);
  PutU32(out, 0);
  PutU32(out, kHeadersSize);
  PutU32(out, 40);
  PutU32(out, static_cast<std::uint32_t>(image.width));
  PutU32(out, static_cast<std::uint32_t>(image.height));  // positive: bottom-up
  PutU16(out, 1);
  PutU16(out, 32);
  PutU32(out, 0);  // no compression
  PutU32(out, imageBytes);
  PutU32(out, 3780);  // 96 dots per inch
  PutU32(out, 3780);
  PutU32(out, 0);
  PutU32(out, 0);
  // Rows go out bottom row first to match the positive height. Alpha is forced to 0xFF.
  for (std::int32_t y = image.height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < image.width; ++x) PutU32(out, image.At(x, y) | 0xFF000000u);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

std::optional<Image> ReadBmp32(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> in{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (in.size() < kHeadersSize || in[0] != 'B' || in[1] != 'M') return std::nullopt;
  // Width and height sit at offsets 18 and 22 of the info header, which begins at byte 14. Offset
  // 10 holds where the pixel data starts.
  const auto width = static_cast<std::int32_t>(GetU32(in, 18));
  const auto height = static_cast<std::int32_t>(GetU32(in, 22));
  const std::uint32_t offset = GetU32(in, 10);
  // Requires a 40-byte info header, 32 bits per pixel (offset 28) and no compression (offset 30).
  // Each side is limited to 1 to 65535.
  if (GetU32(in, 14) != 40 || GetU16(in, 28) != 32 || GetU32(in, 30) != 0 || width < 1 || height < 1 ||
      width > 65535 || height > 65535) {
    return std::nullopt;
  }
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The offset is checked first so the subtraction cannot go below zero. The remaining bytes are
  // compared as a pixel count, so no offset-plus-size sum is formed.
  if (offset > in.size() || (in.size() - offset) / 4 < count) return std::nullopt;
  Image image{width, height, std::vector<std::uint32_t>(count)};
  for (std::int32_t row = 0; row < height; ++row) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t at = offset + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) * 4;
      // File row 0 is the bottom row of the picture, so it lands at picture row height - 1 - row.
      image.pixels[static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = GetU32(in, at);
    }
  }
  return image;
}

}  // namespace wl::controls::testing
