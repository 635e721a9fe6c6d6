#pragma once
// Hostile PNGs built in memory: headers that promise huge images, and image
// data of zeros compressed about 1032 to 1, as an encoder can make them.
// Shared by the reader's tests and the benchmarks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/png_builder.h"

namespace wl::test {

// The expected inflated size of a PNG image: the filtered scan lines of all
// passes, each with its filter byte.
inline std::uint64_t PngDataSize(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel,
                                 bool interlaced) {
  const auto lines = [&](std::uint64_t columns, std::uint64_t rows) {
    return columns == 0 || rows == 0 ? 0 : rows * ((columns * bitsPerPixel + 7) / 8 + 1);
  };
  if (!interlaced) return lines(width, height);
  constexpr std::array<std::uint32_t, 7> kRowStart{0, 0, 4, 0, 2, 0, 1};
  constexpr std::array<std::uint32_t, 7> kColStart{0, 4, 0, 2, 0, 1, 0};
  constexpr std::array<std::uint32_t, 7> kRowStep{8, 8, 8, 4, 4, 2, 2};
  constexpr std::array<std::uint32_t, 7> kColStep{8, 8, 4, 4, 2, 2, 1};
  std::uint64_t total = 0;
  for (std::size_t p = 0; p < 7; ++p) {
    const std::uint64_t columns = width > kColStart[p] ? (width - kColStart[p] + kColStep[p] - 1) / kColStep[p] : 0;
    const std::uint64_t rows = height > kRowStart[p] ? (height - kRowStart[p] + kRowStep[p] - 1) / kRowStep[p] : 0;
    total += lines(columns, rows);
  }
  return total;
}

// A zlib stream of size zero bytes (size at least 1): one dynamic block whose
// length code 258 and distance code 1 take one bit each, so that every 258
// bytes cost two bits. The check value is right.
inline std::vector<std::uint8_t> ZlibZeros(std::uint64_t size) {
  BitWriter w;
  w.BlockHeader(true, 2);
  w.Bits(286 - 257, 5);  // literal/length codes up to 285
  w.Bits(2 - 1, 5);      // two distance codes
  w.Bits(18 - 4, 4);     // code-length code lengths up to the one of symbol 1
  // In their stream order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1:
  // symbol 18 (a run of zeros) one bit, symbols 1 and 2 two bits.
  constexpr std::array<std::uint8_t, 18> kCodeLengthLengths{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
  for (std::uint8_t l : kCodeLengthLengths) w.Bits(l, 3);
  const auto zeros = [&w](std::uint32_t n) {  // symbol 18: 11 + 7 bits
    w.Code(0, 1);
    w.Bits(n - 11, 7);
  };
  const auto length = [&w](std::uint32_t l) { w.Code(l == 1 ? 2 : 3, 2); };
  // Literal 0 and end of block two bits, length symbol 285 one bit; the
  // distance codes 0 and 1 one bit each.
  length(2);     // literal 0
  zeros(138);    // 1 to 138
  zeros(117);    // 139 to 255
  length(2);     // 256, end of block
  zeros(28);     // 257 to 284
  length(1);     // 285, length 258
  length(1);     // distance code 0
  length(1);     // distance code 1
  // Canonical codes: 285 is 0, literal 0 is 10, end of block 11; distance 1 is 0.
  w.Code(2, 2);
  std::uint64_t left = size - 1;
  for (; left >= 258; left -= 258) w.Code(0, 2);
  for (; left > 0; --left) w.Code(2, 2);
  w.Code(3, 2);
  std::vector<std::uint8_t> out = w.ZlibStream(false);
  // Adler-32 of zeros: a stays 1, b adds 1 per byte.
  const auto adler = static_cast<std::uint32_t>((size % 65521) << 16 | 1);
  PutBig32(out, adler);
  return out;
}

struct BombShape {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t depth;
  std::uint8_t colourType;
  std::uint8_t interlace = 0;
};

inline std::uint32_t BitsPerPixel(const BombShape& s) {
  constexpr std::array<std::uint32_t, 7> kSamples{1, 0, 3, 1, 2, 0, 4};
  return s.depth * kSamples[s.colourType];
}

// A well-formed PNG of the shape whose image data are all zeros, in IDAT
// chunks of at most 64 KB.
inline std::vector<std::uint8_t> PngZerosBomb(const BombShape& s) {
  const std::vector<std::uint8_t> data =
      ZlibZeros(PngDataSize(s.width, s.height, BitsPerPixel(s), s.interlace != 0));
  PngBuilder b;
  b.Ihdr(s.width, s.height, s.depth, s.colourType, s.interlace);
  constexpr std::size_t kChunk = 65536;
  for (std::size_t at = 0; at < data.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, data.size() - at);
    b.Chunk("IDAT", std::span<const std::uint8_t>(data.data() + at, n));
  }
  return b.Iend().Bytes();
}

// The bytes without their last one: the end chunk no longer fits.
inline std::vector<std::uint8_t> CutByOneByte(std::vector<std::uint8_t> bytes) {
  bytes.pop_back();
  return bytes;
}

// A complete PNG of width x width grey pixels of depth 8 whose image data
// hold the first row only (filter 0, every sample 255): a valid stream that
// ends early.
inline std::vector<std::uint8_t> PngFirstRowOnly(std::uint32_t width) {
  std::vector<std::uint8_t> row(std::size_t{width} + 1, 255);
  row[0] = 0;
  return PngBuilder().Ihdr(width, width, 8, 0).Idat(row).Iend().Bytes();
}

// The kinds the reader must get through within bounded memory and time.
inline constexpr BombShape kPixelBomb{23170, 23170, 1, 0};    // 536M pixels of 1 bit, about 65 KB
inline constexpr BombShape kZerosBomb{16384, 16384, 8, 6};    // 1 GiB of zeros, about 1 MB
inline constexpr BombShape kLargestZeros{8192, 8192, 8, 6};   // 64M pixels, the most allowed
inline constexpr BombShape kJustTooMany{8193, 8192, 1, 0};    // one column over the bound

}  // namespace wl::test
