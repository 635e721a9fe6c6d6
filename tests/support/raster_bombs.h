#pragma once
// Legitimate raster images at the pixel bound whose decoding is long for
// their file size: low-depth Adam7 PNGs and very wide GIFs with real LZW
// data. Each is drawn from a sample function, so that a small variant can be
// checked pixel by pixel. Shared by the readers' tests and the benchmarks.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "support/gif_builder.h"
#include "support/png_bombs.h"

namespace wl::test {

// The sample of pixel (x, y) in a picture of 2^depth levels: bands in x
// and y crossed with a coarse checker, so that every Adam7 pass and every
// level is used and the data still compress as a drawing's do.
inline std::uint8_t RasterSample(std::uint64_t x, std::uint64_t y, std::uint8_t depth) {
  const std::uint64_t v = x / 24 + y / 40 + ((x / 96) ^ (y / 160));
  return static_cast<std::uint8_t>(v & ((1U << depth) - 1));
}

// The colour 0x00RRGGBB of level i in the palettes of the images below.
inline std::uint32_t RasterColour(std::uint32_t i) {
  return ((i * 0x47U + 0x10U) & 0xFFU) << 16 | ((i * 0x8BU + 0x60U) & 0xFFU) << 8 | ((i * 0x2DU + 0xC0U) & 0xFFU);
}

// The alpha that the tRNS chunk of the PNGs below gives level i when level
// transparent is transparent (none when negative): 0 for that level, half for
// the one before it on a palette.
inline std::uint8_t RasterAlpha(int i, int transparent, std::uint8_t colourType) {
  if (i == transparent) return 0;
  return colourType == 3 && i + 1 == transparent ? 0x80 : 0xFF;
}

// An Adam7 PNG of side x side pixels of depth 1, 2, 4 or 8, grey (colour
// type 0) or with a palette of 2^depth RasterColour entries (type 3), every
// row unfiltered as encoders store low-depth rows, with a tRNS chunk for
// RasterAlpha when transparent is a level. About 0.1 MB at 8192^2 and depth 2.
inline std::vector<std::uint8_t> PngLowDepthAdam7(std::uint32_t side, std::uint8_t depth, std::uint8_t colourType,
                                                  int transparent = -1) {
  constexpr std::array<std::uint32_t, 7> kRowStart{0, 0, 4, 0, 2, 0, 1};
  constexpr std::array<std::uint32_t, 7> kColStart{0, 4, 0, 2, 0, 1, 0};
  constexpr std::array<std::uint32_t, 7> kRowStep{8, 8, 8, 4, 4, 2, 2};
  constexpr std::array<std::uint32_t, 7> kColStep{8, 8, 4, 4, 2, 2, 1};
  z_stream z{};
  deflateInit(&z, 6);
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> chunk(std::size_t{1} << 16);
  std::vector<std::uint8_t> row;
  const auto feed = [&](int flush) {
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      stream.insert(stream.end(), chunk.data(), z.next_out);
    } while (z.avail_out == 0);
  };
  for (std::size_t p = 0; p < 7; ++p) {
    if (side <= kColStart[p] || side <= kRowStart[p]) continue;
    const std::uint64_t columns = (side - kColStart[p] + kColStep[p] - 1) / kColStep[p];
    row.assign((columns * depth + 7) / 8 + 1, 0);
    for (std::uint64_t y = kRowStart[p]; y < side; y += kRowStep[p]) {
      std::fill(row.begin(), row.end(), std::uint8_t{0});
      for (std::uint64_t c = 0; c < columns; ++c) {
        const std::uint64_t bit = c * depth;
        const unsigned sample = RasterSample(kColStart[p] + c * kColStep[p], y, depth);
        row[1 + bit / 8] = static_cast<std::uint8_t>(row[1 + bit / 8] | sample << (8 - depth - bit % 8));
      }
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
      feed(Z_NO_FLUSH);
    }
  }
  feed(Z_FINISH);
  deflateEnd(&z);
  PngBuilder b;
  b.Ihdr(side, side, depth, colourType, 1);
  if (colourType == 3) {
    std::vector<std::uint8_t> palette;
    for (std::uint32_t i = 0; i < (1U << depth); ++i) {
      const std::uint32_t c = RasterColour(i);
      palette.insert(palette.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                     static_cast<std::uint8_t>(c)});
    }
    b.Chunk("PLTE", palette);
  }
  if (transparent >= 0) {
    std::vector<std::uint8_t> trns;
    if (colourType == 3) {
      for (int i = 0; i <= transparent; ++i) trns.push_back(RasterAlpha(i, transparent, colourType));
    } else {
      trns = {0, static_cast<std::uint8_t>(transparent)};
    }
    b.Chunk("tRNS", trns);
  }
  constexpr std::size_t kChunk = 65536;
  for (std::size_t at = 0; at < stream.size(); at += kChunk) {
    b.Chunk("IDAT", std::span<const std::uint8_t>(stream.data() + at, std::min(kChunk, stream.size() - at)));
  }
  return b.Iend().Bytes();
}

// LZW codes of a GIF image, packed least significant bit first into
// sub-blocks: a dictionary of strings as an encoder keeps it, cleared when
// its 4096 codes are used up.
class GifLzwWriter {
 public:
  explicit GifLzwWriter(int minimumCodeSize)
      : minimum_(minimumCodeSize), clear_(1U << minimumCodeSize), next_(std::size_t{4096} << 8) {
    Reset();
    Emit(clear_);
  }
  void Add(std::uint8_t index) {
    if (prefix_ < 0) {
      prefix_ = index;
      return;
    }
    const std::size_t key = static_cast<std::size_t>(prefix_) << 8 | index;
    if (next_[key] != 0) {
      prefix_ = next_[key];
      return;
    }
    Emit(static_cast<std::uint32_t>(prefix_));
    next_[key] = static_cast<std::uint16_t>(++last_);
    if (last_ >= (1U << width_) && width_ < 12) ++width_;
    if (last_ == 4095) {
      Emit(clear_);
      Reset();
    }
    prefix_ = index;
  }
  // The codes so far, the end code and the block terminator.
  void Finish(std::vector<std::uint8_t>& out) {
    if (prefix_ >= 0) Emit(static_cast<std::uint32_t>(prefix_));
    Emit(clear_ + 1);
    if (bits_ > 0) data_.push_back(static_cast<std::uint8_t>(buffer_));
    out.push_back(static_cast<std::uint8_t>(minimum_));
    for (std::size_t at = 0; at < data_.size(); at += 255) {
      const std::size_t n = std::min<std::size_t>(255, data_.size() - at);
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), data_.begin() + static_cast<std::ptrdiff_t>(at),
                 data_.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    out.push_back(0);
  }

 private:
  void Reset() {
    std::fill(next_.begin(), next_.end(), std::uint16_t{0});
    width_ = minimum_ + 1;
    last_ = clear_ + 1;
  }
  void Emit(std::uint32_t code) {
    buffer_ |= std::uint64_t{code} << bits_;
    bits_ += width_;
    for (; bits_ >= 8; bits_ -= 8, buffer_ >>= 8) data_.push_back(static_cast<std::uint8_t>(buffer_));
  }
  int minimum_;
  std::uint32_t clear_;
  std::vector<std::uint16_t> next_;  // (code << 8 | index) -> code of the longer string, 0 for none
  std::vector<std::uint8_t> data_;
  std::uint64_t buffer_ = 0;
  int bits_ = 0;
  int width_ = 0;
  std::uint32_t last_ = 0;
  std::int64_t prefix_ = -1;
};

// A GIF of width x height pixels of 2^depth RasterColour levels, depth 1 to
// 8, from RasterSample at a quarter of the width: one image, global table, real LZW data, interlaced
// rows when asked, level transparent (none when negative). About 1.5 MB for
// 65,535 x 1,024 at depth 4.
inline std::vector<std::uint8_t> GifRaster(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                           bool interlaced = false, int transparent = -1) {
  std::vector<std::uint32_t> colours;
  for (std::uint32_t i = 0; i < (1U << depth); ++i) colours.push_back(RasterColour(i));
  std::vector<std::uint8_t> out = GifHeader(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                            colours, depth - 1);
  if (transparent >= 0) AppendGraphicControl(out, true, static_cast<std::uint8_t>(transparent));
  out.push_back(0x2C);
  AppendU16(out, 0);
  AppendU16(out, 0);
  AppendU16(out, width);
  AppendU16(out, height);
  out.push_back(interlaced ? 0x40 : 0);
  GifLzwWriter lzw(std::max<int>(2, depth));
  const auto addRow = [&](std::uint32_t y) {
    for (std::uint32_t x = 0; x < width; ++x) lzw.Add(RasterSample(x / 4, y, depth));
  };
  if (interlaced) {
    constexpr std::array<std::uint32_t, 4> kStart{0, 4, 2, 1};
    constexpr std::array<std::uint32_t, 4> kStep{8, 8, 4, 2};
    for (std::size_t pass = 0; pass < kStart.size(); ++pass) {
      for (std::uint32_t y = kStart[pass]; y < height; y += kStep[pass]) addRow(y);
    }
  } else {
    for (std::uint32_t y = 0; y < height; ++y) addRow(y);
  }
  lzw.Finish(out);
  out.push_back(0x3B);
  return out;
}

}  // namespace wl::test
