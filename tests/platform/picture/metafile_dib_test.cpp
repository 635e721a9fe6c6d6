// A record's bitmap decoded at a grid of its columns and rows holds exactly
// the pixels of the full decoding there, for every coding, both row orders
// and run-length data of every kind of step, also when a large grid is
// decoded a band of rows at a time.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/picture/metafile_dib.h"
#include "platform/picture/metafile_dib_sampler.h"
#include "support/metafile_records.h"

namespace wl::gdi {
namespace {

constexpr std::int32_t kWidth = 37;
constexpr std::int32_t kHeight = 23;

struct Coding {
  const char* name;
  std::uint16_t bitCount;
  std::uint32_t compression;  // 0 plain, 1 RLE8, 2 RLE4
  bool topDown;
};

void PrintTo(const Coding& c, std::ostream* out) { *out << c.name; }

// Run-length steps of every kind, at random: runs, literal runs (odd and
// even lengths), end of line, moves, and runs that pass the right edge.
std::vector<std::uint8_t> RandomRunLength(std::mt19937& random, bool four) {
  std::vector<std::uint8_t> bits;
  const auto byte = [&](int limit) { return static_cast<std::uint8_t>(random() % static_cast<unsigned>(limit)); };
  for (int step = 0; step < 300; ++step) {
    switch (random() % 5) {
      case 0:
      case 1: bits.insert(bits.end(), {static_cast<std::uint8_t>(1 + byte(20)), byte(256)}); break;
      case 2: {
        const std::uint8_t count = static_cast<std::uint8_t>(3 + byte(18));
        bits.insert(bits.end(), {0, count});
        const std::size_t bytes = four ? (count + 1u) / 2u : count;
        for (std::size_t i = 0; i < ((bytes + 1) & ~std::size_t{1}); ++i) bits.push_back(byte(256));
        break;
      }
      case 3: bits.insert(bits.end(), {0, 0}); break;
      default: bits.insert(bits.end(), {0, 2, byte(6), byte(2)}); break;
    }
  }
  bits.insert(bits.end(), {0, 1});
  return bits;
}

// Header and a table of random colours.
std::vector<std::uint8_t> Info(const Coding& c, std::uint32_t bitsSize, std::mt19937& random) {
  std::vector<std::uint8_t> info;
  const std::int32_t height = c.topDown ? -kHeight : kHeight;
  const std::uint32_t colours = c.bitCount <= 8 ? 1u << c.bitCount : 0;
  for (const std::uint32_t w : {40u, static_cast<std::uint32_t>(kWidth), static_cast<std::uint32_t>(height),
                                1u | (std::uint32_t{c.bitCount} << 16), c.compression, bitsSize, 0u, 0u, colours, 0u}) {
    test::Put32(info, w);
  }
  for (std::uint32_t i = 0; i < colours; ++i) test::Put32(info, random() & 0xFFFFFF);
  return info;
}

std::vector<std::int32_t> RandomSubset(std::mt19937& random, std::int32_t count) {
  std::vector<std::int32_t> subset;
  for (std::int32_t i = 0; i < count; ++i) {
    if (random() % 3 == 0) subset.push_back(i);
  }
  if (subset.empty()) subset.push_back(count - 1);
  return subset;
}

class MetafileDibGrid : public ::testing::TestWithParam<Coding> {};

TEST_P(MetafileDibGrid, KeepsThePixelsOfTheFullDecoding) {
  const Coding& c = GetParam();
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::uint8_t> bits;
    if (c.compression == 0) {
      const std::size_t stride = ((static_cast<std::size_t>(kWidth) * c.bitCount + 31) / 32) * 4;
      for (std::size_t i = 0; i < stride * kHeight; ++i) bits.push_back(static_cast<std::uint8_t>(random()));
    } else {
      bits = RandomRunLength(random, c.compression == 2);
    }
    const std::vector<std::uint8_t> info = Info(c, static_cast<std::uint32_t>(bits.size()), random);
    const MetafileDib dib(info, bits);
    ASSERT_FALSE(dib.IsNull());
    const QImage full = dib.Decode();
    ASSERT_EQ(full.size(), QSize(kWidth, kHeight));
    const std::vector<std::int32_t> columns = RandomSubset(random, kWidth);
    const std::vector<std::int32_t> rows = RandomSubset(random, kHeight);
    const QImage grid = dib.Decode(columns, rows);
    ASSERT_EQ(grid.size(), QSize(static_cast<int>(columns.size()), static_cast<int>(rows.size())));
    for (std::size_t j = 0; j < rows.size(); ++j) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        ASSERT_EQ(grid.pixel(static_cast<int>(i), static_cast<int>(j)), full.pixel(columns[i], rows[j]))
            << "round " << round << " at " << columns[i] << "," << rows[j];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Codings, MetafileDibGrid,
                         ::testing::Values(Coding{"rle8", 8, 1, false}, Coding{"rle4", 4, 2, false},
                                           Coding{"rle8_top_down", 8, 1, true}, Coding{"plain1", 1, 0, false},
                                           Coding{"plain4", 4, 0, true}, Coding{"plain8", 8, 0, false},
                                           Coding{"plain24", 24, 0, true}, Coding{"plain32", 32, 0, false}),
                         [](const ::testing::TestParamInfo<Coding>& info) { return std::string(info.param.name); });

// A run-length bitmap of 2048 x 1024 whose every row holds runs of random
// colours, sampled in full: the grid takes two bands, visited in any order.
TEST(MetafileDibSampler, BandsHoldThePixelsOfTheFullDecoding) {
  constexpr std::int32_t kWide = 2048, kTall = 1024;
  std::mt19937 random(11);
  std::vector<std::uint8_t> bits;
  for (std::int32_t y = 0; y < kTall; ++y) {
    for (int run = 0; run < 10; ++run) {
      bits.insert(bits.end(), {static_cast<std::uint8_t>(1 + random() % 255), static_cast<std::uint8_t>(random())});
    }
    bits.insert(bits.end(), {0, 0});
  }
  bits.insert(bits.end(), {0, 1});
  std::vector<std::uint8_t> info;
  for (const std::uint32_t w : {40u, static_cast<std::uint32_t>(kWide), static_cast<std::uint32_t>(kTall), 0x00080001u, 1u,
                                static_cast<std::uint32_t>(bits.size()), 0u, 0u, 256u, 0u}) {
    test::Put32(info, w);
  }
  for (std::uint32_t i = 0; i < 256; ++i) test::Put32(info, random() & 0xFFFFFF);
  const MetafileDib dib(info, bits);
  const QImage full = dib.Decode();
  ASSERT_EQ(full.size(), QSize(kWide, kTall));
  std::vector<std::int32_t> columns(kWide), rows(kTall);
  for (std::int32_t i = 0; i < kWide; ++i) columns[static_cast<std::size_t>(i)] = i;
  for (std::int32_t i = 0; i < kTall; ++i) rows[static_cast<std::size_t>(i)] = i;
  MetafileDibSampler sampler(dib, columns, rows);
  EXPECT_GT(MetafileDibSampler::Work(dib, kWide, kTall), kDecodedPixelWork * kWide * kTall);  // the bits are walked more than once
  for (const std::int32_t row : {0, 700, 3, kTall - 1, 511, 512}) {
    const QRgb* pixels = sampler.Row(row);
    ASSERT_NE(pixels, nullptr);
    for (std::int32_t x = 0; x < kWide; ++x) ASSERT_EQ(pixels[x], full.pixel(x, row)) << x << "," << row;
  }
}

}  // namespace
}  // namespace wl::gdi
