#pragma once
// Builds BMP files in memory for the readers' tests.
#include <cstdint>
#include <vector>

namespace wl::test {

inline void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct BmpSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows top-down in the data
  std::uint16_t bitCount = 32;
  std::uint32_t compression = 0;
  std::uint32_t headerSize = 40;               // 12 gives an OS/2 1.x header
  std::vector<std::uint32_t> palette;          // 0x00RRGGBB
  std::vector<std::uint32_t> masks;            // bit-field masks after a 40-byte header
  std::vector<std::uint8_t> pixelData;         // as stored in the file
  std::uint32_t clrUsed = 0;
  std::size_t gapBeforePixels = 0;             // extra bytes between table and pixels
};

// A complete BMP file: file header, info header, masks, colour table, pixels.
inline std::vector<std::uint8_t> BuildBmp(const BmpSpec& s) {
  const bool os2 = s.headerSize == 12;
  const std::size_t entry = os2 ? 3 : 4;
  const std::size_t tableAt = 14 + s.headerSize + s.masks.size() * 4;
  const std::size_t pixelsAt = tableAt + s.palette.size() * entry + s.gapBeforePixels;
  std::vector<std::uint8_t> out(pixelsAt + s.pixelData.size(), 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<std::uint32_t>(out.size()));
  PutU32(out, 10, static_cast<std::uint32_t>(pixelsAt));
  PutU32(out, 14, s.headerSize);
  if (os2) {
    PutU16(out, 18, static_cast<std::uint32_t>(s.width));
    PutU16(out, 20, static_cast<std::uint32_t>(s.height));
    PutU16(out, 22, 1);
    PutU16(out, 24, s.bitCount);
  } else {
    PutU32(out, 18, static_cast<std::uint32_t>(s.width));
    PutU32(out, 22, static_cast<std::uint32_t>(s.height));
    PutU16(out, 26, 1);
    PutU16(out, 28, s.bitCount);
    PutU32(out, 30, s.compression);
    PutU32(out, 34, static_cast<std::uint32_t>(s.pixelData.size()));
    PutU32(out, 46, s.clrUsed);
  }
  for (std::size_t i = 0; i < s.masks.size(); ++i) PutU32(out, 14 + s.headerSize + i * 4, s.masks[i]);
  for (std::size_t i = 0; i < s.palette.size(); ++i) {
    const std::uint32_t c = s.palette[i];
    out[tableAt + i * entry] = static_cast<std::uint8_t>(c);
    out[tableAt + i * entry + 1] = static_cast<std::uint8_t>(c >> 8);
    out[tableAt + i * entry + 2] = static_cast<std::uint8_t>(c >> 16);
  }
  std::copy(s.pixelData.begin(), s.pixelData.end(), out.begin() + static_cast<std::ptrdiff_t>(pixelsAt));
  return out;
}

// 32-bit BI_RGB data from BGRA words (0xAARRGGBB), given top row first, laid
// out bottom-up (positive height) or top-down (negative height).
inline BmpSpec Bmp32(std::int32_t width, const std::vector<std::uint32_t>& topFirst, bool topDown) {
  BmpSpec s;
  s.width = width;
  const auto rows = static_cast<std::int32_t>(topFirst.size()) / width;
  s.height = topDown ? -rows : rows;
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t source = topDown ? r : rows - 1 - r;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t w = topFirst[static_cast<std::size_t>(source * width + x)];
      for (int i = 0; i < 4; ++i) s.pixelData.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
  }
  return s;
}

}  // namespace wl::test
