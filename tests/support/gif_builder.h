#pragma once
// Builds GIF files in memory for the readers' tests.
#include <cstdint>
#include <string>
#include <vector>

namespace wl::test {

inline void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Colour table entries 0x00RRGGBB as 2^(size+1) red, green, blue triplets.
inline void AppendTable(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& colours, int size) {
  for (std::size_t i = 0; i < (std::size_t{2} << size); ++i) {
    const std::uint32_t c = i < colours.size() ? colours[i] : 0;
    out.insert(out.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c)});
  }
}

// Header and logical screen; a global table when colours is not empty.
inline std::vector<std::uint8_t> GifHeader(std::int32_t width, std::int32_t height,
                                           const std::vector<std::uint32_t>& colours, int tableSize = 1,
                                           const std::string& signature = "GIF89a") {
  std::vector<std::uint8_t> out(signature.begin(), signature.end());
  AppendU16(out, static_cast<std::uint32_t>(width));
  AppendU16(out, static_cast<std::uint32_t>(height));
  out.push_back(static_cast<std::uint8_t>(colours.empty() ? 0 : 0x80 | tableSize));
  out.push_back(0);
  out.push_back(0);
  if (!colours.empty()) AppendTable(out, colours, tableSize);
  return out;
}

inline void AppendGraphicControl(std::vector<std::uint8_t>& out, bool transparent, std::uint8_t index) {
  out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(transparent ? 1 : 0), 0, 0, index, 0});
}

// Packs codes of a fixed width, least significant bit first, into sub-blocks.
inline void AppendCodes(std::vector<std::uint8_t>& out, const std::vector<std::uint32_t>& codes, int width) {
  std::vector<std::uint8_t> data;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::uint32_t code : codes) {
    buffer |= code << bits;
    bits += width;
    while (bits >= 8) {
      data.push_back(static_cast<std::uint8_t>(buffer));
      buffer >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) data.push_back(static_cast<std::uint8_t>(buffer));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
               data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  out.push_back(0);
}

// An image: descriptor, optional local table, LZW data of the indexes (a
// clear code before every few codes keeps the code width fixed).
inline void AppendImage(std::vector<std::uint8_t>& out, std::int32_t left, std::int32_t top, std::int32_t width,
                        std::int32_t height, const std::vector<std::uint8_t>& indexes,
                        const std::vector<std::uint32_t>& localColours = {}, int localSize = 1) {
  out.push_back(0x2C);
  AppendU16(out, static_cast<std::uint32_t>(left));
  AppendU16(out, static_cast<std::uint32_t>(top));
  AppendU16(out, static_cast<std::uint32_t>(width));
  AppendU16(out, static_cast<std::uint32_t>(height));
  out.push_back(static_cast<std::uint8_t>(localColours.empty() ? 0 : 0x80 | localSize));
  if (!localColours.empty()) AppendTable(out, localColours, localSize);
  constexpr int kMinimumCodeSize = 8;
  const std::uint32_t clear = 1u << kMinimumCodeSize;
  out.push_back(kMinimumCodeSize);
  std::vector<std::uint32_t> codes;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i % 200 == 0) codes.push_back(clear);
    codes.push_back(indexes[i]);
  }
  codes.push_back(clear + 1);
  AppendCodes(out, codes, kMinimumCodeSize + 1);
}

}  // namespace wl::test
