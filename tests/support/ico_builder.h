#pragma once
// Builds ICO and CUR files in memory for the readers' tests.
#include <cstdint>
#include <vector>

#include "support/bmp_builder.h"

namespace wl::test {

struct IcoEntrySpec {
  std::uint8_t width = 16;   // directory width, 0 for 256
  std::uint8_t height = 16;  // directory height, 0 for 256
  std::uint16_t bitCount = 32;
  std::vector<std::uint8_t> data;  // the entry's image data as stored
};

// Header, directory and the entries' data in order; type 1 icon, 2 cursor.
inline std::vector<std::uint8_t> BuildIco(const std::vector<IcoEntrySpec>& entries, std::uint16_t type = 1) {
  std::vector<std::uint8_t> out(6 + 16 * entries.size(), 0);
  PutU16(out, 2, type);
  PutU16(out, 4, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t at = 6 + 16 * i;
    out[at] = entries[i].width;
    out[at + 1] = entries[i].height;
    PutU16(out, at + 4, 1);
    PutU16(out, at + 6, entries[i].bitCount);
    PutU32(out, at + 8, static_cast<std::uint32_t>(entries[i].data.size()));
    PutU32(out, at + 12, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
  }
  return out;
}

// The 40-byte header of a bitmap entry: height twice the image's.
inline std::vector<std::uint8_t> IconBitmapHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  std::vector<std::uint8_t> out(40, 0);
  PutU32(out, 0, 40);
  PutU32(out, 4, static_cast<std::uint32_t>(width));
  PutU32(out, 8, static_cast<std::uint32_t>(height * 2));
  PutU16(out, 12, 1);
  PutU16(out, 14, bitCount);
  return out;
}

// AND mask rows, bottom-up, padded to 4 bytes; transparent given top row first.
inline std::vector<std::uint8_t> AndMask(std::int32_t width, std::int32_t height, const std::vector<bool>& transparent) {
  const std::size_t row = static_cast<std::size_t>((width + 31) / 32 * 4);
  std::vector<std::uint8_t> out(row * static_cast<std::size_t>(height), 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * width + x);
      if (i < transparent.size() && transparent[i]) {
        out[static_cast<std::size_t>(height - 1 - y) * row + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  }
  return out;
}

// A 32-bit entry from straight 0xAARRGGBB words, top row first, with an AND mask.
inline std::vector<std::uint8_t> IconEntry32(std::int32_t width, std::int32_t height,
                                             const std::vector<std::uint32_t>& topFirst,
                                             const std::vector<bool>& transparent = {}) {
  std::vector<std::uint8_t> out = IconBitmapHeader(width, height, 32);
  for (std::int32_t y = height - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t w = topFirst[static_cast<std::size_t>(y * width + x)];
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
  }
  const auto mask = AndMask(width, height, transparent);
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

// A palette entry of 1, 4 or 8 bits: 2^bits colours 0x00RRGGBB, indexes top row first.
inline std::vector<std::uint8_t> IconEntryIndexed(std::int32_t width, std::int32_t height, std::uint16_t bits,
                                                  const std::vector<std::uint32_t>& palette,
                                                  const std::vector<std::uint8_t>& indexes,
                                                  const std::vector<bool>& transparent = {}) {
  std::vector<std::uint8_t> out = IconBitmapHeader(width, height, bits);
  for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
    const std::uint32_t c = i < palette.size() ? palette[i] : 0;
    out.insert(out.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c >> 16), 0});
  }
  const std::size_t row = static_cast<std::size_t>((width * bits + 31) / 32 * 4);
  for (std::int32_t y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> line(row, 0);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t index = indexes[static_cast<std::size_t>(y * width + x)];
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      line[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
    }
    out.insert(out.end(), line.begin(), line.end());
  }
  const auto mask = AndMask(width, height, transparent);
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

}  // namespace wl::test
