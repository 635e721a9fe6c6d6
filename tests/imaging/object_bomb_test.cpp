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
#include "support/blit_bombs.h"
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
        // 120 bitmaps of 16 M pixels each: in the default stretch mode
        // (BLACKONWHITE) a shrink combines every source pixel, so the first
        // records paint and the budget ends the playback before the mark.
        ObjectCase{ObjectBomb::EmfStretchRle8, kHuge, 120, Cut::None, Outcome::Stopped, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::EmfStretchRle4, kHuge, 120, Cut::None, Outcome::Stopped, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle8, kHuge, 120, Cut::None, Outcome::Stopped, kFill, kFill, kFill, kFill},
        ObjectCase{ObjectBomb::WmfStretchRle4, kHuge, 120, Cut::None, Outcome::Stopped, kFill, kFill, kFill, kFill},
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
        ObjectCase{ObjectBomb::WmfStretchRle4, kHuge, 120, Cut::LastByte, Outcome::Stopped, kFill, kFill, kFill, kFill},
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

struct BlitCase {
  test::BlitBomb kind;
  std::uint32_t pixels;  // of the page
  std::uint32_t edge;    // of the stretched bitmap
  std::uint32_t count;   // of the records
  Cut cut;
  Outcome outcome;
  std::uint32_t inside;  // the colour at three quarters of the page across and down; kNoColour: not painted
};

void PrintTo(const BlitCase& c, std::ostream* out) { *out << test::BlitBombName(c.kind) << " x" << c.count; }

class BlitBombTest : public ::testing::TestWithParam<BlitCase> {};

TEST_P(BlitBombTest, PlaysOrIsRefusedAndPaintsWhatItShould) {
  const BlitCase& c = GetParam();
  std::vector<std::uint8_t> bytes = test::BlitBombFile(c.kind, c.pixels, c.edge, c.count);
  if (c.cut == Cut::LastByte) bytes.pop_back();
  const test::LoadedImage image = Load(bytes);
  if (c.outcome == Outcome::NoImage) {
    EXPECT_FALSE(image.result);
    return;
  }
  ASSERT_TRUE(image.result);
  EXPECT_EQ(test::PixelAt(image, 2, 2) == Painted(test::kMarkColour), c.outcome == Outcome::Complete);
  const auto inside = static_cast<std::int32_t>(c.pixels * 3 / 4);
  if (c.inside == kNoColour) {
    EXPECT_NE(test::PixelAt(image, inside, inside)[3], 0xFF) << "a record with no source pixel painted";
  } else {
    EXPECT_EQ(test::PixelAt(image, inside, inside), Painted(c.inside));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BlitBombTest,
    ::testing::Values(
        // A source wholly outside its bitmap has no pixel to copy: the page
        // stays unpainted, whatever its size, and the mark shows.
        BlitCase{test::BlitBomb::EmfSourceOutside, 96, 0, 1, Cut::None, Outcome::Complete, kNoColour},
        BlitCase{test::BlitBomb::EmfSourceOutside, 8160, 0, 40, Cut::None, Outcome::Complete, kNoColour},
        BlitCase{test::BlitBomb::EmfSourceOutside, 8160, 0, 40, Cut::LastByte, Outcome::NoImage, kNoColour},
        // COLORONCOLOR samples one source pixel a target pixel: 120
        // bitmaps of 16 M pixels play in full.
        BlitCase{test::BlitBomb::EmfStretchRle8Sampled, kPage, kHuge, 120, Cut::None, Outcome::Complete, kFill},
        BlitCase{test::BlitBomb::EmfStretchRle8Sampled, kPage, kSmall, 2, Cut::None, Outcome::Complete, kFill}),
    [](const ::testing::TestParamInfo<BlitCase>& info) {
      std::string name = std::string(test::BlitBombName(info.param.kind)) + "_" + std::to_string(info.param.count) +
                         "_on_" + std::to_string(info.param.pixels);
      if (info.param.cut == Cut::LastByte) name += "_less_one_byte";
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

// An enhanced metafile whose brushes of width x height pixels each fill a
// third of the page, left to right. Their bitmaps are run-length codes of
// nothing but line ends, so every pixel takes palette entry 0 (kFill).
std::vector<std::uint8_t> BrushThirds(const std::vector<std::array<std::uint32_t, 2>>& brushes) {
  const std::uint32_t page = test::bombs::HimetricFor(kPage) / 100 * test::bombs::kDevicePixelsPerMm + 1;
  const auto handles = static_cast<std::uint32_t>(4 + brushes.size());
  return test::bombs::EmfWithHandles(kPage, handles, [&](std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < brushes.size(); ++i) {
      const auto [width, height] = brushes[i];
      std::vector<std::uint8_t> bits;
      for (std::uint32_t y = 0; y < height; ++y) bits.insert(bits.end(), {0, 0});
      bits.insert(bits.end(), {0, 1});
      while (bits.size() % 4 != 0) bits.push_back(0);
      const auto bitsSize = static_cast<std::uint32_t>(bits.size());
      const auto slot = static_cast<std::uint32_t>(4 + i);
      // CREATEDIBPATTERNBRUSHPT: slot, colours, header and table at 32 (48 bytes), bits at 80
      test::Put32(out, 94);
      test::Put32(out, 32 + 48 + bitsSize);
      for (const std::uint32_t w : {slot, 0u, 32u, 48u, 80u, bitsSize}) test::Put32(out, w);
      for (const std::uint32_t w : {40u, width, height, 0x00080001u, 1u, bitsSize, 0u, 0u, 2u, 0u}) test::Put32(out, w);
      for (int entry = 0; entry < 2; ++entry) test::Put32(out, ((kFill & 0xFF) << 16) | (kFill & 0xFF00) | ((kFill >> 16) & 0xFF));
      out.insert(out.end(), bits.begin(), bits.end());
      test::EmfRecord(out, 37, {slot});
      const auto third = static_cast<std::uint32_t>(page * i / brushes.size());
      test::EmfRecord(out, 43, {third, 0, static_cast<std::uint32_t>(page * (i + 1) / brushes.size()), page});
    }
  });
}

// The bound of a 96 x 96 page is 128 MiB of decoded patterns. Two brushes of
// 4096 x 4096 and 4096 x 4095 leave 16 KiB: a third brush of 64 x 64 (16 KiB
// decoded) paints its pattern, one of 64 x 65 (a pixel row over the bound,
// though far fewer pixels than bytes left) is made without it and paints
// black.
TEST(ObjectTableBound, CountsDecodedBytes) {
  struct Case {
    std::uint32_t lastHeight;
    std::uint32_t lastColour;
  };
  for (const Case& c : {Case{64, kFill}, Case{65, kBlack}}) {
    const test::LoadedImage image = Load(BrushThirds({{4096, 4096}, {4096, 4095}, {64, c.lastHeight}}));
    ASSERT_TRUE(image.result);
    EXPECT_EQ(test::PixelAt(image, 16, 48), Painted(kFill));
    EXPECT_EQ(test::PixelAt(image, 48, 48), Painted(kFill));
    EXPECT_EQ(test::PixelAt(image, 80, 48), Painted(c.lastColour)) << "last brush of 64 x " << c.lastHeight;
    EXPECT_EQ(test::PixelAt(image, 2, 2), Painted(test::kMarkColour));
  }
}

// WMF records: CREATEBRUSHINDIRECT of a solid colour, DELETEOBJECT of a
// slot, and a band of the page filled with the brush of each of slots 1 to 3.
void Brush(std::vector<std::uint8_t>& out, std::uint32_t colour) {
  test::WmfRecord(out, 0x02FC, {0, static_cast<std::uint16_t>(colour & 0xFFFF), static_cast<std::uint16_t>(colour >> 16), 0});
}
void Erase(std::vector<std::uint8_t>& out, std::uint16_t slot) { test::WmfRecord(out, 0x01F0, {slot}); }
void FillWithSlots(std::vector<std::uint8_t>& out) {
  for (std::uint16_t slot = 1; slot <= 3; ++slot) {
    test::WmfRecord(out, 0x012D, {slot});
    test::WmfRecord(out, 0x041B, {static_cast<std::uint16_t>(kPage), static_cast<std::uint16_t>(slot * 24 + 24), 0,
                                  static_cast<std::uint16_t>(slot * 24)});
  }
}

// Brushes of four colours made, deleted and made again in a table of four
// slots (slot 0 holds the null pen), then each slot selected to fill a
// stripe of its own: every new object took the lowest free slot, and one
// made when no slot was free was dropped.
TEST(WmfObjectTable, NewObjectsTakeTheLowestFreeSlot) {
  constexpr std::uint32_t kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000, kYellow = 0x0000FFFF;
  constexpr std::uint32_t kCyan = 0x00FFFF00, kMagenta = 0x00FF00FF, kGrey = 0x00808080;
  const std::vector<std::uint8_t> bytes = test::bombs::Wmf(kPage, 4, [&](std::vector<std::uint8_t>& out) {
    Brush(out, kRed), Brush(out, kGreen), Brush(out, kBlue);  // slots 1, 2, 3
    Brush(out, kGrey);                                        // no slot left: dropped
    Erase(out, 2), Brush(out, kYellow);                       // slot 2
    Erase(out, 3), Erase(out, 1);
    Brush(out, kCyan), Brush(out, kMagenta);  // slots 1 and 3
    FillWithSlots(out);
  });
  const test::LoadedImage image = Load(bytes);
  ASSERT_TRUE(image.result);
  EXPECT_EQ(test::PixelAt(image, 36, 48), Painted(kCyan));
  EXPECT_EQ(test::PixelAt(image, 60, 48), Painted(kYellow));
  EXPECT_EQ(test::PixelAt(image, 84, 48), Painted(kMagenta));
  EXPECT_EQ(test::PixelAt(image, 2, 2), Painted(test::kMarkColour));
}

// Slots deleted before anything is added to them, and slots freed lowest
// first: a delete of an empty slot frees nothing, so the first brushes still
// take slots 1, 2 and 3 in turn, and brushes made after slots 1 and 3 were
// freed (1 first) take 1, then 3: the lowest, not the last freed.
TEST(WmfObjectTable, DeletesBeforeAddsLeaveTheLowestFreeSlotFirst) {
  constexpr std::uint32_t kRed = 0x000000FF, kGreen = 0x0000FF00, kBlue = 0x00FF0000;
  constexpr std::uint32_t kCyan = 0x00FFFF00, kMagenta = 0x00FF00FF;
  const std::vector<std::uint8_t> bytes = test::bombs::Wmf(kPage, 4, [&](std::vector<std::uint8_t>& out) {
    Erase(out, 3), Erase(out, 2);                             // nothing there yet
    Brush(out, kRed), Brush(out, kGreen), Brush(out, kBlue);  // slots 1, 2, 3
    Erase(out, 1), Erase(out, 3);
    Brush(out, kCyan), Brush(out, kMagenta);  // slots 1 and 3
    FillWithSlots(out);
  });
  const test::LoadedImage image = Load(bytes);
  ASSERT_TRUE(image.result);
  EXPECT_EQ(test::PixelAt(image, 36, 48), Painted(kCyan));
  EXPECT_EQ(test::PixelAt(image, 60, 48), Painted(kGreen));
  EXPECT_EQ(test::PixelAt(image, 84, 48), Painted(kMagenta));
  EXPECT_EQ(test::PixelAt(image, 2, 2), Painted(test::kMarkColour));
}

}  // namespace
}  // namespace wl::imaging
