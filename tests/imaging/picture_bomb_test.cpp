// Small files that ask the picture loader for endless work, through the
// load front end: a metafile's playback stops when its budget of work is
// spent and keeps what it drew, a JPEG of too many scans is refused as a
// damaged one, and files of the same build but normal size load in full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "platform/picture/jpeg_picture.h"
#include "support/picture_bombs.h"

namespace wl::imaging {
namespace {

using test::PictureBomb;

enum class Outcome {
  Complete,  // every record played: the last mark shows
  Stopped,   // the budget ended the playback before the mark
  NoImage,
};

enum class Cut { None, LastByte, Half };

struct BombCase {
  PictureBomb kind;
  std::uint32_t pixels;
  std::uint32_t count;
  Cut cut;
  Outcome outcome;
  bool pagePainted;  // the middle of the page shows the bomb's drawing
};

void PrintTo(const BombCase& c, std::ostream* out) {
  *out << test::PictureBombName(c.kind) << " x" << c.count << " at " << c.pixels;
}

// The pixel at x, y from the top left as 0xAARRGGBB.
std::uint32_t PixelAt(const cBitmap32& image, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p =
      image.BitsPointer() + (static_cast<std::size_t>(image.Height() - 1 - y) * image.Width() + x) * 4;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

std::uint32_t Opaque(std::uint32_t colour) {
  return 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

class PictureBombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(PictureBombTest, WorkStopsAtTheBudgetOrTheFileIsRefused) {
  const BombCase& c = GetParam();
  std::vector<std::uint8_t> bytes = test::MetafileBomb(c.kind, c.pixels, c.count);
  if (c.cut == Cut::LastByte) bytes.pop_back();
  if (c.cut == Cut::Half) bytes.resize(bytes.size() / 2);
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  if (c.outcome == Outcome::NoImage) {
    EXPECT_FALSE(loaded);
    EXPECT_EQ(image.Handle(), nullptr);
    return;
  }
  ASSERT_TRUE(loaded);
  ASSERT_EQ(image.Width(), static_cast<std::int32_t>(c.pixels));
  ASSERT_EQ(image.Height(), static_cast<std::int32_t>(c.pixels));
  if (c.kind == PictureBomb::JpegScans) return;
  const std::uint32_t mark = PixelAt(image, 2, 2);
  EXPECT_EQ(mark == Opaque(test::kMarkColour), c.outcome == Outcome::Complete) << std::hex << mark;
  const std::uint32_t middle = PixelAt(image, image.Width() / 2, image.Height() / 2);
  EXPECT_EQ(middle >> 24 == 0xFF, c.pagePainted) << std::hex << middle;
}

constexpr std::uint32_t kPage = 1024;

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureBombTest,
    ::testing::Values(
        // Normal pictures of each build play in full.
        BombCase{PictureBomb::EmfRectangles, kPage, 20, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::EmfWidePenLines, kPage, 20, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::EmfPolygon, kPage, 20, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::EmfStretchedBitmaps, kPage, 20, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::EmfGradients, kPage, 20, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::WmfRectangles, kPage, 20, Cut::None, Outcome::Complete, true},
        // Bombs stop at the budget and keep what they drew.
        BombCase{PictureBomb::EmfRectangles, kPage, 3000, Cut::None, Outcome::Stopped, true},
        BombCase{PictureBomb::EmfEllipses, kPage, 3000, Cut::None, Outcome::Stopped, true},
        BombCase{PictureBomb::EmfWidePenLines, kPage, 3000, Cut::None, Outcome::Stopped, true},
        BombCase{PictureBomb::EmfStretchedBitmaps, kPage, 300, Cut::None, Outcome::Stopped, true},
        BombCase{PictureBomb::EmfGradients, kPage, 1000, Cut::None, Outcome::Stopped, true},
        BombCase{PictureBomb::WmfRectangles, kPage, 3000, Cut::None, Outcome::Stopped, true},
        // A polygon whose edges cross every row thousands of times is more
        // work than the whole budget: nothing is drawn.
        BombCase{PictureBomb::EmfPolygon, kPage, 2000, Cut::None, Outcome::Stopped, false},
        // Truncated: an enhanced metafile without its end is refused, a
        // Windows metafile plays the records that are whole.
        BombCase{PictureBomb::EmfRectangles, kPage, 3000, Cut::LastByte, Outcome::NoImage, false},
        BombCase{PictureBomb::EmfRectangles, kPage, 3000, Cut::Half, Outcome::NoImage, false},
        BombCase{PictureBomb::WmfRectangles, kPage, 3000, Cut::LastByte, Outcome::Stopped, true},
        BombCase{PictureBomb::WmfRectangles, kPage, 3000, Cut::Half, Outcome::NoImage, false},
        // Progressive JPEGs (a DC scan and the AC scans counted): up to the
        // scan limit the picture loads, past it the file counts as damaged,
        // with or without its end.
        BombCase{PictureBomb::JpegScans, 64, gdi::kMaxJpegScans - 1, Cut::None, Outcome::Complete, true},
        BombCase{PictureBomb::JpegScans, 64, gdi::kMaxJpegScans, Cut::None, Outcome::NoImage, false},
        BombCase{PictureBomb::JpegScans, 64, 3 * gdi::kMaxJpegScans, Cut::LastByte, Outcome::NoImage, false},
        BombCase{PictureBomb::JpegScans, 64, gdi::kMaxJpegScans - 1, Cut::LastByte, Outcome::Complete, true}),
    [](const ::testing::TestParamInfo<BombCase>& info) {
      std::string name = std::string(test::PictureBombName(info.param.kind)) + "_" + std::to_string(info.param.count);
      if (info.param.cut == Cut::LastByte) name += "_less_one_byte";
      if (info.param.cut == Cut::Half) name += "_half";
      for (char& ch : name) {
        if (ch == '-') ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace wl::imaging
