// Metafiles whose clipping and region records ask for a great deal of region
// work, through the load front end: a clip or region past the limits ends the
// playback and keeps what was drawn, the others play in full, and small files
// of the same build paint exactly the pixels of their clip.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "support/clip_bombs.h"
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

test::LoadedImage Load(const ClipBombShape& shape, Ending ending) {
  std::vector<std::uint8_t> bytes = test::ClipBombFile(shape);
  if (ending == Ending::LastByteMissing) bytes.pop_back();
  if (ending == Ending::SecondHalfMissing) bytes.resize(bytes.size() / 2);
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  return test::Capture(loaded, image);
}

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
      std::string name = std::string(test::ClipBombName(s.kind)) + "_" + std::to_string(s.count) + "_fills_" +
                         std::to_string(s.fills);
      if (info.param.ending == Ending::LastByteMissing) name += "_less_one_byte";
      if (info.param.ending == Ending::SecondHalfMissing) name += "_half";
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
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
      std::string name(test::ClipBombName(info.param.shape.kind));
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace wl::imaging
