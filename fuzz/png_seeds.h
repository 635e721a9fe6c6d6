#pragma once
// Small valid PNGs of every colour type, depth and interlacing; the PNG fuzz
// targets damage one of them with the input (and can make the chunk CRCs
// right again) so that the replay driver reaches the pixel pipeline.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/png_builder.h"

namespace wl::fuzz {

inline std::vector<std::vector<std::uint8_t>> PngSeeds() {
  struct Kind {
    std::uint8_t type, depth;
  };
  const Kind kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                        {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
  std::vector<std::vector<std::uint8_t>> seeds;
  std::uint8_t salt = 1;
  for (const Kind& k : kinds) {
    for (std::uint8_t interlace = 0; interlace < 2; ++interlace) {
      const std::uint32_t w = 5, h = 4;
      const int channels = k.type == 2 ? 3 : k.type == 4 ? 2 : k.type == 6 ? 4 : 1;
      const std::size_t rowBytes = (std::size_t{w} * channels * k.depth + 7) / 8;
      std::vector<std::uint8_t> rows;
      // Plenty of rows for either layout; the reader takes what it needs.
      for (std::uint32_t y = 0; y < 2 * h; ++y) {
        rows.push_back(static_cast<std::uint8_t>(y % 5));
        for (std::size_t i = 0; i < rowBytes; ++i) rows.push_back(static_cast<std::uint8_t>(salt * 37 + i * 11 + y));
      }
      test::PngBuilder b;
      b.Ihdr(w, h, k.depth, k.type, interlace);
      if (k.type == 3) b.Chunk("PLTE", std::vector<std::uint8_t>(3 * 6, salt));
      if (k.type == 3) b.Chunk("tRNS", std::vector<std::uint8_t>{0, 128, 255});
      if (k.type == 0) b.Chunk("tRNS", std::vector<std::uint8_t>{0, 1});
      if (k.type == 2) b.Chunk("tRNS", std::vector<std::uint8_t>{0, 1, 0, 2, 0, 3});
      b.Idat(rows).Iend();
      seeds.push_back(b.Bytes());
      ++salt;
    }
  }
  return seeds;
}

// Rewrites the CRC of every chunk that lies inside the data.
inline void FixChunkCrcs(std::vector<std::uint8_t>& png) {
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length =
        (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (length > png.size() - at - 12) return;
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4));
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

// The first byte picks a seed; the rest, in pairs (position, value),
// overwrite its bytes; an odd last byte cuts the file to that length modulo
// its size. With fixCrcs the damaged chunks get right CRCs again.
inline std::vector<std::uint8_t> DamagedPng(std::span<const std::uint8_t> input, bool fixCrcs) {
  static const std::vector<std::vector<std::uint8_t>> seeds = PngSeeds();
  if (input.empty()) return {};
  std::vector<std::uint8_t> bytes = seeds[input[0] % seeds.size()];
  std::size_t i = 1;
  for (; i + 1 < input.size(); i += 2) bytes[(input[i] * 7U + i) % bytes.size()] = input[i + 1];
  if (i < input.size()) bytes.resize(input[i] % (bytes.size() + 1));
  if (fixCrcs) FixChunkCrcs(bytes);
  return bytes;
}

}  // namespace wl::fuzz
