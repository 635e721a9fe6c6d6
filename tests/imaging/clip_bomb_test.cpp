// Metafiles whose clipping and region records ask for a great deal of region
// work, through the load front end: a clip or region past the limits ends the
// playback and keeps what was drawn, the others play in full, and small files
// of the same build paint exactly the pixels of their clip. The same for
// clips kept across saved states and region fills with a pattern brush.
#include <algorithm>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "support/clip_bombs.h"
#include "support/clip_stack_bombs.h"
#include "support/loaded_image.h"

namespace wl::imaging {
namespace {

using test::ClipBomb;
using test::ClipBombShape;

// How much of the file the loader is given.
enum class Ending { Whole, LastByteMissing, SecondHalfMissing };

struct ClipBombCase {
  ClipBombShape shape;
  Ending ending;
  bool loads;
  bool marked;  // the playback reached the last record: its mark shows
};

void PrintTo(const ClipBombCase& c, std::ostream* out) {
  *out << test::ClipBombName(c.shape.kind) << " x" << c.shape.count << " at " << c.shape.pixels;
}

// 0xAARRGGBB of the picture at x, y from the top left.
std::uint32_t PictureArgb(const test::LoadedImage& image, std::uint32_t x, std::uint32_t y) {
  const auto [b, g, r, a] = test::PixelAt(image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// A colour of the records (0x00BBGGRR) as an opaque picture pixel.
std::uint32_t OpaqueArgb(std::uint32_t colour) {
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

test::LoadedImage LoadBytes(std::vector<std::uint8_t> bytes, Ending ending) {
  if (ending == Ending::LastByteMissing) bytes.pop_back();
  if (ending == Ending::SecondHalfMissing) bytes.resize(bytes.size() / 2);
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  return test::Capture(loaded, image);
}

test::LoadedImage Load(const ClipBombShape& shape, Ending ending) { return LoadBytes(test::ClipBombFile(shape), ending); }

class ClipBombTest : public ::testing::TestWithParam<ClipBombCase> {};

TEST_P(ClipBombTest, PlaysInFullOrStopsAtTheBudget) {
  const ClipBombCase& c = GetParam();
  const test::LoadedImage image = Load(c.shape, c.ending);
  ASSERT_EQ(image.result, c.loads);
  if (!c.loads) return;
  ASSERT_EQ(image.width, static_cast<std::int32_t>(c.shape.pixels));
  const std::uint32_t mark = PictureArgb(image, 2, 2);
  EXPECT_EQ(mark == OpaqueArgb(test::kMarkColour), c.marked) << std::hex << mark;
}

// Loads in full with the mark shown, stopped before it, or refused.
constexpr bool kLoads = true, kMarked = true;

// A test name from a generator's name and how the file ends.
std::string CaseName(std::string name, Ending ending = Ending::Whole) {
  if (ending == Ending::LastByteMissing) name += "_less_one_byte";
  if (ending == Ending::SecondHalfMissing) name += "_half";
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}
ClipBombCase Complete(ClipBomb kind, std::uint32_t pixels, std::uint32_t count, std::uint32_t fills,
                      Ending ending = Ending::Whole) {
  return ClipBombCase{{kind, pixels, count, fills}, ending, kLoads, kMarked};
}
ClipBombCase Stopped(ClipBomb kind, std::uint32_t pixels, std::uint32_t count, Ending ending = Ending::Whole) {
  return ClipBombCase{{kind, pixels, count, 1}, ending, kLoads, !kMarked};
}
ClipBombCase Refused(ClipBomb kind, std::uint32_t pixels, std::uint32_t count, std::uint32_t fills, Ending ending) {
  return ClipBombCase{{kind, pixels, count, fills}, ending, !kLoads, !kMarked};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClipBombTest,
    ::testing::Values(
        // Clips of more spans than a region may have end the playback.
        Stopped(ClipBomb::EmfXorStrips, 2048, 680),
        Stopped(ClipBomb::EmfNestedHoles, 2048, 1000),
        Stopped(ClipBomb::WmfNestedHoles, 2048, 1000),
        // Regions of many rectangles in no order, a clip path of many
        // triangles and fills through a clip of many columns play in full.
        Complete(ClipBomb::EmfClipRegion, 96, 50000, 1),
        Complete(ClipBomb::EmfFillRegion, 96, 50000, 0),
        Complete(ClipBomb::EmfClipPath, 256, 3501, 1),
        Complete(ClipBomb::EmfExcludedColumns, 2048, 680, 10),
        Complete(ClipBomb::WmfExcludedColumns, 2048, 680, 10),
        // Truncated: an enhanced metafile without its end is refused, a
        // Windows metafile plays the records that are whole.
        Refused(ClipBomb::EmfXorStrips, 2048, 680, 1, Ending::SecondHalfMissing),
        Refused(ClipBomb::EmfNestedHoles, 2048, 1000, 1, Ending::LastByteMissing),
        Refused(ClipBomb::EmfClipRegion, 96, 50000, 1, Ending::SecondHalfMissing),
        Refused(ClipBomb::EmfFillRegion, 96, 50000, 0, Ending::SecondHalfMissing),
        Refused(ClipBomb::EmfClipPath, 256, 3501, 1, Ending::SecondHalfMissing),
        Stopped(ClipBomb::WmfNestedHoles, 2048, 1000, Ending::LastByteMissing),
        Complete(ClipBomb::WmfExcludedColumns, 2048, 680, 10, Ending::LastByteMissing),
        Refused(ClipBomb::WmfExcludedColumns, 2048, 680, 10, Ending::SecondHalfMissing)),
    [](const ::testing::TestParamInfo<ClipBombCase>& info) {
      const ClipBombShape& s = info.param.shape;
      return CaseName(std::string(test::ClipBombName(s.kind)) + "_" + std::to_string(s.count) + "_fills_" +
                          std::to_string(s.fills),
                      info.param.ending);
    });

// Small files of each kind: every pixel below the mark is the brush's where
// the clip (or the filled region) holds it and unpainted elsewhere.
struct SmallCase {
  ClipBombShape shape;
  std::function<bool(std::uint32_t x, std::uint32_t y)> inside;
};

void PrintTo(const SmallCase& c, std::ostream* out) { PrintTo(ClipBombCase{c.shape, Ending::Whole, kLoads, kMarked}, out); }

bool InBoxes(const std::vector<test::clip_bombs::Box>& boxes, std::uint32_t x, std::uint32_t y) {
  for (const auto& b : boxes) {
    if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
  }
  return false;
}

class SmallClipTest : public ::testing::TestWithParam<SmallCase> {};

TEST_P(SmallClipTest, PaintsExactlyThePixelsOfTheClip) {
  const SmallCase& c = GetParam();
  const test::LoadedImage image = Load(c.shape, Ending::Whole);
  ASSERT_TRUE(image.result);
  ASSERT_EQ(image.width, static_cast<std::int32_t>(c.shape.pixels));
  EXPECT_EQ(PictureArgb(image, 2, 2), OpaqueArgb(test::kMarkColour));
  int wrong = 0;
  for (std::uint32_t y = c.shape.pixels / 8; y < c.shape.pixels; ++y) {
    for (std::uint32_t x = 0; x < c.shape.pixels; ++x) {
      const std::uint32_t pixel = PictureArgb(image, x, y);
      const bool painted = pixel == OpaqueArgb(test::kBombBrushColour);
      if (painted != c.inside(x, y) && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << " " << pixel;
    }
  }
  EXPECT_EQ(wrong, 0);
}

constexpr std::uint32_t kSmall = 64;

INSTANTIATE_TEST_SUITE_P(
    Kinds, SmallClipTest,
    ::testing::Values(
        SmallCase{{ClipBomb::EmfXorStrips, kSmall, 10},
                  [](std::uint32_t x, std::uint32_t y) {
                    const bool column = x % 3 == 0 && x / 3 < 10, row = y % 3 == 0 && y / 3 < 10;
                    return column == row;
                  }},
        SmallCase{{ClipBomb::EmfNestedHoles, kSmall, 20},
                  [](std::uint32_t x, std::uint32_t y) {
                    const std::uint32_t k = x / 2;
                    return !(x % 2 == 0 && k < 20 && y >= k && y < kSmall - k);
                  }},
        SmallCase{{ClipBomb::WmfNestedHoles, kSmall, 20},
                  [](std::uint32_t x, std::uint32_t y) {
                    const std::uint32_t k = x / 2;
                    return !(x % 2 == 0 && k < 20 && y >= k && y < kSmall - k);
                  }},
        SmallCase{{ClipBomb::EmfClipRegion, kSmall, 300},
                  [](std::uint32_t x, std::uint32_t y) {
                    static const auto boxes = test::clip_bombs::ScatteredBoxes(kSmall, 300);
                    return InBoxes(boxes, x, y);
                  }},
        SmallCase{{ClipBomb::EmfFillRegion, kSmall, 300, 0},
                  [](std::uint32_t x, std::uint32_t y) {
                    static const auto boxes = test::clip_bombs::ScatteredBoxes(kSmall, 300);
                    return InBoxes(boxes, x, y);
                  }},
        SmallCase{{ClipBomb::EmfExcludedColumns, kSmall, 20},
                  [](std::uint32_t x, std::uint32_t) { return !(x % 3 == 1 && x / 3 < 20); }},
        SmallCase{{ClipBomb::WmfExcludedColumns, kSmall, 20},
                  [](std::uint32_t x, std::uint32_t) { return !(x % 3 == 1 && x / 3 < 20); }}),
    [](const ::testing::TestParamInfo<SmallCase>& info) {
      return CaseName(std::string(test::ClipBombName(info.param.shape.kind)));
    });

// Clips kept across saved states, and pattern region fills.
using test::ClipStackBomb;
using test::ClipStackShape;

struct ClipStackCase {
  ClipStackShape shape;
  Ending ending;
  bool loads;
  bool marked;
};

void PrintTo(const ClipStackCase& c, std::ostream* out) {
  *out << test::ClipStackBombName(c.shape.kind) << " x" << c.shape.rounds << " at " << c.shape.pixels;
}

class ClipStackBombTest : public ::testing::TestWithParam<ClipStackCase> {};

TEST_P(ClipStackBombTest, PlaysInFullOrStopsAtTheBudget) {
  const ClipStackCase& c = GetParam();
  const test::LoadedImage image = LoadBytes(test::ClipStackBombFile(c.shape), c.ending);
  ASSERT_EQ(image.result, c.loads);
  if (!c.loads) return;
  ASSERT_EQ(image.width, static_cast<std::int32_t>(c.shape.pixels));
  const std::uint32_t mark = PictureArgb(image, 2, 2);
  EXPECT_EQ(mark == OpaqueArgb(test::kMarkColour), c.marked) << std::hex << mark;
}

ClipStackCase StackCase(ClipStackBomb kind, std::uint32_t pixels, std::uint32_t rows, std::uint32_t rounds, Ending ending,
                        bool loads, bool marked) {
  return ClipStackCase{{kind, pixels, 360, rows, rounds}, ending, loads, marked};
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ClipStackBombTest,
    ::testing::Values(
        // Excluding a square from a clip of about 130,000 spans copies the
        // bands outside its rows, which the budget pays for: the rounds stop
        // before the end. Intersecting keeps only its rows and plays in full.
        StackCase(ClipStackBomb::EmfSavedExclude, 1080, 180, 6000, Ending::Whole, kLoads, !kMarked),
        StackCase(ClipStackBomb::EmfSavedIntersect, 1080, 180, 6000, Ending::Whole, kLoads, kMarked),
        StackCase(ClipStackBomb::WmfSavedExclude, 1080, 360, 6000, Ending::Whole, kLoads, !kMarked),
        StackCase(ClipStackBomb::WmfSavedIntersect, 1080, 360, 6000, Ending::Whole, kLoads, kMarked),
        // Saved clips that all differ stop at the memory they may hold.
        StackCase(ClipStackBomb::EmfNestedSaves, 1080, 180, 4000, Ending::Whole, kLoads, !kMarked),
        StackCase(ClipStackBomb::WmfNestedSaves, 1080, 360, 4000, Ending::Whole, kLoads, !kMarked),
        // Page-sized pattern fills of regions pay the pattern rate: those of
        // the largest page stop, those of a smaller one play in full.
        ClipStackCase{{ClipStackBomb::EmfPatternRegions, 8160, 0, 0, 20}, Ending::Whole, kLoads, !kMarked},
        ClipStackCase{{ClipStackBomb::EmfPatternRegions, 1024, 0, 0, 20}, Ending::Whole, kLoads, kMarked},
        // So do hatched ones, and shapes with a hatched brush.
        ClipStackCase{{ClipStackBomb::EmfHatchedRegions, 8160, 0, 0, 20}, Ending::Whole, kLoads, !kMarked},
        ClipStackCase{{ClipStackBomb::EmfHatchedRegions, 1024, 0, 0, 20}, Ending::Whole, kLoads, kMarked},
        StackCase(ClipStackBomb::EmfSavedExclude, 1080, 180, 6000, Ending::SecondHalfMissing, !kLoads, !kMarked),
        StackCase(ClipStackBomb::EmfNestedSaves, 1080, 180, 4000, Ending::LastByteMissing, !kLoads, !kMarked),
        ClipStackCase{{ClipStackBomb::EmfPatternRegions, 8160, 0, 0, 20}, Ending::SecondHalfMissing, !kLoads, !kMarked},
        StackCase(ClipStackBomb::WmfSavedIntersect, 1080, 360, 6000, Ending::LastByteMissing, kLoads, kMarked),
        StackCase(ClipStackBomb::WmfSavedExclude, 1080, 360, 6000, Ending::SecondHalfMissing, kLoads, !kMarked)),
    [](const ::testing::TestParamInfo<ClipStackCase>& info) {
      const ClipStackShape& s = info.param.shape;
      return CaseName(std::string(test::ClipStackBombName(s.kind)) + "_" + std::to_string(s.pixels) + "_x" +
                          std::to_string(s.rounds),
                      info.param.ending);
    });

// Small files of each kind, every pixel below the mark checked: the rounds
// paint their fill within the clip less (or within) their square, and with
// a page fill after them, the restored clip is exactly the clip before.
struct SmallStackCase {
  ClipStackShape shape;
  std::function<bool(std::uint32_t x, std::uint32_t y)> inside;
};

void PrintTo(const SmallStackCase& c, std::ostream* out) {
  PrintTo(ClipStackCase{c.shape, Ending::Whole, kLoads, kMarked}, out);
}

bool InBox(const test::clip_bombs::Box& b, std::uint32_t x, std::uint32_t y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Whether a round of shape paints x, y through the clip inClip.
bool RoundPaints(const ClipStackShape& shape, bool (*inClip)(const ClipStackShape&, std::uint32_t, std::uint32_t),
                 std::uint32_t x, std::uint32_t y) {
  if (!inClip(shape, x, y)) return false;
  const bool exclude = test::clip_stack_bombs::Exclude(shape.kind);
  for (std::uint32_t i = 0; i < shape.rounds; ++i) {
    const bool inSquare = InBox(test::clip_stack_bombs::RoundSquare(shape, i), x, y);
    if (InBox(test::clip_stack_bombs::RoundFill(shape, i), x, y) && inSquare != exclude) return true;
  }
  return false;
}

class SmallClipStackTest : public ::testing::TestWithParam<SmallStackCase> {};

TEST_P(SmallClipStackTest, PaintsExactlyThePixelsOfTheClip) {
  const SmallStackCase& c = GetParam();
  const test::LoadedImage image = LoadBytes(test::ClipStackBombFile(c.shape), Ending::Whole);
  ASSERT_TRUE(image.result);
  ASSERT_EQ(image.width, static_cast<std::int32_t>(c.shape.pixels));
  EXPECT_EQ(PictureArgb(image, 2, 2), OpaqueArgb(test::kMarkColour));
  int wrong = 0;
  for (std::uint32_t y = c.shape.pixels / 8; y < c.shape.pixels; ++y) {
    for (std::uint32_t x = 0; x < c.shape.pixels; ++x) {
      const std::uint32_t pixel = PictureArgb(image, x, y);
      const bool painted = pixel == OpaqueArgb(test::kBombBrushColour);
      if (painted != c.inside(x, y) && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << " " << pixel;
    }
  }
  EXPECT_EQ(wrong, 0);
}

constexpr ClipStackShape kSmallStack{ClipStackBomb::EmfSavedExclude, kSmall, 12, 10, 12, 4};

ClipStackShape SmallStack(ClipStackBomb kind, std::uint32_t fills) {
  ClipStackShape shape = kSmallStack;
  shape.kind = kind;
  shape.fills = fills;
  return shape;
}

SmallStackCase RoundsThrough(ClipStackBomb kind, bool (*inClip)(const ClipStackShape&, std::uint32_t, std::uint32_t)) {
  const ClipStackShape shape = SmallStack(kind, 0);
  return {shape, [shape, inClip](std::uint32_t x, std::uint32_t y) { return RoundPaints(shape, inClip, x, y); }};
}

SmallStackCase RestoredClip(ClipStackBomb kind, bool (*inClip)(const ClipStackShape&, std::uint32_t, std::uint32_t)) {
  const ClipStackShape shape = SmallStack(kind, 1);
  return {shape, [shape, inClip](std::uint32_t x, std::uint32_t y) { return inClip(shape, x, y); }};
}

using test::clip_stack_bombs::InExcludedGrid;
using test::clip_stack_bombs::InXorClip;

INSTANTIATE_TEST_SUITE_P(
    Kinds, SmallClipStackTest,
    ::testing::Values(RoundsThrough(ClipStackBomb::EmfSavedExclude, InXorClip),
                      RoundsThrough(ClipStackBomb::EmfSavedIntersect, InXorClip),
                      RoundsThrough(ClipStackBomb::WmfSavedExclude, InExcludedGrid),
                      RoundsThrough(ClipStackBomb::WmfSavedIntersect, InExcludedGrid),
                      RestoredClip(ClipStackBomb::EmfSavedExclude, InXorClip),
                      RestoredClip(ClipStackBomb::EmfSavedIntersect, InXorClip),
                      RestoredClip(ClipStackBomb::WmfSavedExclude, InExcludedGrid),
                      RestoredClip(ClipStackBomb::WmfSavedIntersect, InExcludedGrid)),
    [](const ::testing::TestParamInfo<SmallStackCase>& info) {
      return CaseName(std::string(test::ClipStackBombName(info.param.shape.kind)) +
                      (info.param.shape.fills > 0 ? "_then_page" : "_rounds"));
    });

// FILLRGN and PAINTRGN of the page with the 8 x 8 pattern brush: its colour
// with the top left quadrant of each tile in the quadrant colour.
TEST(PatternRegionFill, PaintsThePatternOverThePage) {
  const test::LoadedImage image =
      LoadBytes(test::ClipStackBombFile({ClipStackBomb::EmfPatternRegions, kSmall, 0, 0, 1}), Ending::Whole);
  ASSERT_TRUE(image.result);
  EXPECT_EQ(PictureArgb(image, 2, 2), OpaqueArgb(test::kMarkColour));
  int wrong = 0;
  for (std::uint32_t y = kSmall / 8; y < kSmall; ++y) {
    for (std::uint32_t x = 0; x < kSmall; ++x) {
      const bool quadrant = x % 8 < 4 && y % 8 < 4;
      const std::uint32_t expected = OpaqueArgb(quadrant ? test::kBitmapQuadrantColour : test::kBitmapColour);
      if (PictureArgb(image, x, y) != expected && ++wrong <= 5) ADD_FAILURE() << "pixel " << x << ", " << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace wl::imaging
