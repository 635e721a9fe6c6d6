// DIB layouts beyond the reference cases: other depths in and out, palette
// bitmaps as blit sources, header queries and top-down bands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/gdi.h"

namespace wl::gdi {
namespace {

using testing::TestSurface;

// The same helper as in the bad-argument tests: only width, height and depth are set, and a
// negative height means top-down.
BitmapInfo Header(std::int32_t w, std::int32_t h, std::uint16_t bpp) {
  BitmapInfo info;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biBitCount = bpp;
  return info;
}

// A new section reads as zeros even where freed pixel memory is reused; the
// creation for callers that overwrite every byte gives the same section but
// its contents.
TEST(CreateDIBSection, ZeroedAndForOverwriteSectionsShareTheirLayout) {
  const struct {
    std::int32_t w, h;
    std::uint16_t bpp;
  } cases[] = {{5, 3, 32}, {7, -4, 32}, {9, 2, 24}, {13, -3, 8}, {3, 5, 1}};
  for (const auto& c : cases) {
    BitmapInfo info = Header(c.w, c.h, c.bpp);
    // A non-zero palette entry makes the palette comparison below meaningful.
    info.bmiColors[1] = RgbQuad{1, 2, 3, 0};
    auto dirty = CreateDIBSectionForOverwrite(nullptr, &info, kDibRgbColors, nullptr);
    ASSERT_NE(dirty, nullptr);
    // Filling the section with 0xA5 and then freeing it lets the next allocation reuse dirty
    // memory, which the zeroed creation must still hide.
    std::fill(dirty->Bits().begin(), dirty->Bits().end(), std::uint8_t{0xA5});
    dirty.reset();
    std::uint8_t* zeroedBits = nullptr;
    auto zeroed = CreateDIBSection(nullptr, &info, kDibRgbColors, &zeroedBits);
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(std::all_of(zeroed->Bits().begin(), zeroed->Bits().end(), [](std::uint8_t b) { return b == 0; }))
        << c.w << "x" << c.h << "x" << c.bpp;
    std::uint8_t* overwriteBits = nullptr;
    auto overwrite = CreateDIBSectionForOverwrite(nullptr, &info, kDibRgbColors, &overwriteBits);
    ASSERT_NE(overwrite, nullptr);
    // In both creations, the pointer written through the out argument is the section's own pixel
    // storage.
    EXPECT_EQ(zeroedBits, zeroed->Bits().data());
    EXPECT_EQ(overwriteBits, overwrite->Bits().data());
    EXPECT_EQ(overwrite->Width(), zeroed->Width());
    EXPECT_EQ(overwrite->Height(), zeroed->Height());
    EXPECT_EQ(overwrite->BitsPerPixel(), zeroed->BitsPerPixel());
    EXPECT_EQ(overwrite->TopDown(), zeroed->TopDown());
    EXPECT_EQ(overwrite->Stride(), zeroed->Stride());
    EXPECT_EQ(overwrite->Bits().size(), zeroed->Bits().size());
    EXPECT_EQ(overwrite->Palette(), zeroed->Palette());
  }
  BitmapInfo bad = Header(0, 4, 32);
  // The out pointer is seeded non-null so that the failed creation must clear it.
  std::uint8_t* bits = &bad.bmiColors[0].rgbBlue;
  EXPECT_EQ(CreateDIBSectionForOverwrite(nullptr, &bad, kDibRgbColors, &bits), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST(GetDIBits, WritesTwentyFourBitRowsWithPadding) {
  // A 3 × 2 top-down source. As 24-bit output, each row takes 9 bytes padded to 12, so the full
  // image is 24 bytes.
  BitmapInfo info = Header(3, -2, 32);
  auto section = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
  // The top-left pixel and, below, the bottom-right one; every other pixel stays zero.
  section->SetPixelWord(0, 0, 0xFF112233);
  section->SetPixelWord(2, 1, 0x00445566);
  BitmapInfo out = Header(3, 2, 24);  // bottom-up: the second visual row comes first
  std::vector<std::uint8_t> buffer(2 * 12, 0xA5);
  ASSERT_EQ(GetDIBits(nullptr, section.get(), 0, 2, buffer, out, kDibRgbColors), 2);
  // The first 12 bytes are the bottom row, with (2, 1) as B, G, R bytes 0x66 0x55 0x44 at offsets
  // 6 to 8. The next 12 bytes are the top row, with (0, 0) as 0x33 0x22 0x11 and its 0xFF alpha
  // dropped. Padding bytes come back as zero.
  const std::vector<std::uint8_t> expected = {0, 0, 0, 0, 0, 0, 0x66, 0x55, 0x44, 0, 0, 0,
                                              0x33, 0x22, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(buffer, expected);
  EXPECT_EQ(out.bmiHeader.biSizeImage, 24u);
}

TEST(GetDIBits, AnEmptyBufferAsksForTheFormat) {
  BitmapInfo info = Header(9, 4, 8);
  info.bmiHeader.biClrUsed = 2;
  info.bmiColors[1] = RgbQuad{1, 2, 3, 0};
  auto section = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
  BitmapInfo query;
  // With no buffer and 0 lines, the call returns the height and fills the header: 9 bytes per row
  // padded to 12, times 4 rows, gives biSizeImage 48. The palette is filled too.
  ASSERT_EQ(GetDIBits(nullptr, section.get(), 0, 0, {}, query, kDibRgbColors), 4);
  EXPECT_EQ(query.bmiHeader.biWidth, 9);
  EXPECT_EQ(query.bmiHeader.biHeight, 4);
  EXPECT_EQ(query.bmiHeader.biBitCount, 8);
  EXPECT_EQ(query.bmiHeader.biSizeImage, 48u);
  EXPECT_EQ(query.bmiColors[1], (RgbQuad{1, 2, 3, 0}));
}

// A palette section selected as a blit source draws through its colour table.
TEST(StretchBlt, ReadsPaletteSources) {
  const struct {
    std::uint16_t bpp;
    std::vector<std::uint8_t> row;  // one row of four pixels, indexes 0 1 2 3
  } cases[] = {{8, {0, 1, 2, 3}}, {4, {0x01, 0x23, 0, 0}}, {1, {0x50, 0, 0, 0}}};
  for (const auto& c : cases) {
    BitmapInfo info = Header(4, 1, c.bpp);
    // Entries 0 and 1 carry a non-zero reserved byte, but the expected words below all have a zero
    // top byte.
    info.bmiColors[0] = RgbQuad{0x10, 0x20, 0x30, 0x99};
    info.bmiColors[1] = RgbQuad{0x40, 0x50, 0x60, 0x99};
    info.bmiColors[2] = RgbQuad{0x70, 0x80, 0x90, 0};
    info.bmiColors[3] = RgbQuad{0xA0, 0xB0, 0xC0, 0};
    std::uint8_t* bits = nullptr;
    auto section = CreateDIBSection(nullptr, &info, kDibRgbColors, &bits);
    ASSERT_NE(section, nullptr);
    std::copy(c.row.begin(), c.row.end(), bits);
    auto dc = CreateCompatibleDC(nullptr);
    SelectObject(dc.get(), section.get());
    TestSurface s(4, 1);
    ASSERT_TRUE(BitBlt(s.Dc(), 0, 0, 4, 1, dc.get(), 0, 0, RasterOp::SrcCopy));
    // Each RgbQuad of blue, green, red becomes the word 0x00RRGGBB; for example, {0x10, 0x20,
    // 0x30} becomes 0x00302010.
    const std::uint32_t all[] = {0x00302010, 0x00605040, 0x00908070, 0x00C0B0A0};
    for (std::int32_t x = 0; x < 4; ++x) {
      // At 1 bpp, bit (3 − x) of 0x5 gives the index 0, 1, 0, 1 across the row.
      const std::uint32_t want = c.bpp == 1 ? all[(0x5 >> (3 - x)) & 1] : all[x];
      EXPECT_EQ(s.At(x, 0), want) << c.bpp << " bpp, x " << x;
    }
  }
}

TEST(StretchBlt, OverlappingCopyWithinOneBitmapReadsTheOriginal) {
  TestSurface s(4, 1, true, 0);
  // Pixel words 0x01000000 to 0x04000000, so each pixel's source column can be read from its top
  // byte.
  for (std::int32_t x = 0; x < 4; ++x) s.bitmap->SetPixelWord(x, 0, 0x01000000u * std::uint32_t(x + 1));
  // Copying right by one column within the same bitmap: a copy that read already-written pixels
  // would repeat 0x01000000 across the row.
  ASSERT_TRUE(BitBlt(s.Dc(), 1, 0, 3, 1, s.Dc(), 0, 0, RasterOp::SrcCopy));
  EXPECT_EQ(s.At(1, 0), 0x01000000u);
  EXPECT_EQ(s.At(2, 0), 0x02000000u);
  EXPECT_EQ(s.At(3, 0), 0x03000000u);
}

TEST(StretchBlt, HalftoneAveragesWhenShrinking) {
  TestSurface source(4, 2, false, 0);
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 4; ++x) source.bitmap->SetPixelWord(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0);
  TestSurface s(2, 1);
  SetStretchBltMode(s.Dc(), StretchMode::Halftone);
  // The second call returns the previous mode, which proves that the first call stored Halftone.
  EXPECT_EQ(SetStretchBltMode(s.Dc(), StretchMode::Halftone), StretchMode::Halftone);
  ASSERT_TRUE(StretchBlt(s.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 4, 2, RasterOp::SrcCopy));
  // Each destination pixel averages one 2 × 2 block, (2 × 0xFF) / 4 = 127.5 per channel, which
  // shows here as 0x80.
  EXPECT_EQ(s.At(0, 0), 0x80808080u);
  EXPECT_EQ(s.At(1, 0), 0x80808080u);
}

// A stretched blend samples the nearest pixel in every mode; the context
// keeps the mode that an accepted blend found set.
TEST(AlphaBlend, StretchesAlikeInEveryModeAndNotesTheMode) {
  TestSurface source(4, 2, false, 0);
  // Row 0 alternates opaque black and opaque white; row 1 stays all zero.
  for (std::int32_t x = 0; x < 4; ++x) source.bitmap->SetPixelWord(x, 0, x % 2 ? 0xFFFFFFFF : 0xFF000000);
  TestSurface halftone(2, 1);
  TestSurface plain(2, 1);
  EXPECT_EQ(halftone.dc->StretchModeAtLastBlend(), StretchMode{});
  SetStretchBltMode(halftone.Dc(), StretchMode::Halftone);
  const BlendFunction blend{kAcSrcOver, 0, 255, kAcSrcAlpha};
  // A 5-wide source rectangle overruns the 4-wide source, and the refused blend must not record a
  // mode.
  EXPECT_FALSE(AlphaBlend(halftone.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 5, 2, blend)) << "beyond the source";
  EXPECT_EQ(halftone.dc->StretchModeAtLastBlend(), StretchMode{});
  ASSERT_TRUE(AlphaBlend(halftone.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 4, 2, blend));
  ASSERT_TRUE(AlphaBlend(plain.Dc(), 0, 0, 2, 1, source.Dc(), 0, 0, 4, 2, blend));
  EXPECT_EQ(halftone.dc->StretchModeAtLastBlend(), StretchMode::Halftone);
  // The plain context never had a mode set, so BlackOnWhite is what it reports.
  EXPECT_EQ(plain.dc->StretchModeAtLastBlend(), StretchMode::BlackOnWhite);
  for (std::int32_t x = 0; x < 2; ++x) EXPECT_EQ(halftone.At(x, 0), plain.At(x, 0)) << x;
}

TEST(SetDIBitsToDevice, TopDownBandsAndDeeperSources) {
  // Two top-down rows of 16-bit 5-5-5 pixels: the first memory row is the top.
  BitmapInfo info = Header(2, -2, 16);
  // Little-endian 5-5-5 words 0x7C00, 0x03E0, 0x001F and 0x7FFF; each full 5-bit field comes out
  // as 0xFF in the expected pixels.
  const std::vector<std::uint8_t> bits = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
  TestSurface s(2, 2);
  ASSERT_EQ(SetDIBitsToDevice(s.Dc(), 0, 0, 2, 2, 0, 0, 0, 2, bits, info, kDibRgbColors), 2);
  EXPECT_EQ(s.At(0, 0), 0x00FF0000u);
  EXPECT_EQ(s.At(1, 0), 0x0000FF00u);
  EXPECT_EQ(s.At(0, 1), 0x000000FFu);
  EXPECT_EQ(s.At(1, 1), 0x00FFFFFFu);
}

TEST(CreateDIBitmap, SizesFromTheHeaderPixelsFromTheBits) {
  // A 2 x 2 bottom-up 8-bit source into a 3 x 3 device bitmap: bottom rows align.
  BitmapInfo info = Header(2, 2, 8);
  info.bmiHeader.biClrUsed = 2;
  info.bmiColors[1] = RgbQuad{0xFF, 0, 0, 0};
  // Each row is two indexes plus two 0xEE padding bytes. Index 1 is the entry with blue 0xFF, read
  // back as 0x000000FF.
  const std::vector<std::uint8_t> bits = {1, 0, 0xEE, 0xEE, 0, 1, 0xEE, 0xEE};
  // The header that gives the size is 3 × 3, while the bits are still described by the 2 × 2 info,
  // so the source's bottom row lands on device row 2 and its second row on device row 1.
  BitmapInfoHeader size = info.bmiHeader;
  size.biWidth = 3;
  size.biHeight = 3;
  auto ddb = CreateDIBitmap(nullptr, &size, kCbmInit, bits, &info, kDibRgbColors);
  ASSERT_NE(ddb, nullptr);
  EXPECT_EQ(ddb->Pixel(0, 2), 0x000000FFu);  // the first memory row is the bottom
  EXPECT_EQ(ddb->Pixel(1, 1), 0x000000FFu);
  EXPECT_EQ(ddb->Pixel(0, 1), 0u);
  EXPECT_EQ(ddb->Pixel(2, 2), 0u);
  // Without kCbmInit and without bits, the bitmap still takes its size from the header.
  auto blank = CreateDIBitmap(nullptr, &size, 0, {}, nullptr, kDibRgbColors);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->Width(), 3);
}

}  // namespace
}  // namespace wl::gdi
