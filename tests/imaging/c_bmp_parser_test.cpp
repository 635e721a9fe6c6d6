// The BMP reader: its own 32-bit path, the alpha analysis and the picture fallback.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/c_bmp_parser.h"
#include "imaging/mdl_gdi.h"
#include "support/bmp_builder.h"

namespace wl::imaging {
namespace {

// The image's pixels as 0xAARRGGBB words, top row first.
std::vector<std::uint32_t> TopFirst(const cBitmap32& image) {
  // Rows are read from the last in memory to the first, since images are held bottom-up, and each
  // row is exactly Width x 4 bytes. Each pixel is copied into a word, so on a little-endian host
  // the alpha byte becomes the top byte.
  std::vector<std::uint32_t> words;
  for (std::int32_t y = image.Height() - 1; y >= 0; --y) {
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      std::uint32_t w = 0;
      std::memcpy(&w, image.BitsPointer() + (static_cast<std::size_t>(y) * image.Width() + x) * 4, 4);
      words.push_back(w);
    }
  }
  return words;
}

bool Load(const std::vector<std::uint8_t>& bytes, cBitmap32& image, std::int32_t offset = 0,
          std::int32_t length = -1) {
  // A negative length means everything from offset to the end of the array.
  if (length < 0) length = static_cast<std::int32_t>(bytes.size()) - offset;
  cBMPparser parser;
  return parser.LoadStream(bytes, image, offset, length);
}

// 2540 HIMETRIC units make one inch, which gives 96 pixels here, so 847 gives 847 x 96 / 2540 =
// 32.01, or 32. 1491308 x 1440 = 2,147,483,520 still fits in a signed 32-bit value, but 1491309 x
// 1440 = 2,147,484,960 does not. Every listed pixel count must survive the round trip through
// PixelsToHimetric.
TEST(cBMPparserTest, HimetricToPixels) {
  EXPECT_EQ(cBMPparser::HimetricToPixels(847, true), 32);
  EXPECT_EQ(cBMPparser::HimetricToPixels(1000, false), 38);
  EXPECT_EQ(cBMPparser::HimetricToPixels(2540, true), 96);
  EXPECT_EQ(cBMPparser::HimetricToPixels(0, true), 0);
  EXPECT_EQ(cBMPparser::HimetricToPixels(1491308, true), 56364);
  EXPECT_EQ(cBMPparser::HimetricToPixels(1491309, true), std::nullopt) << "v x 1440 overflows 32 bits";
  for (std::int32_t px : {1, 2, 3, 31, 32, 255, 256, 1199, 1600, 4097}) {
    EXPECT_EQ(cBMPparser::HimetricToPixels(ole::PixelsToHimetric(px), true), px) << "round trip " << px;
  }
}

// pixels and after are words in memory order, 0xAARRGGBB on a little-endian host; alpha and type
// are the expected verdict.
struct AlphaCase {
  const char* name;
  std::vector<std::uint32_t> pixels;  // memory order
  bool alpha;
  std::int32_t type;
  std::vector<std::uint32_t> after;
};

TEST(cBMPparserTest, AnalyzeAlphaOutcomes) {
  // All-zero alpha gives a plain bitmap. A colour above its alpha, or colour under a zero alpha
  // while some pixel is not transparent, gives straight alpha, which is then premultiplied with
  // fractions cut and transparent pixels cleared. For example, 0x80C86432 becomes 0x80643219,
  // since 200 x 128 / 255 = 100.4 gives 100, and 0xFE010101 loses its colour, since 1 x 254 / 255
  // = 0.996. Any other mix is premultiplied and left unchanged, and an all-transparent image stays
  // a bitmap with its colours kept.
  const AlphaCase cases[] = {
      {"all fourth bytes 0", {0x00FF8040, 0x00000001}, false, ImageTypeBitmap, {0x00FF8040, 0x00000001}},
      {"alpha 255 everywhere", {0xFF102030, 0xFFFFFFFF}, true, ImageTypePremultipliedAlpha, {0xFF102030, 0xFFFFFFFF}},
      {"colour above alpha", {0x80C86432, 0xFF000000}, true, ImageTypeStraightAlpha, {0x80643219, 0xFF000000}},
      {"colour under transparent, then opaque", {0x00010203, 0xFF405060, 0x80FFFFFF}, true, ImageTypeStraightAlpha,
       {0x00000000, 0xFF405060, 0x80808080}},
      {"colour under transparent, then partial", {0x00010000, 0x40102030}, true, ImageTypeStraightAlpha,
       {0x00000000, 0x4004080C}},
      {"premultiplied with black transparent", {0x00000000, 0x80808080, 0x40203040}, true,
       ImageTypePremultipliedAlpha, {0x00000000, 0x80808080, 0x40203040}},
      {"every pixel transparent, colour under it", {0x00FFFFFF, 0x00000000}, false, ImageTypeBitmap,
       {0x00FFFFFF, 0x00000000}},
      {"one transparent, others opaque", {0x00000000, 0xFFABCDEF}, true, ImageTypePremultipliedAlpha,
       {0x00000000, 0xFFABCDEF}},
      {"pixel rule examples", {0x80C8C8C8, 0x01FFFFFF, 0xFE010101}, true, ImageTypeStraightAlpha,
       {0x80646464, 0x01010101, 0xFE000000}},
  };
  for (const AlphaCase& c : cases) {
    std::vector<std::uint8_t> bytes(c.pixels.size() * 4);
    std::memcpy(bytes.data(), c.pixels.data(), bytes.size());
    const auto outcome =
        cBMPparser::AnalyzeAlpha(bytes, static_cast<std::int32_t>(c.pixels.size()), 1, true);
    EXPECT_EQ(outcome.Alpha, c.alpha) << c.name;
    EXPECT_EQ(outcome.ImageType, c.type) << c.name;
    std::vector<std::uint32_t> after(c.pixels.size());
    std::memcpy(after.data(), bytes.data(), bytes.size());
    EXPECT_EQ(after, c.after) << c.name;
  }
}

// Pixels are given top row first. 0x10101010 becomes 0x10010101 because 16 x 16 / 255 = 1.004, and
// the transparent black pixel stays zero.
TEST(cBMPparserTest, Own32BitPathClassifiesAndPremultiplies) {
  const std::vector<std::uint32_t> pixels{0x80C86432, 0xFF0000FF, 0x00000000, 0x10101010};
  cBitmap32 image;
  ASSERT_TRUE(Load(test::BuildBmp(test::Bmp32(2, pixels, false)), image));
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ImageType(), ImageTypeStraightAlpha);
  EXPECT_TRUE(image.Alpha());
  EXPECT_EQ(TopFirst(image), (std::vector<std::uint32_t>{0x80643219, 0xFF0000FF, 0x00000000, 0x10010101}));
}

// Fifteen words, 3 to a row, make a 3 x 5 image, and both row orders must load to the same
// top-first pixels. i x 0x00010203 stays below 0x01000000 for i up to 14, so every alpha byte is 0
// and the image is a plain bitmap.
TEST(cBMPparserTest, TopDownEqualsBottomUp) {
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t i = 0; i < 15; ++i) pixels.push_back(0x00010203u * i);
  cBitmap32 bottomUp, topDown;
  ASSERT_TRUE(Load(test::BuildBmp(test::Bmp32(3, pixels, false)), bottomUp));
  ASSERT_TRUE(Load(test::BuildBmp(test::Bmp32(3, pixels, true)), topDown));
  EXPECT_EQ(TopFirst(bottomUp), pixels);
  EXPECT_EQ(TopFirst(topDown), pixels);
  EXPECT_EQ(topDown.ImageType(), ImageTypeBitmap);
  EXPECT_FALSE(topDown.Alpha());
}

// Images wider than the alpha scan's blocks of 64 pixels, with runs across
// row ends and the deciding pixel past the first block, in either row order.
struct PixelRun {
  std::size_t count;
  std::uint32_t word;
  std::uint32_t after;  // the word once the image is loaded
};

struct WideCase {
  const char* name;
  std::vector<PixelRun> runs;  // memory order: bottom row first
  std::int32_t type;
  bool alpha;
};

// 70 x 3 = 210 pixels, so runs cross row ends. The deciding pixels sit at indexes 100, 127 (the
// last of the second block), 74, 200 (among the last 18) and 64.
TEST(cBMPparserTest, WideImagesAreDecidedByPixelsPastTheFirstBlock) {
  // 210 pixels: blocks start at 0, 64 and 128; the last 18 are scanned one by one.
  constexpr std::int32_t kWidth = 70, kRows = 3;
  constexpr std::uint32_t kOpaque = 0xFF405060, kClear = 0x00000000;
  const WideCase cases[] = {
      {"colour above alpha after a transparent block",
       {{100, kClear, kClear}, {1, 0x80FFFFFF, 0x80808080}, {109, kOpaque, kOpaque}},
       ImageTypeStraightAlpha, true},
      {"colour above alpha inside an otherwise opaque block",
       {{127, kOpaque, kOpaque}, {1, 0x40FFFFFF, 0x40404040}, {82, kOpaque, kOpaque}},
       ImageTypeStraightAlpha, true},
      {"colour under a transparent block, opaque after",
       {{74, kClear, kClear}, {1, 0x00010203, kClear}, {53, kClear, kClear}, {82, kOpaque, kOpaque}},
       ImageTypeStraightAlpha, true},
      {"colour under a transparent pixel among the last 18",
       {{200, kOpaque, kOpaque}, {1, 0x00102030, kClear}, {9, 0x80808080, 0x80404040}},
       ImageTypeStraightAlpha, true},
      {"premultiplied throughout",
       {{64, kClear, kClear}, {64, kOpaque, kOpaque}, {82, 0x80808080, 0x80808080}},
       ImageTypePremultipliedAlpha, true},
      {"one transparent pixel past the first block",
       {{64, kOpaque, kOpaque}, {1, kClear, kClear}, {145, kOpaque, kOpaque}},
       ImageTypePremultipliedAlpha, true},
      {"every pixel transparent, colour under most",
       {{100, kClear, kClear}, {110, 0x00FFFFFF, 0x00FFFFFF}},
       ImageTypeBitmap, false},
  };
  for (const WideCase& c : cases) {
    std::vector<std::uint32_t> memory, after;
    for (const PixelRun& run : c.runs) {
      memory.insert(memory.end(), run.count, run.word);
      after.insert(after.end(), run.count, run.after);
    }
    ASSERT_EQ(memory.size(), std::size_t{kWidth} * kRows) << c.name;
    std::vector<std::uint32_t> topFirst;
    // The builder takes rows top first, while the runs are in memory order with the bottom row
    // first, so the rows are reversed here.
    for (std::int32_t r = kRows - 1; r >= 0; --r) {
      const auto row = memory.begin() + std::ptrdiff_t{r} * kWidth;
      topFirst.insert(topFirst.end(), row, row + kWidth);
    }
    // Either file row order must give the same bottom-up memory, compared word for word with
    // after.
    for (const bool topDown : {false, true}) {
      cBitmap32 image;
      ASSERT_TRUE(Load(test::BuildBmp(test::Bmp32(kWidth, topFirst, topDown)), image));
      EXPECT_EQ(image.ImageType(), c.type) << c.name << ", top-down " << topDown;
      EXPECT_EQ(image.Alpha(), c.alpha) << c.name << ", top-down " << topDown;
      std::vector<std::uint32_t> loaded(after.size());
      std::memcpy(loaded.data(), image.BitsPointer(), loaded.size() * 4);
      EXPECT_EQ(loaded, after) << c.name << ", top-down " << topDown;
    }
  }
}

// The BMP is copied to offset 100 between runs of 0x77 filler, and the reader is given exactly its
// range. All-opaque pixels read as premultiplied.
TEST(cBMPparserTest, ReadsABmpAtOffset100OfALargerArray) {
  const std::vector<std::uint32_t> pixels{0xFF112233, 0xFF445566};
  const auto bmp = test::BuildBmp(test::Bmp32(2, pixels, false));
  std::vector<std::uint8_t> bytes(100 + bmp.size() + 50, 0x77);
  std::copy(bmp.begin(), bmp.end(), bytes.begin() + 100);
  cBitmap32 image;
  ASSERT_TRUE(Load(bytes, image, 100, static_cast<std::int32_t>(bmp.size())));
  EXPECT_EQ(TopFirst(image), pixels);
  EXPECT_EQ(image.ImageType(), ImageTypePremultipliedAlpha);
}

// "BM" with a width below 1 or a height of 0 ends the reader before the
// picture loader. The loader refuses such a 40-byte header too; only an OS/2
// core header tells the two apart: read at the 40-byte header's places, its
// 16-bit width 1 and height 32768 give the width 1 + 32768 x 65536, which is
// negative, while the loader reads the 16-bit fields and decodes the file.
TEST(cBMPparserTest, ZeroWidthOrHeightFailsWithoutFallback) {
  struct Case {
    const char* name;
    test::BmpSpec spec;
    bool loaderDecodes;
  };
  // Builds a 24-bit header of the given size with 64 zero pixel bytes.
  const auto spec = [](std::int32_t w, std::int32_t h) {
    test::BmpSpec s;
    s.width = w;
    s.height = h;
    s.bitCount = 24;
    s.pixelData.assign(64, 0);
    return s;
  };
  // A 12-byte core header with 1-bit pixels, a two-colour palette, and 32768 rows of 4 bytes, the
  // padded size of a one-pixel 1-bit row.
  test::BmpSpec core;
  core.headerSize = 12;
  core.width = 1;
  core.height = 0x8000;
  core.bitCount = 1;
  core.palette = {0x000000, 0xFFFFFF};
  core.pixelData.assign(4 * 0x8000, 0x80);
  const Case cases[] = {
      {"width 0", spec(0, 2), false},
      {"width -3", spec(-3, 2), false},
      {"height 0", spec(2, 0), false},
      {"core header, width read as negative", core, true},
  };
  for (const Case& c : cases) {
    const auto bytes = test::BuildBmp(c.spec);
    // Only the core-header case decodes in the picture loader, yet the reader must refuse all four
    // and create no image.
    EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, 0, static_cast<std::int32_t>(bytes.size())) != nullptr,
              c.loaderDecodes)
        << c.name;
    cBitmap32 image;
    EXPECT_FALSE(Load(bytes, image)) << c.name;
    EXPECT_EQ(image.Handle(), nullptr) << c.name;
  }
}

// A 2 x 2 24-bit image has 6-byte rows padded to 8, stored bottom row first. The top row read back
// is the second stored row: bytes A0 B0 C0 become 0x00C0B0A0, with a zero fourth byte and no
// alpha.
TEST(cBMPparserTest, OtherDepthsGoToThePictureLoader) {
  test::BmpSpec spec;
  spec.width = 2;
  spec.height = 2;
  spec.bitCount = 24;
  spec.pixelData = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0, 0};
  cBitmap32 image;
  ASSERT_TRUE(Load(test::BuildBmp(spec), image));
  EXPECT_EQ(image.ImageType(), ImageTypeBitmap);
  EXPECT_FALSE(image.Alpha());
  EXPECT_EQ(TopFirst(image), (std::vector<std::uint32_t>{0x00C0B0A0, 0x00F0E0D0, 0x00302010, 0x00605040}));
}

// Each case patches one header field of a valid 4 x 4 file: the pixel offset at 10, the width at
// 18, the height at 22 or the 16-bit bit count at 28. The return value is not checked, only that
// no image is created.
TEST(cBMPparserTest, TruncatedOrHostileOffsetsNeverReadOutside) {
  const std::vector<std::uint32_t> pixels(16, 0xFF808080);
  const auto good = test::BuildBmp(test::Bmp32(4, pixels, false));
  struct Case {
    const char* name;
    std::size_t field;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"offset past the end", 10, 0x7FFFFFF0},  {"negative offset", 10, 0xFFFFFF00},
      {"offset -1", 10, 0xFFFFFFFF},            {"huge width", 18, 0x7FFFFFFF},
      {"huge height", 22, 0x7FFFFFFF},          {"most negative height", 22, 0x80000000},
      {"bit count beyond 255", 28, 0x0120},     {"offset at the end", 10, static_cast<std::uint32_t>(good.size())},
  };
  for (const Case& c : cases) {
    auto bytes = good;
    if (c.field == 28) {
      test::PutU16(bytes, c.field, c.value);
    } else {
      test::PutU32(bytes, c.field, c.value);
    }
    cBitmap32 image;
    Load(bytes, image);
    EXPECT_EQ(image.Handle(), nullptr) << c.name;
  }
  cBitmap32 image;
  EXPECT_FALSE(Load(std::vector<std::uint8_t>(good.begin(), good.begin() + 60), image));
  EXPECT_EQ(image.Handle(), nullptr) << "cut short";
  cBMPparser parser;
  // Offset 10 with the full size as length runs 10 bytes past the array, and a negative offset is
  // refused as well.
  EXPECT_FALSE(parser.LoadStream(good, image, 10, static_cast<std::int32_t>(good.size()))) << "range past the array";
  EXPECT_FALSE(parser.LoadStream(good, image, -1, 10));
}

// A null picture and an empty picture are both refused without creating an image.
TEST(cBMPparserTest, EmptyPictureIsRefused) {
  cBitmap32 image;
  cBMPparser parser;
  EXPECT_FALSE(parser.ConvertstdPicTo32bpp(nullptr, image, 0));
  const auto empty = ole::Picture::Empty();
  EXPECT_FALSE(parser.ConvertstdPicTo32bpp(empty.get(), image, 0));
  EXPECT_EQ(image.Handle(), nullptr);
}

// Every pixel is 0x80402010 except one with zero alpha and a colour. Converted with 0 as the third
// argument, the image reads as straight alpha, so the zero-alpha pixel is cleared and 0x40, 0x20
// and 0x10 times 128 / 255 give 0x20, 0x10 and 0x08. Asking for 24 instead gives a plain bitmap
// without alpha.
TEST(cBMPparserTest, BitmapPictureConvertsAtItsSize) {
  auto bitmap = gdi::Bitmap::Create(3, 2, 32, false, true);
  bitmap->Fill(0x80402010);
  bitmap->SetPixelWord(0, 0, 0x00FF0000);
  const auto picture = ole::Picture::FromBitmap(std::move(bitmap));
  cBitmap32 image;
  cBMPparser parser;
  ASSERT_TRUE(parser.ConvertstdPicTo32bpp(picture.get(), image, 0));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ImageType(), ImageTypeStraightAlpha) << "32 bits asked of the picture's bitmap";
  EXPECT_EQ(TopFirst(image)[0], 0u);
  EXPECT_EQ(TopFirst(image)[1], 0x80201008u);
  cBitmap32 second;
  ASSERT_TRUE(parser.ConvertstdPicTo32bpp(picture.get(), second, 24));
  EXPECT_EQ(second.ImageType(), ImageTypeBitmap) << "a known bit count other than 32";
  EXPECT_FALSE(second.Alpha());
}

}  // namespace
}  // namespace wl::imaging
