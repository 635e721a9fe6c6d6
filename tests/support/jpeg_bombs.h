#pragma once
// Small JPEG and run-length BMP files that describe very large pictures:
// progressive JPEGs whose coefficients need far more memory than their
// bytes, or whose scans each visit every block; baseline JPEGs and RLE BMPs
// wider or taller than the picture loader keeps; and RLE BMPs of a full page
// of runs at the pixel bound. Shared by the tests and the benchmarks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/bmp_builder.h"
#include "support/picture_bombs.h"

namespace wl::test {

enum class JpegColours {
  Grey,
  YCbCr,     // three components, the first one sampled as ProgressiveJpeg says
  Cmyk,      // four components, Adobe marker without colour transform
  Ycck,      // four components, Adobe marker with the YCCK transform
};

enum class JpegCoding { Huffman, Arithmetic };

struct ProgressiveJpeg {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  JpegColours colours = JpegColours::Grey;
  JpegCoding coding = JpegCoding::Huffman;
  bool dcScan = true;       // a first DC scan over every component
  std::uint32_t acScans = 0;  // AC scans over coefficients 1 to 63, one component each in turn
  // Sampling factors of the first component (horizontal x 16 + vertical),
  // the others being 1 x 1: 0x21 for 4:2:2 and 0x22 for 4:2:0 YCbCr.
  std::uint8_t firstSampling = 0x11;
};

namespace bombs {

inline std::uint32_t ComponentsOf(JpegColours colours) {
  switch (colours) {
    case JpegColours::Grey: return 1;
    case JpegColours::YCbCr: return 3;
    case JpegColours::Cmyk:
    case JpegColours::Ycck: return 4;
  }
  return 1;
}

inline std::uint64_t BlocksOf(std::uint32_t width, std::uint32_t height) {
  return std::uint64_t{(width + 7) / 8} * ((height + 7) / 8);
}

// SOI, the Adobe marker of four-component files and one quantisation table
// of ones.
inline std::vector<std::uint8_t> JpegStart(JpegColours colours) {
  std::vector<std::uint8_t> out{0xFF, 0xD8};
  if (colours == JpegColours::Cmyk || colours == JpegColours::Ycck) {
    out.insert(out.end(), {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0,
                           static_cast<std::uint8_t>(colours == JpegColours::Ycck ? 2 : 0)});
  }
  out.insert(out.end(), {0xFF, 0xDB});
  Put16BigEndian(out, 67);
  out.push_back(0);
  for (int i = 0; i < 64; ++i) out.push_back(1);
  return out;
}

// A frame header of the given type, every component on table 0 and every
// one but the first unsubsampled.
inline void JpegFrame(std::vector<std::uint8_t>& out, std::uint8_t type, std::uint32_t width, std::uint32_t height,
                      std::uint32_t components, std::uint8_t firstSampling = 0x11) {
  out.insert(out.end(), {0xFF, type});
  Put16BigEndian(out, 8 + 3 * components);
  out.push_back(8);
  Put16BigEndian(out, height);
  Put16BigEndian(out, width);
  out.push_back(static_cast<std::uint8_t>(components));
  for (std::uint32_t c = 1; c <= components; ++c) {
    out.insert(out.end(), {static_cast<std::uint8_t>(c), c == 1 ? firstSampling : std::uint8_t{0x11}, 0});
  }
}

// A scan header over components first .. first + count - 1 (ids from 1).
inline void JpegScanOf(std::vector<std::uint8_t>& out, std::uint32_t first, std::uint32_t count,
                       std::uint8_t start, std::uint8_t end) {
  out.insert(out.end(), {0xFF, 0xDA});
  Put16BigEndian(out, 6 + 2 * count);
  out.push_back(static_cast<std::uint8_t>(count));
  for (std::uint32_t c = first; c < first + count; ++c) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0x00});
  out.insert(out.end(), {start, end, 0x00});
}

}  // namespace bombs

// A progressive JPEG of flat blocks. With Huffman coding a DC scan takes one
// bit a block and an AC scan nothing but the longest end-of-band runs; with
// arithmetic coding the scans carry no data at all, which the decoder reads
// as zero bits. Either way every scan visits every block of its components.
inline std::vector<std::uint8_t> ProgressiveJpegFile(const ProgressiveJpeg& p) {
  using namespace bombs;
  const std::uint32_t components = ComponentsOf(p.colours);
  const bool arithmetic = p.coding == JpegCoding::Arithmetic;
  std::vector<std::uint8_t> out = JpegStart(p.colours);
  const std::uint8_t sampling = components == 1 ? std::uint8_t{0x11} : p.firstSampling;
  JpegFrame(out, arithmetic ? 0xCA : 0xC2, p.width, p.height, components, sampling);
  if (!arithmetic) {
    JpegOneSymbolTable(out, 0x00, 0x00);  // DC: difference category 0
    JpegOneSymbolTable(out, 0x10, 0xE0);  // AC: EOB14, a run of 2^14 + 14 bits
  }
  // The other components have a block for each MCU of the interleaved scan,
  // the first one as many as its sampling factors.
  const std::uint32_t across = sampling >> 4, down = sampling & 0x0F;
  const std::uint64_t mcus = BlocksOf((p.width + across - 1) / across, (p.height + down - 1) / down);
  const auto blocksOf = [&](std::uint32_t component) { return component == 1 ? BlocksOf(p.width, p.height) : mcus; };
  if (p.dcScan) {
    JpegScanOf(out, 1, components, 0, 0);
    JpegBits dc;
    const std::uint64_t bits = mcus * (across * down + components - 1);
    for (std::uint64_t b = 0; !arithmetic && b < bits; ++b) dc.Put(0, 1);
    dc.Finish(out);
  }
  constexpr std::uint32_t kLongestRun = 32767;
  for (std::uint32_t s = 0; s < p.acScans; ++s) {
    const std::uint32_t component = 1 + s % components;
    JpegScanOf(out, component, 1, 1, 63);
    JpegBits ac;
    for (std::uint64_t left = arithmetic ? 0 : blocksOf(component); left > 0;
         left -= std::min<std::uint64_t>(left, kLongestRun)) {
      ac.Put(0, 1);
      ac.Put(kLongestRun - (1u << 14), 14);
    }
    ac.Finish(out);
  }
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// A baseline grey JPEG of flat blocks: two bits a block.
inline std::vector<std::uint8_t> BaselineGreyJpeg(std::uint32_t width, std::uint32_t height) {
  using namespace bombs;
  std::vector<std::uint8_t> out = JpegStart(JpegColours::Grey);
  JpegFrame(out, 0xC0, width, height, 1);
  JpegOneSymbolTable(out, 0x00, 0x00);  // DC: difference category 0
  JpegOneSymbolTable(out, 0x10, 0x00);  // AC: end of block
  JpegScanOf(out, 1, 1, 0, 63);
  JpegBits data;
  for (std::uint64_t b = 0; b < BlocksOf(width, height); ++b) data.Put(0, 2);
  data.Finish(out);
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

// The 16 colours of the run-length bitmaps (0x00RRGGBB).
inline std::vector<std::uint32_t> RleBombPalette(std::size_t entries) {
  std::vector<std::uint32_t> palette(entries);
  for (std::size_t i = 0; i < entries; ++i) palette[i] = static_cast<std::uint32_t>(0x00102030u + 0x000F0B07u * i);
  return palette;
}

// An RLE8 (bitCount 8) or RLE4 (bitCount 4) bitmap whose every row is made
// of runs of 255 pixels (two colours alternating in RLE4), their colours
// changing from row to row, with an end of line after each row.
inline std::vector<std::uint8_t> RlePageBmp(std::int32_t width, std::int32_t height, std::uint16_t bitCount) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = bitCount;
  s.compression = bitCount == 8 ? 1 : 2;
  s.palette = RleBombPalette(std::size_t{1} << bitCount);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; x += 255) {
      const auto value = static_cast<std::uint8_t>(bitCount == 8 ? (x / 255 + y) % 256 : ((y % 16) << 4) | (x / 255) % 16);
      s.pixelData.insert(s.pixelData.end(), {static_cast<std::uint8_t>(std::min(255, width - x)), value});
    }
    s.pixelData.insert(s.pixelData.end(), {0, 0});
  }
  s.pixelData.insert(s.pixelData.end(), {0, 1});
  return BuildBmp(s);
}

// An RLE8 bitmap of one literal run of 3 pixels in its bottom row; then
// moves up 255 rows at a time as far as its height allows, enough of them to
// justify its size to the decoder, and an end of bitmap.
inline std::vector<std::uint8_t> RleSkipsBmp(std::int32_t width, std::int32_t height) {
  BmpSpec s;
  s.width = width;
  s.height = height;
  s.bitCount = 8;
  s.compression = 1;
  s.palette = RleBombPalette(256);
  const std::uint8_t run = static_cast<std::uint8_t>(std::min(width, 3));
  s.pixelData.insert(s.pixelData.end(), {run, 7, 0, 0});
  for (std::int64_t y = 1; y + 255 < height; y += 255) s.pixelData.insert(s.pixelData.end(), {0, 2, 0, 255});
  s.pixelData.insert(s.pixelData.end(), {0, 1});
  return BuildBmp(s);
}

// The files of the reported kinds, at their reported sizes.
namespace jpeg_bombs {

inline constexpr std::uint32_t kPage = 8192;  // 64 M pixels, the largest picture the loader makes
inline constexpr std::uint32_t kTall = 67108864;

inline std::vector<std::uint8_t> FourScans(JpegColours colours) {
  return ProgressiveJpegFile({kPage, kPage, colours, JpegCoding::Huffman, false, 4});
}
inline std::vector<std::uint8_t> YCbCr444() {
  return ProgressiveJpegFile({kPage, kPage, JpegColours::YCbCr, JpegCoding::Huffman, true, 9});
}
inline std::vector<std::uint8_t> GreyHundredScans() {
  return ProgressiveJpegFile({kPage, kPage, JpegColours::Grey, JpegCoding::Huffman, true, 99});
}
inline std::vector<std::uint8_t> Arithmetic(JpegColours colours) {
  return ProgressiveJpegFile({kPage, kPage, colours, JpegCoding::Arithmetic, true, 98});
}
inline std::vector<std::uint8_t> WideBaseline() { return BaselineGreyJpeg(65000, 1024); }
inline std::vector<std::uint8_t> TallRle8() { return RleSkipsBmp(1, static_cast<std::int32_t>(kTall)); }
inline std::vector<std::uint8_t> PageRle4() { return RlePageBmp(kPage, kPage, 4); }
inline std::vector<std::uint8_t> PageRle8() { return RlePageBmp(kPage, kPage, 8); }

}  // namespace jpeg_bombs

}  // namespace wl::test
