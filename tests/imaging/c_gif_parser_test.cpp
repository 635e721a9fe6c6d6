// The GIF reader: the signature, the walk to the first image, the rebuilt
// one-frame file and the transparent colour.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "imaging/c_gif_parser.h"
#include "support/gif_builder.h"
#include "support/loaded_image.h"

namespace wl::imaging {
namespace {

// Colours as 0xRRGGBB: index 0 black, 1 red, 2 green, 3 blue. Loaded pixels come back as B, G, R,
// A bytes, so red 0xFF0000 reads as {0, 0, 255, 255}.
const std::vector<std::uint32_t> kGlobal{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
// Top row is black, red, green; bottom row is blue, blue, green.
const std::vector<std::uint8_t> kIndexes{0, 1, 2, 3, 3, 2};  // 3 x 2, top row first

using Loaded = test::LoadedImage;
using test::PixelAt;

// Parses from offset to the array's end. With a 100-byte lead and offset 100, the length passed is
// exactly the GIF's size.
Loaded Load(const std::vector<std::uint8_t>& bytes, std::int32_t offset = 0) {
  cBitmap32 image;
  const bool result =
      cGIFparser().LoadStream(bytes, image, offset, static_cast<std::int32_t>(bytes.size()) - offset);
  return test::Capture(result, image);
}

constexpr std::array<std::uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kRed{0, 0, 255, 255};
constexpr std::array<std::uint8_t, 4> kGreen{0, 255, 0, 255};
constexpr std::array<std::uint8_t, 4> kBlue{255, 0, 0, 255};
constexpr std::array<std::uint8_t, 4> kClear{0, 0, 0, 0};

// Builds a complete one-frame GIF: the header with the four-colour global table, the 3 x 2 image,
// then the trailer byte 0x3B. Only the signature varies.
std::vector<std::uint8_t> Simple(const std::string& signature = "GIF89a") {
  auto gif = test::GifHeader(3, 2, kGlobal, 1, signature);
  test::AppendImage(gif, 0, 0, 3, 2, kIndexes);
  gif.push_back(0x3B);
  return gif;
}

// Only the letters' case is free: the version must still read 87a or 89a, so GIF88a is refused.
TEST(GifTest, SignatureIgnoresCase) {
  for (const char* accepted : {"GIF89a", "GIF87a", "Gif87A", "gif89A"}) {
    const Loaded l = Load(Simple(accepted));
    EXPECT_TRUE(l.result) << accepted;
    EXPECT_EQ(l.width, 3) << accepted;
  }
  EXPECT_FALSE(Load(Simple("GIF88a")).result);
}

TEST(GifTest, WithoutTransparencyThePictureIsDrawnOpaque) {
  const Loaded l = Load(Simple());
  ASSERT_EQ(l.width, 3);
  EXPECT_EQ(l.type, ImageTypeGif);
  EXPECT_FALSE(l.alpha);
  EXPECT_EQ(PixelAt(l, 0, 0)[0] | PixelAt(l, 0, 0)[1] | PixelAt(l, 0, 0)[2], 0);
  EXPECT_EQ(PixelAt(l, 1, 0)[2], 255);
  EXPECT_EQ(PixelAt(l, 2, 0)[1], 255);
  EXPECT_EQ(PixelAt(l, 0, 1)[0], 255);
}

// Transparent index 0 clears only the black pixel at 0, 0; every other index keeps its table
// colour at alpha 255.
TEST(GifTest, TransparentIndexGetsAlphaZeroOthersTheirTableColour) {
  auto gif = test::GifHeader(3, 2, kGlobal);
  test::AppendGraphicControl(gif, true, 0);
  test::AppendImage(gif, 0, 0, 3, 2, kIndexes);
  gif.push_back(0x3B);
  const Loaded l = Load(gif);
  ASSERT_TRUE(l.result);
  EXPECT_TRUE(l.alpha);
  EXPECT_EQ(l.type, ImageTypeGif);
  EXPECT_EQ(PixelAt(l, 0, 0), kClear);
  EXPECT_EQ(PixelAt(l, 1, 0), kRed);
  EXPECT_EQ(PixelAt(l, 2, 0), kGreen);
  EXPECT_EQ(PixelAt(l, 0, 1), kBlue);
  EXPECT_EQ(PixelAt(l, 2, 1), kGreen);
}

TEST(GifTest, FirstImageOfAnAnimationBecomesItsOwnScreenAtTheOrigin) {
  auto gif = test::GifHeader(20, 10, kGlobal);
  // An application extension (0x21 0xFF, an 11-byte name block, one 3-byte data block, then a 0
  // terminator) that the walk must step over before reaching the first image.
  gif.insert(gif.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  test::AppendGraphicControl(gif, true, 3);
  test::AppendImage(gif, 7, 4, 3, 2, kIndexes);
  test::AppendGraphicControl(gif, false, 0);
  test::AppendImage(gif, 0, 0, 20, 10, std::vector<std::uint8_t>(200, 1));
  gif.push_back(0x3B);
  // Only the first frame is kept. It is 3 x 2 rather than the 20 x 10 screen, and its 7, 4
  // position is dropped, so index 0 lands at 0, 0 and the transparent index 3 at 0, 1.
  const Loaded l = Load(gif);
  ASSERT_EQ(l.width, 3);
  ASSERT_EQ(l.height, 2);
  EXPECT_EQ(PixelAt(l, 0, 0), kBlack);
  EXPECT_EQ(PixelAt(l, 0, 1), kClear);
}

TEST(GifTest, LocalTableWinsAndGivesTheColoursUnderTransparency) {
  const std::vector<std::uint32_t> local{0xFFFFFF, 0x102030, 0x405060, 0x708090};
  for (const bool transparent : {false, true}) {
    auto gif = test::GifHeader(3, 2, kGlobal);
    test::AppendGraphicControl(gif, transparent, 2);
    test::AppendImage(gif, 0, 0, 3, 2, kIndexes, local);
    gif.push_back(0x3B);
    const Loaded l = Load(gif);
    ASSERT_TRUE(l.result);
    EXPECT_EQ(l.alpha, transparent);
    const auto colour = [&](std::int32_t x, std::int32_t y) {
      const auto p = PixelAt(l, x, y);
      return std::array<std::uint8_t, 3>{p[0], p[1], p[2]};
    };
    // Index 1 takes the local 0x102030, read back as B, G, R 0x30, 0x20, 0x10 rather than the
    // global red.
    EXPECT_EQ(colour(1, 0), (std::array<std::uint8_t, 3>{0x30, 0x20, 0x10})) << transparent;
    EXPECT_EQ(colour(0, 0), (std::array<std::uint8_t, 3>{255, 255, 255})) << transparent;
    if (transparent) { EXPECT_EQ(PixelAt(l, 2, 0), kClear); }
  }
}

// The comment block and the stray zero are skipped. The later opaque control block overrides the
// earlier transparent one; in the second file the order is reversed, so index 1 clears.
TEST(GifTest, TheLastGraphicControlBeforeTheImageDecides) {
  auto gif = test::GifHeader(3, 2, kGlobal);
  test::AppendGraphicControl(gif, true, 1);
  gif.insert(gif.end(), {0x21, 0xFE, 3, 'a', 'b', 'c', 0});  // a comment in between
  gif.push_back(0);                                           // a stray zero
  test::AppendGraphicControl(gif, false, 0);
  test::AppendImage(gif, 0, 0, 3, 2, kIndexes);
  gif.push_back(0x3B);
  EXPECT_FALSE(Load(gif).alpha);

  auto second = test::GifHeader(3, 2, kGlobal);
  test::AppendGraphicControl(second, false, 0);
  test::AppendGraphicControl(second, true, 1);
  test::AppendImage(second, 0, 0, 3, 2, kIndexes);
  second.push_back(0x3B);
  const Loaded l = Load(second);
  EXPECT_TRUE(l.alpha);
  EXPECT_EQ(PixelAt(l, 1, 0), kClear);
  EXPECT_EQ(PixelAt(l, 0, 0), kBlack);
}

TEST(GifTest, RefusedAndBrokenFiles) {
  // No colour table at all: not a GIF this reader takes.
  auto noTable = test::GifHeader(3, 2, {});
  test::AppendImage(noTable, 0, 0, 3, 2, kIndexes);
  noTable.push_back(0x3B);
  EXPECT_FALSE(Load(noTable).result);
  // A block that is none of 0, 0x21 and 0x2C before the image.
  auto stray = test::GifHeader(3, 2, kGlobal);
  stray.push_back(0x3B);
  EXPECT_FALSE(Load(stray).result);
  // Cut inside the image data: a GIF, but no image.
  const auto whole = Simple();
  // Dropping the last four bytes cuts into the image data. The file still counts as a GIF (true)
  // but yields width 0.
  const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 4);
  const Loaded l = Load(cut);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.width, 0);
  // Every prefix from the six signature bytes on is accepted, the short ones without an image.
  for (std::size_t n = 6; n < whole.size(); ++n) {
    EXPECT_TRUE(Load(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n))).result);
  }
}

// The platform's decoder refuses such data itself; the reader would not give it a colour either.
TEST(GifTest, IndexBeyondTheTableUnderTransparencyGivesNoImage) {
  auto gif = test::GifHeader(3, 2, kGlobal);  // four entries
  test::AppendGraphicControl(gif, true, 0);
  test::AppendImage(gif, 0, 0, 3, 2, {0, 1, 9, 1, 1, 1});
  gif.push_back(0x3B);
  EXPECT_EQ(Load(gif).width, 0);
}

TEST(GifTest, OffsetInsideALargerArray) {
  const auto gif = Simple();
  std::vector<std::uint8_t> padded(100, 0x21);
  padded.insert(padded.end(), gif.begin(), gif.end());
  const auto copy = padded;
  // Equal pixels show that parsing starts exactly at offset and not in the 0x21 lead. The equality
  // with copy shows the caller's bytes are left unchanged.
  EXPECT_EQ(Load(padded, 100).pixels, Load(gif).pixels);
  EXPECT_EQ(padded, copy);
}

}  // namespace
}  // namespace wl::imaging
