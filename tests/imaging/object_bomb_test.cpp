// Metafiles whose bitmaps and objects ask for a great deal of memory or
// work, through the load front end: huge run-length bitmaps stretched onto a
// small page draw in full, pattern brushes past the object table's bound of
// memory are made without their pattern while the earlier ones still paint,
// also when the earlier ones were deleted, and a Windows
// metafile's table gives each new object its lowest free slot however full.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "support/loaded_image.h"
#include "support/object_bombs.h"

namespace wl::imaging {
namespace {

using test::ObjectBomb;

// A painted pixel of colour (0x00BBGGRR), as the loaded image holds it.
std::array<std::uint8_t, 4> Painted(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour), 0xFF};
}

test::LoadedImage Load(const std::vector<std::uint8_t>& bytes) {
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  return test::Capture(loaded, image);
}

enum class Outcome {
  Complete,  // every record played: the last mark shows
  Stopped,   // the budget or the end of the file came before the mark
  NoImage,
};

enum class Cut { None, LastByte, Half };

constexpr std::uint32_t kPage = 96;
constexpr std::uint32_t kNoColour = 0xFFFFFFFF;

struct ObjectCase {
  ObjectBomb kind;
  std::uint32_t edge;   // of the bitmaps
  std::uint32_t count;  // of the records
  Cut cut;
  Outcome outcome;
  // The colours at (24, 24) and (72, 72), and at (24, 72) and (72, 24),
  // where the page shows them; kNoColour: not checked.
  std::uint32_t leftTop, rightBottom, leftBottom, rightTop;
};

void PrintTo(const ObjectCase& c, std::ostream* out) {
  *out << test::ObjectBombName(c.kind) << " x" << c.count << " of " << c.edge;
}

class ObjectBombTest : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ObjectBombTest, PlaysOrIsRefusedAndPaintsWhatItShould) {
  const ObjectCase& c = GetParam();
  std::vector<std::uint8_t> bytes = test::ObjectBombFile(c.kind, kPage, c.edge, c.count);
  if (c.cut == Cut::LastByte) bytes.pop_back();
  if (c.cut == Cut::Half) bytes.resize(bytes.size() / 2);
  const test::LoadedImage image = Load(bytes);
  if (c.outcome == Outcome::NoImage) {
    EXPECT_FALSE(image.result);
    return;
  }
  ASSERT_TRUE(image.result);
  ASSERT_EQ(image.width, static_cast<std::int32_t>(kPage));
  ASSERT_EQ(image.height, static_cast<std::int32_t>(kPage));
  EXPECT_EQ(test::PixelAt(image, 2, 2) == Painted(test::kMarkColour), c.outcome == Outcome::Complete);
  const std::array<std::array<std::int32_t, 2>, 4> points{{{24, 24}, {72, 72}, {24, 72}, {72, 24}}};
  const std::array<std::uint32_t, 4> colours{c.leftTop, c.rightBottom, c.leftBottom, c.rightTop};
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (colours[i] == kNoColour) continue;
    EXPECT_EQ(test::PixelAt(image, points[i][0], points[i][1]), Painted(colours[i]))
        << "at " << points[i][0] << "," << points[i][1];
  }
}

constexpr std::uint32_t kFill = test::kBitmapColour;
constexpr std::uint32_t kQuadrant = test::kBitmapQuadrantColour;
constexpr std::uint32_t kBlack = 0;
constexpr std::uint32_t kHuge = 4096;
constexpr std::uint32_t kSmall = 64;
// Twice the page's half, so that the top left quadrant of the page alone
// shows the second colour.
constexpr std::uint32_t kSmallPattern = 128;

INSTANTIATE_TEST_SUITE_P(
    Kinds, ObjectBombTest,
    ::testing::Values(
        // Small bitmaps stretched over the page: the top left quadrant shows
        // the second colour, the rest the first, in both run-length codings.
        ObjectCase{ObjectBomb::EmfStretchRle8, kSmall, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::EmfStretchRle4, kSmall, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle8, kSmall, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle4, kSmall, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        // 120 bitmaps of 16 M pixels each play in full.
        ObjectCase{ObjectBomb::EmfStretchRle8, kHuge, 120, Cut::None, Outcome::Complete, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::EmfStretchRle4, kHuge, 120, Cut::None, Outcome::Complete, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle8, kHuge, 120, Cut::None, Outcome::Complete, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle4, kHuge, 120, Cut::None, Outcome::Complete, kFill, kFill, kFill, kFill},
        // Small pattern brushes tile the page from its corner.
        ObjectCase{ObjectBomb::EmfPatternBrushes, kSmallPattern, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfPatternBrushes, kSmallPattern, 2, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::EmfPatternBrushChurn, kSmallPattern, 4, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfPatternBrushChurn, kSmallPattern, 4, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill, kFill},
        // Past the table's bound of memory a pattern brush is made without
        // its pattern and paints black; the first brush still paints.
        ObjectCase{ObjectBomb::EmfPatternBrushes, kHuge, 16, Cut::None, Outcome::Complete, kFill, kBlack, kFill, kBlack},
        ObjectCase{ObjectBomb::EmfPatternBrushes, kHuge, 120, Cut::None, Outcome::Complete, kFill, kBlack, kFill, kBlack},
        ObjectCase{ObjectBomb::WmfPatternBrushes, kHuge, 16, Cut::None, Outcome::Complete, kFill, kBlack, kFill, kBlack},
        ObjectCase{ObjectBomb::WmfPatternBrushes, kHuge, 120, Cut::None, Outcome::Complete, kFill, kBlack, kFill, kBlack},
        // Deleted brushes still count, as their patterns may live on: the
        // last ones made paint black.
        ObjectCase{ObjectBomb::EmfPatternBrushChurn, kHuge, 120, Cut::None, Outcome::Complete, kBlack, kBlack, kBlack, kBlack},
        ObjectCase{ObjectBomb::WmfPatternBrushChurn, kHuge, 120, Cut::None, Outcome::Complete, kBlack, kBlack, kBlack, kBlack},
        // A full table drops new palettes; the mark still gets its slot.
        ObjectCase{ObjectBomb::WmfPalettes, 0, 10, Cut::None, Outcome::Complete, kNoColour, kNoColour, kNoColour, kNoColour},
        ObjectCase{ObjectBomb::WmfPalettes, 0, 165000, Cut::None, Outcome::Complete, kNoColour, kNoColour, kNoColour,
                   kNoColour},
        // Filling with a pattern costs more than with a colour: 100,000
        // page fills end at the budget, which as many of a colour fit.
        ObjectCase{ObjectBomb::EmfPatternFills, kSmallPattern, 20, Cut::None, Outcome::Complete, kQuadrant, kFill, kFill,
                   kFill},
        ObjectCase{ObjectBomb::EmfPatternFills, kSmallPattern, 100000, Cut::None, Outcome::Stopped, kQuadrant, kFill, kFill,
                   kFill},
        // Truncated: an enhanced metafile without its end is refused, a
        // Windows metafile plays the records that are whole, and is refused
        // when the bytes left hold the head of a record but not its end.
        ObjectCase{ObjectBomb::EmfStretchRle8, kHuge, 120, Cut::LastByte, Outcome::NoImage},
        ObjectCase{ObjectBomb::EmfPatternBrushes, kHuge, 120, Cut::Half, Outcome::NoImage},
        ObjectCase{ObjectBomb::WmfStretchRle4, kHuge, 120, Cut::LastByte, Outcome::Complete, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle8, kHuge, 120, Cut::Half, Outcome::NoImage},
        ObjectCase{ObjectBomb::WmfPatternBrushes, kHuge, 120, Cut::Half, Outcome::NoImage},
        ObjectCase{ObjectBomb::WmfPalettes, 0, 165000, Cut::Half, Outcome::Stopped, kNoColour, kNoColour, kNoColour,
                   kNoColour}),
    [](const ::testing::TestParamInfo<ObjectCase>& info) {
      std::string name = std::string(test::ObjectBombName(info.param.kind)) + "_" + std::to_string(info.param.count) +
                         "_of_" + std::to_string(info.param.edge);
      if (info.param.cut == Cut::LastByte) name += "_less_one_byte";
      if (info.param.cut == Cut::Half) name += "_half";
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// Brushes of four colours made, deleted and made again in a table of four
// slots (slot 0 holds the null pen), then each slot selected to fill a
// stripe of its own: every new object took the lowest free slot, and one
// made when no slot was free was dropped.
TEST(WmfObjectTable, NewObjectsTakeTheLowestFreeSlot) {
  constexpr std::uint32_t kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kYellow = 0x0000FFFF;
  constexpr std::uint32_t kCyan = 0x00FFFF00, kMagenta = 0x00FF00FF, kGrey = 0x00808080;
  const auto brush = [](std::vector<std::uint8_t>& out, std::uint32_t colour) {
    test::WmfRecord(out, 0x02FC, {0, static_cast<std::uint16_t>(colour & 0xFFFF), static_cast<std::uint16_t>(colour >> 16), 0});
  };
  const auto erase = [](std::vector<std::uint8_t>& out, std::uint16_t slot) { test::WmfRecord(out, 0x01F0, {slot}); };
  const std::vector<std::uint8_t> bytes = test::bombs::Wmf(kPage, 4, [&](std::vector<std::uint8_t>& out) {
    brush(out, kRed), brush(out, kGreen), brush(out, kBlue);  // slots 1, 2, 3
    brush(out, kGrey);                                        // no slot left: dropped
    erase(out, 2), brush(out, kYellow);                       // slot 2
    erase(out, 3), erase(out, 1);
    brush(out, kCyan), brush(out, kMagenta);  // slots 1 and 3
    for (std::uint16_t slot = 1; slot <= 3; ++slot) {
      test::WmfRecord(out, 0x012D, {slot});
      test::WmfRecord(out, 0x041B, {static_cast<std::uint16_t>(kPage), static_cast<std::uint16_t>(slot * 24 + 24), 0,
                                    static_cast<std::uint16_t>(slot * 24)});
    }
  });
  const test::LoadedImage image = Load(bytes);
  ASSERT_TRUE(image.result);
  EXPECT_EQ(test::PixelAt(image, 36, 48), Painted(kCyan));
  EXPECT_EQ(test::PixelAt(image, 60, 48), Painted(kYellow));
  EXPECT_EQ(test::PixelAt(image, 84, 48), Painted(kMagenta));
  EXPECT_EQ(test::PixelAt(image, 2, 2), Painted(test::kMarkColour));
}

}  // namespace
}  // namespace wl::imaging
