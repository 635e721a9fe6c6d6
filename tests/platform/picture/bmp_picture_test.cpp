// The picture loader's BMP decoder: every layout, run-length data, and
// damaged headers that must come to nothing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/picture/bmp_picture.h"
#include "support/bmp_builder.h"

namespace wl::gdi {
namespace {

using test::BmpSpec;
using test::BuildBmp;

// Visual rows top first as 0x00RRGGBB (the fourth byte must be 0 too).
std::vector<std::uint32_t> Words(const Bitmap& bitmap) {
  // Reads Pixel(x, y) in visual order, top row first, whatever the row order in memory.
  std::vector<std::uint32_t> out;
  for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) out.push_back(bitmap.Pixel(x, y));
  }
  return out;
}

// Colours as 0x00RRGGBB words, matching what the decoder gives.
constexpr std::uint32_t R = 0x00FF0000, G = 0x0000FF00, B = 0x000000FF, W = 0x00FFFFFF, K = 0x00000000;

struct LayoutCase {
  const char* name;
  BmpSpec spec;
  std::vector<std::uint32_t> expected;  // top row first
};

// compression follows the BMP codes: 0 plain, 1 RLE8, 2 RLE4, 3 bit fields.
BmpSpec Spec(std::int32_t w, std::int32_t h, std::uint16_t bits, std::vector<std::uint32_t> palette,
             std::vector<std::uint8_t> data, std::uint32_t compression = 0) {
  BmpSpec s;
  s.width = w;
  s.height = h;
  s.bitCount = bits;
  s.palette = std::move(palette);
  s.pixelData = std::move(data);
  s.compression = compression;
  return s;
}

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  // Rows are stored bottom row first unless the height is negative.
  cases.push_back({"1 bit", Spec(3, 2, 1, {K, W}, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}), {K, W, K, W, K, W}});
  // High nibble first: 0x12 gives indexes 1,2 and 0x30 gives index 3.
  cases.push_back({"4 bits", Spec(3, 1, 4, {K, R, G, B}, {0x12, 0x30, 0, 0}), {R, G, B}});
  cases.push_back({"8 bits top-down", Spec(2, -2, 8, {K, R, G, B}, {1, 2, 0, 0, 3, 0, 0, 0}), {R, G, B, K}});
  // Little-endian words 0x7C00 and 0x001F are full red and full blue in 5-5-5, each widened to
  // 0xFF.
  cases.push_back({"16 bits 5-5-5", Spec(2, 1, 16, {}, {0x00, 0x7C, 0x1F, 0x00}), {R, B}});
  // Stored as B,G,R, so FF,0,0 is blue and 0,0,FF is red; two bytes pad the row to 8.
  cases.push_back({"24 bits", Spec(2, 1, 24, {}, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0}), {B, R}});
  {
    BmpSpec s = Spec(2, 1, 16, {}, {0x00, 0xF8, 0xE0, 0x07}, 3);
    s.masks = {0xF800, 0x07E0, 0x001F};
    cases.push_back({"16-bit bit fields 5-6-5", s, {R, G}});
  }
  {
    // The word 0xAAFF0000 is split by masks for red 0x0000FF00 (0), green 0x00FF0000 (FF) and blue
    // 0xFF000000 (AA), giving 0x0000FFAA.
    BmpSpec s = Spec(1, 1, 32, {}, {0x00, 0x00, 0xFF, 0xAA}, 3);
    s.masks = {0x0000FF00, 0x00FF0000, 0xFF000000};
    cases.push_back({"32-bit bit fields, unusual order", s, {0x0000FFAA}});
  }
  {
    BmpSpec s = Spec(2, 1, 8, {R, G}, {1, 0, 0, 0});
    s.headerSize = 12;
    cases.push_back({"OS/2 1.x header, 3-byte palette", s, {G, R}});
  }
  {
    // Indexes 1 and 200 lie beyond the single palette entry and come out black.
    BmpSpec s = Spec(3, 1, 8, {R}, {0, 1, 200, 0});
    s.clrUsed = 1;
    cases.push_back({"palette smaller than the depth", s, {R, K, K}});
  }
  {
    BmpSpec s = Spec(1, 1, 4, {}, {0x10, 0, 0, 0});
    for (int i = 0; i < 40; ++i) s.palette.push_back(static_cast<std::uint32_t>(i) * 0x010101);
    s.clrUsed = 40;
    cases.push_back({"palette larger than the depth", s, {0x010101}});
  }
  {
    // The gap is skipped through the pixel offset; bytes 1,2,3 read as B,G,R give 0x030201.
    BmpSpec s = Spec(1, 1, 24, {}, {1, 2, 3, 0});
    s.gapBeforePixels = 30;
    cases.push_back({"pixels after a gap", s, {0x030201}});
  }
  // RLE8: a run, an absolute run with padding, end of line, a delta, end of bitmap.
  cases.push_back({"RLE8 with delta and end of line",
                   Spec(4, 3, 8, {K, R, G, B},
                        {1, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 2, 0, 1}, 1),
                   {K, G, G, K, K, K, K, K, R, R, G, B}});
  // RLE4: alternating nibbles in a run, an absolute run of 3 nibbles, early end.
  cases.push_back({"RLE4 runs and absolute nibbles",
                   Spec(5, 2, 4, {K, R, G, B}, {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1}, 2),
                   {B, R, G, K, K, R, G, R, G, R}});
  return cases;
}

TEST(BmpPictureTest, DecodesEveryLayout) {
  for (const LayoutCase& c : LayoutCases()) {
    const auto bitmap = DecodeBmp(BuildBmp(c.spec));
    ASSERT_NE(bitmap, nullptr) << c.name;
    // Every layout is widened to 32 bits per pixel.
    EXPECT_EQ(bitmap->BitsPerPixel(), 32) << c.name;
    EXPECT_EQ(Words(*bitmap), c.expected) << c.name;
  }
}

TEST(BmpPictureTest, Keeps32BitWordsAsTheyAre) {
  // The 0x80 top byte of a plain 32-bit pixel is kept, not cleared.
  const auto bitmap = DecodeBmp(BuildBmp(test::Bmp32(2, {0x80102030, 0x00FFFFFF}, false)));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Words(*bitmap), (std::vector<std::uint32_t>{0x80102030, 0x00FFFFFF}));
}

struct DamageCase {
  const char* name;
  BmpSpec spec;
  std::size_t field = 0;  // 0: no change
  std::uint32_t value = 0;
};

std::vector<DamageCase> DamageCases() {
  // A 4x2 8-bit file that decodes; each header case overwrites one field at a BMP file byte
  // offset: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit count, 30 compression.
  const BmpSpec plain = Spec(4, 2, 8, {K, R}, std::vector<std::uint8_t>(8, 1));
  std::vector<DamageCase> cases = {
      {"zero width", plain, 18, 0},
      {"negative width", plain, 18, 0xFFFFFFFF},
      {"zero height", plain, 22, 0},
      {"most negative height", plain, 22, 0x80000000},
      {"unknown depth", plain, 28, 7},
      {"huge size", plain, 18, 0x10000},
      {"pixel offset past the end", plain, 10, 0xFFFFFF00},
      {"header larger than the file", plain, 14, 0x7FFFFFFF},
      {"header too small", plain, 14, 8},
      {"JPEG inside", plain, 30, 4},
      {"RLE4 on an 8-bit header", plain, 30, 2},
      {"cut short", Spec(4, 3, 8, {K}, std::vector<std::uint8_t>(11, 0))},
      {"RLE8 run past the row", Spec(4, 1, 8, {K, R}, {5, 1, 0, 1}, 1)},
      {"RLE8 absolute run past the row", Spec(2, 1, 8, {K, R}, {0, 3, 1, 1, 1, 0, 0, 1}, 1)},
      {"RLE8 absolute run past the data", Spec(9, 1, 8, {K, R}, {0, 9, 1, 1}, 1)},
      {"RLE8 delta out of the image", Spec(4, 2, 8, {K, R}, {0, 2, 0, 5, 0, 1}, 1)},
      {"RLE4 top-down", Spec(4, -2, 4, {K, R}, {4, 0x11, 0, 1}, 2)},
      {"RLE8 claiming far more pixels than its bytes", Spec(8192, 8192, 8, {K}, {0, 1}, 1)},
  };
  return cases;
}

TEST(BmpPictureTest, DamagedDataGivesNothing) {
  for (const DamageCase& c : DamageCases()) {
    auto bytes = BuildBmp(c.spec);
    // The bit count at offset 28 is a 16-bit field, so only two bytes are written there.
    if (c.field == 28) {
      test::PutU16(bytes, c.field, c.value);
    } else if (c.field != 0) {
      test::PutU32(bytes, c.field, c.value);
    }
    EXPECT_EQ(DecodeBmp(bytes), nullptr) << c.name;
  }
  EXPECT_EQ(DecodeBmp({}), nullptr);
  const std::vector<std::uint8_t> signatureOnly{'B', 'M'};
  EXPECT_EQ(DecodeBmp(signatureOnly), nullptr);
}

TEST(BmpPictureTest, EveryTruncationOfAValidFileIsSafe) {
  // Bottom row: a run of three 1s, then 0,2 ends the line and 1,1 sets one pixel; after a run of
  // two 1s, 0,0 ends the line, 3,3 fills three pixels, and 0,1 ends the bitmap.
  BmpSpec s = Spec(5, 4, 8, {K, R, G, B}, {3, 1, 0, 2, 1, 1, 1, 2, 0, 0, 3, 3, 0, 1}, 1);
  const auto bytes = BuildBmp(s);
  ASSERT_NE(DecodeBmp(bytes), nullptr);
  // Every prefix of length 0 to size-1, including the empty one.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    DecodeBmp(prefix);  // must neither crash nor read outside (the sanitizer build checks)
  }
}

}  // namespace
}  // namespace wl::gdi
