// Bad arguments fail with the platform's failure value and never touch
// memory outside a bitmap (these run under the address sanitizer too).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gdi_test_support.h"
#include "platform/gdi/gdi.h"

namespace wl::gdi {
namespace {

using testing::TestSurface;
// The extremes of a 32-bit coordinate, used so that any sum, difference or product of them
// overflows unless the callee guards it.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Only width, height and bit count are set; every other field keeps its default-constructed value,
// and a negative height asks for a top-down layout.
BitmapInfo Header(std::int32_t w, std::int32_t h, std::uint16_t bpp) {
  BitmapInfo info;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biBitCount = bpp;
  return info;
}

// Each entry makes one call with a null context, bitmap or region and checks for that function's
// own failure value; wherever a second context is needed, the valid surface is passed so that the
// null is the only bad argument.
TEST(BadArguments, NullContextsFailEverywhere) {
  TestSurface s(4, 4);
  const TriVertex v[2] = {{0, 0, 0, 0, 0, 0}, {4, 4, 0xFF00, 0xFF00, 0xFF00, 0}};
  const GradientRectIndex r{0, 1};
  const BitmapInfo info = Header(1, 1, 24);
  const std::vector<std::uint8_t> bits(4);
  // The name is streamed when an expectation fails, so the report names the function that did not
  // fail.
  const struct {
    std::string name;
    std::function<bool()> fails;
  } cases[] = {
      {"SetPixel", [] { return SetPixel(nullptr, 0, 0, 0) == kInvalidColour; }},
      {"GetPixel", [] { return GetPixel(nullptr, 0, 0) == kInvalidColour; }},
      {"MoveToEx", [] { return !MoveToEx(nullptr, 0, 0, nullptr); }},
      {"LineTo", [] { return !LineTo(nullptr, 1, 1); }},
      {"RoundRect", [] { return !RoundRect(nullptr, 0, 0, 4, 4, 2, 2); }},
      {"GradientFill", [&] { return !GradientFill(nullptr, v, std::span(&r, 1), GradientMode::RectV); }},
      {"SetStretchBltMode", [] { return SetStretchBltMode(nullptr, StretchMode::Halftone) == StretchMode{0}; }},
      {"StretchBlt dest", [&] { return !StretchBlt(nullptr, 0, 0, 2, 2, s.Dc(), 0, 0, 2, 2, RasterOp::SrcCopy); }},
      {"StretchBlt src", [&] { return !StretchBlt(s.Dc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, RasterOp::SrcCopy); }},
      {"BitBlt", [&] { return !BitBlt(nullptr, 0, 0, 2, 2, s.Dc(), 0, 0, RasterOp::SrcCopy); }},
      {"AlphaBlend dest", [&] { return !AlphaBlend(nullptr, 0, 0, 2, 2, s.Dc(), 0, 0, 2, 2, BlendFunction{}); }},
      {"AlphaBlend src", [&] { return !AlphaBlend(s.Dc(), 0, 0, 2, 2, nullptr, 0, 0, 2, 2, BlendFunction{}); }},
      {"SetDIBitsToDevice", [&] { return SetDIBitsToDevice(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, bits, info, 0) == 0; }},
      {"GetDIBits", [&] {
         // The buffer and header fit one 32-bit pixel, so the null context and the null bitmap are
         // the only faults.
         BitmapInfo out = Header(1, 1, 32);
         std::vector<std::uint8_t> buffer(4);
         return GetDIBits(nullptr, nullptr, 0, 1, buffer, out, 0) == 0;
       }},
      {"CreateDIBSection", [] { return CreateDIBSection(nullptr, nullptr, 0, nullptr) == nullptr; }},
      {"CreateDIBitmap", [] { return CreateDIBitmap(nullptr, nullptr, 0, {}, nullptr, 0) == nullptr; }},
      {"CombineRgn", [] { return CombineRgn(nullptr, nullptr, nullptr, RegionCombine::Or) == RegionKind::Error; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.fails()) << c.name;
  // The blits above that had the surface as source or destination must have left every pixel of it
  // unchanged.
  EXPECT_EQ(s.CountNot(0x00123456), 0);
}

TEST(BadArguments, BitmapSizesThatCannotExist) {
  // badSize marks sizes that CreateDIBitmap must refuse too; the other rows fail on depth,
  // compression or byte count. For example, 23171 × 23171 × 4 bytes is 2,147,580,964, and 46341 ×
  // 46341 pixels is 2,147,488,281, both past 2^31 − 1.
  const struct {
    std::int32_t w, h;
    std::uint16_t bpp;
    std::uint32_t compression;
    bool badSize;  // a device bitmap of this size cannot exist either
  } cases[] = {
      {0, 1, 32, 0, true},         {1, 0, 32, 0, true},          {-4, 4, 32, 0, true},   {4, kMin, 32, 0, true},
      {65536, 65536, 32, 0, true}, {kMax, 2, 32, 0, true},       {kMax, kMax, 1, 0, true}, {23171, -23171, 32, 0, true},
      {46341, -46341, 8, 0, false}, {4, 4, 7, 0, false},         {4, 4, 0, 0, false},    {4, 4, 8, 1, false},
      {4, 4, 64, 0, false},
  };
  for (const auto& c : cases) {
    BitmapInfo info = Header(c.w, c.h, c.bpp);
    info.bmiHeader.biCompression = c.compression;
    // The out pointer is seeded with a non-null address, so the check below proves that a refused
    // creation writes null to it rather than leaving it as it was.
    std::uint8_t* bits = reinterpret_cast<std::uint8_t*>(&info);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, kDibRgbColors, &bits), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
    EXPECT_EQ(bits, nullptr);
    if (c.badSize) {
      EXPECT_EQ(CreateDIBitmap(nullptr, &info.bmiHeader, 0, {}, nullptr, kDibRgbColors), nullptr);
    }
  }
  // 2^20 × 2^20 pixels of 4 bytes each would need 2^42 bytes.
  EXPECT_EQ(Bitmap::Create(1 << 20, 1 << 20, 32, false, true), nullptr);
  BitmapInfo info = Header(2, 2, 32);
  // A colour-usage value of 1, not kDibRgbColors, is refused for this 32-bit header.
  EXPECT_EQ(CreateDIBSection(nullptr, &info, 1, nullptr), nullptr) << "palette-index colours";
}

TEST(BadArguments, ShortSourceBitsAreRefused) {
  // Five 24-bit pixels take 15 bytes, padded to 16; three rows need 48 bytes, and the buffer below
  // is one byte short.
  BitmapInfo info = Header(5, 3, 24);  // rows of 16 bytes
  const std::vector<std::uint8_t> shortBits(16 * 3 - 1, 0x7F);
  EXPECT_EQ(CreateDIBitmap(nullptr, &info.bmiHeader, kCbmInit, shortBits, &info, kDibRgbColors), nullptr);
  TestSurface s(8, 8);
  // The refusal returns 0 lines and leaves every pixel of the surface as it was.
  EXPECT_EQ(SetDIBitsToDevice(s.Dc(), 0, 0, 5, 3, 0, 0, 0, 3, shortBits, info, kDibRgbColors), 0);
  EXPECT_EQ(s.CountNot(0x00123456), 0);
  BitmapInfo rle = Header(4, 4, 8);
  rle.bmiHeader.biCompression = static_cast<std::uint32_t>(Compression::Rle8);
  const std::vector<std::uint8_t> bits(64);
  // An 8-bit run-length header with 64 zero bytes is also refused with 0 lines.
  EXPECT_EQ(SetDIBitsToDevice(s.Dc(), 0, 0, 4, 4, 0, 0, 0, 4, bits, rle, kDibRgbColors), 0);
}

TEST(BadArguments, GetDIBitsChecksTheOutputBuffer) {
  BitmapInfo info = Header(3, 3, 32);
  auto bitmap = CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
  // A 3 × 3 × 32-bit image needs 36 bytes; 35 are given, and the 0xA5 fill shows whether any byte
  // was written.
  std::vector<std::uint8_t> buffer(3 * 3 * 4 - 1, 0xA5);
  BitmapInfo out = Header(3, 3, 32);
  EXPECT_EQ(GetDIBits(nullptr, bitmap.get(), 0, 3, buffer, out, kDibRgbColors), 0);
  for (std::uint8_t b : buffer) ASSERT_EQ(b, 0xA5);
  // Now the buffer holds exactly 36 bytes, so the calls below fail only for the reason in their
  // message.
  buffer.resize(36);
  EXPECT_EQ(GetDIBits(nullptr, bitmap.get(), 3, 1, buffer, out, kDibRgbColors), 0) << "start beyond the bitmap";
  out = Header(3, 3, 8);
  EXPECT_EQ(GetDIBits(nullptr, bitmap.get(), 0, 3, buffer, out, kDibRgbColors), 0) << "unsupported output depth";
  out = Header(3, 3, 32);
  // Only rows 1 and 2 exist from start scan 1, so the call copies 2 lines, not 100.
  EXPECT_EQ(GetDIBits(nullptr, bitmap.get(), 1, 100, buffer, out, kDibRgbColors), 2) << "lines past the end";
}

// Every call with coordinates far outside the surface stays inside it.
TEST(BadArguments, FarCoordinatesAreClipped) {
  TestSurface s(16, 12);
  TestSurface source(8, 8, false, 0x80FFFFFF);
  // A rectangle that spans the whole 32-bit range, with all colour channels at 0xFF00 at one
  // corner.
  const TriVertex far[2] = {{kMin, kMin, 0, 0, 0, 0}, {kMax, kMax, 0xFF00, 0xFF00, 0xFF00, 0xFF00}};
  const GradientRectIndex r{0, 1};
  const BitmapInfo info = Header(4, 1, 24);
  const std::vector<std::uint8_t> bits(12, 0x55);
  // Each lambda returns true when the call behaves as required: success for calls whose work is
  // clipped to the surface, and a negated result where the arguments must be refused.
  const struct {
    std::string name;
    std::function<bool()> call;
  } cases[] = {
      {"RoundRect huge", [&] { return RoundRect(s.Dc(), kMin, kMin, kMax, kMax, 40, 40); }},
      {"RoundRect outside", [&] { return RoundRect(s.Dc(), 1000, 1000, 2000, 2000, 20, 20); }},
      {"RoundRect huge corner", [&] { return !RoundRect(s.Dc(), kMin, kMin, kMax, kMax, kMax, kMin); }},
      {"GradientFill H", [&] { return GradientFill(s.Dc(), far, std::span(&r, 1), GradientMode::RectH); }},
      {"GradientFill V", [&] { return GradientFill(s.Dc(), far, std::span(&r, 1), GradientMode::RectV); }},
      {"GradientFill bad index", [&] {
         // Index 2 points past the two vertices.
         const GradientRectIndex bad{0, 2};
         return !GradientFill(s.Dc(), far, std::span(&bad, 1), GradientMode::RectV);
       }},
      {"GradientFill bad mode", [&] { return !GradientFill(s.Dc(), far, std::span(&r, 1), GradientMode{2}); }},
      {"LineTo", [&] { return MoveToEx(s.Dc(), kMin, kMax, nullptr) && LineTo(s.Dc(), kMax, kMin); }},
      {"StretchBlt", [&] {
         return StretchBlt(s.Dc(), kMin, kMin, kMax, kMax, source.Dc(), kMin, kMin, kMax, kMax, RasterOp::SrcCopy);
       }},
      {"StretchBlt mirrored", [&] {
         // The destination extents are reversed, from kMax down to kMin.
         return StretchBlt(s.Dc(), kMax, kMax, kMin, kMin, source.Dc(), 0, 0, 8, 8, RasterOp::SrcCopy);
       }},
      {"BitBlt", [&] { return BitBlt(s.Dc(), -5, -5, 100, 100, source.Dc(), -50, 3, RasterOp::SrcCopy); }},
      {"AlphaBlend huge destination", [&] {
         return AlphaBlend(s.Dc(), kMin, kMin, kMax, kMax, source.Dc(), 0, 0, 8, 8, BlendFunction{0, 0, 255, 1});
       }},
      {"AlphaBlend source outside", [&] {
         // A 4 × 4 source rectangle at (6, 6) reaches column and row 10 of an 8 × 8 source.
         return !AlphaBlend(s.Dc(), 0, 0, 4, 4, source.Dc(), 6, 6, 4, 4, BlendFunction{0, 0, 255, 1});
       }},
      {"AlphaBlend negative", [&] {
         // A negative destination width is refused even though the other extents are valid.
         return !AlphaBlend(s.Dc(), 4, 4, -4, 4, source.Dc(), 0, 0, 4, 4, BlendFunction{0, 0, 255, 0});
       }},
      {"AlphaBlend bad op", [&] {
         // The first field, the blend operation, is 1 here and must be refused.
         return !AlphaBlend(s.Dc(), 0, 0, 4, 4, source.Dc(), 0, 0, 4, 4, BlendFunction{1, 0, 255, 0});
       }},
      {"SetDIBitsToDevice huge", [&] {
         // Extents of 0xFFFFFFFF only have to produce a non-negative line count.
         return SetDIBitsToDevice(s.Dc(), kMin, kMin, 0xFFFFFFFFu, 0xFFFFFFFFu, kMin, kMin, 0, 1, bits, info,
                                  kDibRgbColors) >= 0;
       }},
      {"SetDIBitsToDevice far", [&] {
         // The destination lies wholly off the surface, yet the single scan line still counts as
         // done.
         return SetDIBitsToDevice(s.Dc(), kMax, kMax, 4, 1, 0, 0, 0, 1, bits, info, kDibRgbColors) == 1;
       }},
      {"SetDIBitsToDevice start", [&] {
         // A start scan far past the single source line copies nothing.
         return SetDIBitsToDevice(s.Dc(), 0, 0, 4, 1, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, bits, info, kDibRgbColors) == 0;
       }},
      {"SetPixel", [&] { return SetPixel(s.Dc(), kMax, kMin, 0) == kInvalidColour; }},
      {"GetPixel", [&] { return GetPixel(s.Dc(), -1, 0) == kInvalidColour; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.call()) << c.name;
}

TEST(BadArguments, HugeRegionsStayCheap) {
  // Corners of 20 × 20 on a rectangle spanning the whole 32-bit range.
  auto huge = CreateRoundRectRgn(kMin, kMin, kMax, kMax, 20, 20);
  ASSERT_NE(huge, nullptr);
  EXPECT_TRUE(PtInRegion(huge.get(), 0, 0));
  EXPECT_FALSE(PtInRegion(huge.get(), kMin, kMin));
  // Fewer than 40 bands shows that the region is not stored row by row across its 2^32 rows.
  EXPECT_LT(huge->Bands().size(), 40u);
  EXPECT_EQ(CreateRoundRectRgn(kMin, kMin, kMax, kMax, kMax, kMax), nullptr) << "corner too large to walk";
  // The corners are given reversed, yet the region is still a Simple rectangle.
  auto rect = CreateRectRgn(kMax, kMax, kMin, kMin);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Kind(), RegionKind::Simple);
  // The combine-mode value 9 is outside the named modes and yields Error.
  EXPECT_EQ(CombineRgn(rect.get(), rect.get(), huge.get(), RegionCombine{9}), RegionKind::Error);
}

}  // namespace
}  // namespace wl::gdi
