#pragma once
// Small valid BMPs of every layout the readers know; the BMP fuzz targets
// damage one of them with the input so that the random replay driver reaches
// deep into the decoders, not just the signature check.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "support/bmp_builder.h"

namespace wl::fuzz {

inline std::vector<std::vector<std::uint8_t>> BmpSeeds() {
  using test::BmpSpec;
  std::vector<BmpSpec> specs;
  const auto add = [&](std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
                       std::vector<std::uint8_t> data, std::vector<std::uint32_t> palette = {}) {
    BmpSpec s;
    s.width = w;
    s.height = h;
    s.bitCount = bits;
    s.compression = compression;
    s.pixelData = std::move(data);
    s.palette = std::move(palette);
    specs.push_back(s);
    return &specs.back();
  };
  add(3, 2, 1, 0, std::vector<std::uint8_t>(8, 0xA5), {0, 0xFFFFFF});
  add(3, 2, 4, 0, std::vector<std::uint8_t>(8, 0x12), {0, 0xFF, 0xFF00});
  add(3, -2, 8, 0, std::vector<std::uint8_t>(8, 1), {0, 0xFF0000});
  add(2, 2, 16, 0, std::vector<std::uint8_t>(8, 0x3C));
  add(2, 2, 24, 0, std::vector<std::uint8_t>(16, 0x77));
  add(2, 2, 32, 0, {1, 2, 3, 0x80, 4, 5, 6, 0xFF, 0, 0, 0, 0, 9, 9, 9, 9});
  add(2, 2, 32, 0, std::vector<std::uint8_t>(16, 0));
  add(2, 2, 16, 3, std::vector<std::uint8_t>(8, 0xE7))->masks = {0xF800, 0x07E0, 0x001F};
  add(2, 2, 32, 3, std::vector<std::uint8_t>(16, 0x5A))->masks = {0xFF0000, 0xFF00, 0xFF};
  add(4, 3, 8, 1, {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1}, {0, 0xFF, 0xFF00, 0xFF0000});
  add(5, 2, 4, 2, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, {0, 0xFF, 0xFF00, 0xFF0000});
  add(2, 1, 8, 0, {1, 0, 0, 0}, {0xFF, 0xFF00})->headerSize = 12;
  std::vector<std::vector<std::uint8_t>> seeds;
  for (const BmpSpec& s : specs) seeds.push_back(test::BuildBmp(s));
  return seeds;
}

// The first byte picks a seed; the rest, in pairs (position, value), overwrite
// its bytes; an odd last byte cuts the file to that length modulo its size.
inline std::vector<std::uint8_t> DamagedSeed(std::span<const std::uint8_t> input) {
  static const std::vector<std::vector<std::uint8_t>> seeds = BmpSeeds();
  if (input.empty()) return {};
  std::vector<std::uint8_t> bytes = seeds[input[0] % seeds.size()];
  std::size_t i = 1;
  for (; i + 1 < input.size(); i += 2) bytes[input[i] % bytes.size()] = input[i + 1];
  if (i < input.size()) bytes.resize(input[i] % (bytes.size() + 1));
  return bytes;
}

}  // namespace wl::fuzz
