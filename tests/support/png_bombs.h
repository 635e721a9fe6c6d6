#pragma once
// Hostile PNGs built in memory: headers that promise huge images, image
// data of zeros compressed about 1032 to 1, as an encoder can make them, and
// text chunks that inflate to megabytes; and legitimate images at the pixel
// bound. Shared by the reader's tests and the benchmarks.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "support/ico_builder.h"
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

// Chunks that carry a compressed payload besides the image: text in zTXt
// and iTXt, a colour profile in iCCP.
enum class CompressedChunk { Ztxt, Itxt, Iccp };

inline std::vector<std::uint8_t> CompressedChunkData(CompressedChunk kind, std::span<const std::uint8_t> stream) {
  std::vector<std::uint8_t> d;
  const std::string keyword = kind == CompressedChunk::Iccp ? "Profile" : "Comment";
  d.insert(d.end(), keyword.begin(), keyword.end());
  d.push_back(0);
  if (kind == CompressedChunk::Itxt) d.insert(d.end(), {1, 0, 0, 0});  // compressed; no language, no keyword
  else d.push_back(0);                                                 // compression method
  d.insert(d.end(), stream.begin(), stream.end());
  return d;
}

inline const char* ChunkType(CompressedChunk kind) {
  switch (kind) {
    case CompressedChunk::Ztxt: return "zTXt";
    case CompressedChunk::Itxt: return "iTXt";
    case CompressedChunk::Iccp: return "iCCP";
  }
  return "zTXt";
}

// The rows of a small RGBA image whose every pixel differs: filter byte 0.
inline std::vector<std::uint8_t> SmallRgbaRows(std::uint32_t side) {
  std::vector<std::uint8_t> rows;
  for (std::uint32_t y = 0; y < side; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < side; ++x) {
      rows.insert(rows.end(), {static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16),
                               static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x * y)});
    }
  }
  return rows;
}

// A side x side RGBA PNG with count chunks of the kind, each inflating to
// payloadBytes of text 'A' (the same zlib stream in each), before the image
// data or, as a file may place text, after them. An iCCP chunk is allowed
// only once, before the image data: the others repeat it.
inline std::vector<std::uint8_t> PngWithCompressedChunks(CompressedChunk kind, std::uint32_t count,
                                                         std::uint64_t payloadBytes, bool afterImageData = false,
                                                         std::uint32_t side = 16) {
  const std::vector<std::uint8_t> text(static_cast<std::size_t>(payloadBytes), 'A');
  const std::vector<std::uint8_t> data = CompressedChunkData(kind, ZlibCompress(text, 9));
  PngBuilder b;
  b.Ihdr(side, side, 8, 6);
  const std::uint32_t before = afterImageData ? 0 : count;
  for (std::uint32_t i = 0; i < before; ++i) b.Chunk(ChunkType(kind), data);
  b.Idat(SmallRgbaRows(side));
  for (std::uint32_t i = before; i < count; ++i) b.Chunk(ChunkType(kind), data);
  return b.Iend().Bytes();
}

// The same image without the extra chunks.
inline std::vector<std::uint8_t> SmallRgbaPng(std::uint32_t side = 16) {
  return PngBuilder().Ihdr(side, side, 8, 6).Idat(SmallRgbaRows(side)).Iend().Bytes();
}

// An icon file whose one entry is the PNG.
inline std::vector<std::uint8_t> IcoOfPng(std::vector<std::uint8_t> png, std::uint8_t side = 16) {
  return BuildIco({IcoEntrySpec{side, side, 32, std::move(png)}});
}

// A zlib stream of the rows that rowAt writes into its buffer (filter byte
// first) for row 0, 1, ... count - 1, deflated as they come.
inline std::vector<std::uint8_t> DeflateRows(std::uint64_t count, std::size_t rowBytes,
                                             const std::function<void(std::uint64_t, std::uint8_t*)>& rowAt) {
  z_stream z{};
  deflateInit(&z, 6);
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  // Rows go in in groups, so that narrow rows do not cost a call each.
  const std::uint64_t perGroup = std::max<std::uint64_t>(1, (std::size_t{1} << 16) / rowBytes);
  std::vector<std::uint8_t> group(static_cast<std::size_t>(perGroup) * rowBytes);
  for (std::uint64_t y = 0; y < count;) {
    const std::uint64_t n = std::min(perGroup, count - y);
    for (std::uint64_t i = 0; i < n; ++i) rowAt(y + i, group.data() + i * rowBytes);
    y += n;
    z.next_in = group.data();
    z.avail_in = static_cast<uInt>(n * rowBytes);
    const int flush = y == count ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      out.insert(out.end(), chunk.data(), z.next_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

// A PNG of the header's shape with the given zlib stream in IDAT chunks of
// at most 64 KB.
inline std::vector<std::uint8_t> PngOfStream(const BombShape& s, std::span<const std::uint8_t> stream) {
  PngBuilder b;
  b.Ihdr(s.width, s.height, s.depth, s.colourType, s.interlace);
  constexpr std::size_t kChunk = 65536;
  for (std::size_t at = 0; at < stream.size(); at += kChunk) {
    b.Chunk("IDAT", stream.subspan(at, std::min(kChunk, stream.size() - at)));
  }
  return b.Iend().Bytes();
}

// One row filtered with Paeth (filter byte 4 and n bytes into out), from
// the row's bytes and those of the row above (none for the first row).
inline void PaethFilterRow(const std::uint8_t* current, const std::uint8_t* above, std::size_t n, std::size_t bpp,
                           std::uint8_t* out) {
  out[0] = 4;
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? current[i - bpp] : 0;
    const int b = above != nullptr ? above[i] : 0;
    const int c = above != nullptr && i >= bpp ? above[i - bpp] : 0;
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
    out[i + 1] = static_cast<std::uint8_t>(current[i] - predicted);
  }
}

// The 16-bit samples of the gradient image below, channel c of pixel (x, y).
inline std::uint16_t Gradient16(std::uint32_t side, std::uint64_t x, std::uint64_t y, int c) {
  const std::uint64_t scale = 65535 / std::max<std::uint32_t>(side - 1, 1);
  switch (c) {
    case 0: return static_cast<std::uint16_t>(x * scale);
    case 1: return static_cast<std::uint16_t>(y * scale);
    case 2: return static_cast<std::uint16_t>(65535 - (x + y) * scale / 2);
    default: return static_cast<std::uint16_t>(65535 - y * scale / 4);
  }
}

// A legitimate-looking 16-bit RGBA image, side x side: smooth gradients in
// every channel with a soft alpha ramp, Paeth-filtered rows as an encoder
// would choose for them. About 2.5 MB for 8192 x 8192.
inline std::vector<std::uint8_t> PngGradient16(std::uint32_t side) {
  const std::size_t n = std::size_t{side} * 8;
  std::vector<std::uint8_t> above(n);
  std::vector<std::uint8_t> current(n);
  const std::vector<std::uint8_t> stream = DeflateRows(side, n + 1, [&](std::uint64_t y, std::uint8_t* out) {
    for (std::uint32_t x = 0; x < side; ++x) {
      for (int c = 0; c < 4; ++c) {
        const std::uint16_t v = Gradient16(side, x, y, c);
        current[std::size_t{x} * 8 + 2 * c] = static_cast<std::uint8_t>(v >> 8);
        current[std::size_t{x} * 8 + 2 * c + 1] = static_cast<std::uint8_t>(v);
      }
    }
    PaethFilterRow(current.data(), y == 0 ? nullptr : above.data(), n, 8, out);
    above.swap(current);
  });
  return PngOfStream({side, side, 16, 6}, stream);
}

// A one-pixel-wide grey image of height rows, plain or Adam7: a slow ramp
// from black to white, unfiltered.
inline std::vector<std::uint8_t> PngOneColumn(std::uint32_t height, bool interlaced) {
  const BombShape shape{1, height, 8, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)};
  const auto level = [height](std::uint64_t y) { return static_cast<std::uint8_t>(y * 256 / height); };
  if (!interlaced) {
    return PngOfStream(shape, DeflateRows(height, 2, [&](std::uint64_t y, std::uint8_t* out) {
                         out[0] = 0;
                         out[1] = level(y);
                       }));
  }
  // Width 1: only passes 1, 3, 5 and 7 have a column; rows of each in order.
  constexpr std::array<std::uint32_t, 4> kRowStart{0, 4, 2, 1};
  constexpr std::array<std::uint32_t, 4> kRowStep{8, 8, 4, 2};
  std::array<std::uint64_t, 4> rows{};
  for (std::size_t p = 0; p < rows.size(); ++p) rows[p] = (height - kRowStart[p] + kRowStep[p] - 1) / kRowStep[p];
  const std::uint64_t total = rows[0] + rows[1] + rows[2] + rows[3];
  return PngOfStream(shape, DeflateRows(total, 2, [&](std::uint64_t i, std::uint8_t* out) {
                       std::size_t p = 0;
                       for (; i >= rows[p]; ++p) i -= rows[p];
                       out[0] = 0;
                       out[1] = level(kRowStart[p] + i * kRowStep[p]);
                     }));
}

// The kinds the reader must get through within bounded memory and time.
inline constexpr BombShape kPixelBomb{23170, 23170, 1, 0};    // 536M pixels of 1 bit, about 65 KB
inline constexpr BombShape kZerosBomb{16384, 16384, 8, 6};    // 1 GiB of zeros, about 1 MB
inline constexpr BombShape kLargestZeros{8192, 8192, 8, 6};   // 64M pixels, the most allowed
inline constexpr BombShape kJustTooMany{8193, 8192, 1, 0};    // one column over the bound
inline constexpr std::uint32_t kTallest = 64 * 1024 * 1024;   // one column of 64M pixels
// Text chunks of almost the most libpng inflates by default (8,000,000 bytes).
inline constexpr std::uint64_t kLargeText = 7'900'000;

}  // namespace wl::test
