#pragma once
// Small metafiles whose bitmap records ask the player to visit a great many
// pixels: SETDIBITSTODEVICE records over a large page whose source lies far
// outside its bitmap (no pixel to copy), and stretches of a run-length
// bitmap of 16 M pixels onto a small page in COLORONCOLOR mode, which
// samples one source pixel a target pixel. Shared by the tests and the
// benchmarks. Every metafile ends with the mark of picture_bombs.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/metafile_records.h"
#include "support/object_bombs.h"
#include "support/picture_bombs.h"

namespace wl::test {

enum class BlitBomb {
  EmfSourceOutside,       // SETDIBITSTODEVICE of a 32 x 32 bitmap from (2^30, 2^30), the page's size
  EmfStretchRle8Sampled,  // STRETCHDIBITS of one RLE8 bitmap over the page, after SETSTRETCHBLTMODE COLORONCOLOR
};

inline std::string_view BlitBombName(BlitBomb kind) {
  constexpr std::array<std::string_view, 2> kNames{"emf-source-outside", "emf-stretch-rle8-sampled"};
  return kNames[static_cast<std::size_t>(kind)];
}

// Where the source of the outside bomb begins, in both directions.
inline constexpr std::uint32_t kFarSource = std::uint32_t{1} << 30;

namespace bombs {

// SETDIBITSTODEVICE of a 32 x 32 24-bit bitmap of kBitmapColour onto the
// page from (0, 0), its source of page x page at (x, y).
inline void EmfSetDibitsToDevice(std::vector<std::uint8_t>& out, std::uint32_t page, std::uint32_t x, std::uint32_t y) {
  constexpr std::uint32_t kEdge = 32;
  constexpr std::uint32_t kHeader = 76;
  constexpr std::uint32_t kInfo = 40;
  constexpr std::uint32_t kBits = kEdge * kEdge * 3;
  Put32(out, 80);
  Put32(out, kHeader + kInfo + kBits);
  // bounds, destination, source corner and size, bitmap at 76 and 116, colours, first scan, scans
  for (const std::uint32_t w : {0u, 0u, page, page, 0u, 0u, x, y, page, page, kHeader, kInfo, kHeader + kInfo, kBits, 0u, 0u,
                                kEdge}) {
    Put32(out, w);
  }
  for (const std::uint32_t w : {kInfo, kEdge, kEdge, 0x00180001u, 0u, kBits, 0u, 0u, 0u, 0u}) Put32(out, w);
  for (std::uint32_t i = 0; i < kEdge * kEdge; ++i) {
    out.insert(out.end(), {static_cast<std::uint8_t>(kBitmapColour >> 16), static_cast<std::uint8_t>(kBitmapColour >> 8),
                           static_cast<std::uint8_t>(kBitmapColour)});
  }
}

}  // namespace bombs

// count records of the kind on a page of pixels x pixels; the stretches
// take a bitmap of edge x edge.
inline std::vector<std::uint8_t> BlitBombFile(BlitBomb kind, std::uint32_t pixels, std::uint32_t edge,
                                              std::uint32_t count) {
  using namespace bombs;
  const std::uint32_t page = HimetricFor(pixels) / 100 * kDevicePixelsPerMm + 1;
  switch (kind) {
    case BlitBomb::EmfSourceOutside:
      return Emf(pixels, 0, [&](std::vector<std::uint8_t>& out) {
        for (std::uint32_t i = 0; i < count; ++i) EmfSetDibitsToDevice(out, page, kFarSource, kFarSource);
      });
    case BlitBomb::EmfStretchRle8Sampled:
      return Emf(pixels, 0, [&](std::vector<std::uint8_t>& out) {
        EmfRecord(out, 21, {3});  // SETSTRETCHBLTMODE COLORONCOLOR
        const auto bitsSize = static_cast<std::uint32_t>(RunLengthBits(edge, false).size());
        for (std::uint32_t i = 0; i < count; ++i) {
          // STRETCHDIBITS: bounds, destination, source, bitmap at 80 and 128, SRCCOPY, destination size
          EmfBitmapRecord(out, 81, {0, 0, page, page, 0, 0, 0, 0, edge, edge, 80, 48, 128, bitsSize, 0, 0x00CC0020, page,
                                    page}, edge, false);
        }
      });
  }
  return {};
}

}  // namespace wl::test
