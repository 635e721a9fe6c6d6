// The axis map of a stretch: what it counts before listing the source
// indices is what it lists, every index it lists lies in the source, and
// renaming them by their places keeps each destination's run of sources.
// And the runs a shrink combines, seen through StretchBlt in WHITEONBLACK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/stretch_map.h"

namespace wl::gdi {
namespace {

TEST(AxisMap, CountsListsAndRenamesTheSourcesItTakes) {
  std::mt19937 random(7);
  const auto draw = [&](int lo, int hi) { return lo + static_cast<int>(random() % static_cast<unsigned>(hi - lo + 1)); };
  for (int round = 0; round < 2000; ++round) {
    const std::int64_t source = draw(1, 40), dest = draw(1, 40);
    const bool mirrored = random() % 2 != 0;
    const auto kernel = static_cast<StretchKernel>(draw(0, 3));
    const auto direction = random() % 2 != 0 ? StretchAxis::Direction::Vertical : StretchAxis::Direction::Horizontal;
    const std::int64_t destStart = draw(-20, 20), sourceStart = draw(-30, 30), sourceLimit = draw(1, 30);
    const std::int64_t windowBegin = draw(-5, 10), windowEnd = windowBegin + draw(0, 40);
    AxisMap map(StretchAxis(source, dest, mirrored, direction), kernel, destStart, dest, windowBegin, windowEnd,
                sourceStart, sourceLimit);
    const std::vector<std::int32_t> sources = map.Sources();
    ASSERT_EQ(map.SourceCount(), static_cast<std::int64_t>(sources.size()));
    ASSERT_TRUE(std::is_sorted(sources.begin(), sources.end()));
    ASSERT_TRUE(std::all_of(sources.begin(), sources.end(), [&](std::int32_t s) { return s >= 0 && s < sourceLimit; }));
    if (!map.Empty()) {
      ASSERT_TRUE(map.Has(0) && map.Has(map.Size() - 1)) << "ends that take nothing are left out";
      ASSERT_GE(map.Begin(), std::max(destStart, windowBegin));
      ASSERT_LE(map.Begin() + static_cast<std::int64_t>(map.Size()), std::min(destStart + dest, windowEnd));
    }
    AxisMap places = map;
    places.ToPlaces(sources);
    for (std::size_t i = 0; i < map.Size(); ++i) {
      ASSERT_EQ(places.Has(i), map.Has(i));
      for (std::int32_t k = 0; map.Has(i) && map.First(i) + k < map.Last(i); ++k) {
        ASSERT_EQ(sources[static_cast<std::size_t>(places.First(i) + k)], map.First(i) + k);
      }
    }
  }
}

// Each source column (or row) sets a bit of its own, so a WHITEONBLACK
// shrink shows which source pixels each destination pixel ORs together: the
// source splits where the destination's edges fall, rounded, counted from
// the right across and from the top down (8 onto 5: 2, 1, 2, 1, 2 on both
// axes; 8 onto 3: 3, 2, 3).
TEST(StretchBlt, ShrinksCombineTheRunsBetweenRoundedEdges) {
  struct Case {
    std::int32_t to;
    std::vector<std::uint32_t> across, down;
  };
  for (const Case& c : {Case{5, {0x03, 0x04, 0x18, 0x20, 0xC0}, {0x03, 0x04, 0x18, 0x20, 0xC0}},
                        Case{3, {0x07, 0x18, 0xE0}, {0x07, 0x18, 0xE0}}}) {
    for (const bool vertical : {false, true}) {
      testing::TestSurface source(8, 8);
      for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x) source.bitmap->SetPixelWord(x, y, 1u << (vertical ? y : x));
      testing::TestSurface target(8, 8, true, 0);
      SetStretchBltMode(target.Dc(), StretchMode::WhiteOnBlack);
      ASSERT_TRUE(StretchBlt(target.Dc(), 0, 0, vertical ? 8 : c.to, vertical ? c.to : 8, source.Dc(), 0, 0, 8, 8,
                             RasterOp::SrcCopy));
      const std::vector<std::uint32_t>& want = vertical ? c.down : c.across;
      for (std::int32_t i = 0; i < c.to; ++i) {
        EXPECT_EQ(target.At(vertical ? 0 : i, vertical ? i : 0), want[static_cast<std::size_t>(i)])
            << "8 onto " << c.to << (vertical ? " down, row " : " across, column ") << i;
      }
    }
  }
}

}  // namespace
}  // namespace wl::gdi
