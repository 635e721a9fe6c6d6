// Object lifetime and selection: what the image and button code rely on.
#include <gtest/gtest.h>

#include "gdi_test_support.h"
#include "platform/gdi/gdi.h"

namespace wl::gdi {
namespace {

using testing::TestSurface;

// Builds a w x h DIB section with no source context and no returned bits pointer; a positive
// height makes it bottom-up, as the row-order test below shows.
std::unique_ptr<Bitmap> Section(std::int32_t w, std::int32_t h, std::uint16_t bpp = 32) {
  BitmapInfo info;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biBitCount = bpp;
  return CreateDIBSection(nullptr, &info, kDibRgbColors, nullptr);
}

// A fresh memory context starts with a 1x1, 1-bit stock bitmap, and each SelectObject returns
// whatever it displaced, so the chain stock, a, b, stock hands each one back in turn.
TEST(SelectObject, ReturnsWhatItReplacesStartingWithTheStockBitmap) {
  auto dc = CreateCompatibleDC(nullptr);
  Bitmap* stock = dc->SelectedBitmap();
  ASSERT_NE(stock, nullptr);
  BitmapDescription d;
  // 24 is the size GetObjectA reports for a filled BitmapDescription; non-bitmaps get 0.
  ASSERT_EQ(GetObjectA(stock, d), 24);
  EXPECT_EQ(d.bmWidth, 1);
  EXPECT_EQ(d.bmHeight, 1);
  EXPECT_EQ(d.bmBitsPixel, 1);
  EXPECT_EQ(dc->Target(), nullptr);  // nothing visible to draw on

  auto a = Section(4, 4);
  auto b = Section(4, 4);
  EXPECT_EQ(SelectObject(dc.get(), a.get()), stock);
  EXPECT_EQ(SelectObject(dc.get(), b.get()), a.get());
  // Displacing a clears its owner, which is what lets it be selected into another context later.
  EXPECT_EQ(a->SelectedInto(), nullptr);
  EXPECT_EQ(b->SelectedInto(), dc.get());
  EXPECT_EQ(SelectObject(dc.get(), stock), b.get());
  EXPECT_EQ(SelectObject(dc.get(), stock), stock);  // selecting again changes nothing
}

// Every refused selection returns nullptr and must leave the bitmap owned by first, which the last
// check confirms.
TEST(SelectObject, RefusesWhatCannotBeSelected) {
  auto first = CreateCompatibleDC(nullptr);
  auto second = CreateCompatibleDC(nullptr);
  auto screen = GetDC(nullptr);
  auto bitmap = Section(2, 2);
  auto region = CreateRectRgn(0, 0, 2, 2);
  // The cast holds because what a new memory context gives up on its first selection is its stock
  // bitmap.
  Bitmap* firstStock = static_cast<Bitmap*>(SelectObject(first.get(), bitmap.get()));
  ASSERT_NE(firstStock, nullptr);
  EXPECT_EQ(SelectObject(second.get(), bitmap.get()), nullptr) << "already selected elsewhere";
  EXPECT_EQ(SelectObject(second.get(), firstStock), nullptr) << "another context's stock bitmap";
  // A screen context from GetDC does not take bitmaps, and a region is not selectable here either.
  EXPECT_EQ(SelectObject(screen.get(), bitmap.get()), nullptr);
  EXPECT_EQ(SelectObject(nullptr, bitmap.get()), nullptr);
  EXPECT_EQ(SelectObject(second.get(), nullptr), nullptr);
  EXPECT_EQ(SelectObject(second.get(), region.get()), nullptr);
  EXPECT_EQ(bitmap->SelectedInto(), first.get());
}

// Resetting the unique_ptr destroys the bitmap while it is still selected, so the context must
// drop back to its own stock bitmap.
TEST(SelectObject, DestroyingTheBitmapDeselectsIt) {
  TestSurface s(4, 4);
  s.bitmap.reset();
  ASSERT_NE(s.dc->SelectedBitmap(), nullptr);
  EXPECT_EQ(s.dc->SelectedBitmap()->Width(), 1) << "falls back to the stock bitmap";
  EXPECT_EQ(s.dc->Target(), nullptr);
  // Drawing after the bitmap is gone is harmless.
  EXPECT_TRUE(RoundRect(s.Dc(), 0, 0, 4, 4, 2, 2));
  // Shapes still report success with no target, while SetPixel has no pixel to write and returns
  // kInvalidColour.
  EXPECT_TRUE(LineTo(s.Dc(), 3, 3));
  EXPECT_EQ(SetPixel(s.Dc(), 0, 0, 0), kInvalidColour);
  Bitmap* stock = s.dc->SelectedBitmap();
  auto next = Section(2, 2);
  // Getting the stock bitmap back shows the fallback is an ordinary selection, not a dangling one.
  EXPECT_EQ(SelectObject(s.Dc(), next.get()), stock);
}

// DeleteDC takes the context by move; afterwards the bitmap has no owner and another context can
// select it.
TEST(SelectObject, DestroyingTheContextReleasesTheBitmap) {
  auto bitmap = Section(2, 2);
  {
    auto dc = CreateCompatibleDC(nullptr);
    SelectObject(dc.get(), bitmap.get());
    EXPECT_TRUE(DeleteDC(std::move(dc)));
  }
  EXPECT_EQ(bitmap->SelectedInto(), nullptr);
  auto next = CreateCompatibleDC(nullptr);
  EXPECT_NE(SelectObject(next.get(), bitmap.get()), nullptr);
}

TEST(GetObjectType, ReportsEachKind) {
  auto screen = GetDC(nullptr);
  auto memory = CreateCompatibleDC(screen.get());
  auto bitmap = Section(1, 1);
  auto region = CreateRectRgn(0, 0, 1, 1);
  IconInfo info;
  // A mask alone is enough to build an icon; an icon has no kind of its own here and reports None,
  // like nullptr.
  info.hbmMask = Section(1, 1);
  auto icon = CreateIconIndirect(info);
  const struct {
    const GdiObject* object;
    ObjectType type;
  } cases[] = {{screen.get(), ObjectType::DC},     {memory.get(), ObjectType::MemDC}, {bitmap.get(), ObjectType::Bitmap},
               {region.get(), ObjectType::Region}, {icon.get(), ObjectType::None},    {nullptr, ObjectType::None}};
  for (const auto& c : cases) EXPECT_EQ(GetObjectType(c.object), c.type);
  // ReleaseDC returns 1 for a released screen context and 0 when given nothing, and DeleteObject
  // fails on an empty pointer.
  EXPECT_EQ(ReleaseDC(nullptr, std::move(screen)), 1);
  EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
  EXPECT_TRUE(DeleteObject(std::move(bitmap)));
  EXPECT_FALSE(DeleteObject(std::unique_ptr<Bitmap>()));
}

// widthBytes is the row length padded up to whole 4-byte units: 5 pixels at 24 bpp need 15 bytes
// and report 16, and 33 pixels at 1 bpp need 5 bytes and report 8.
TEST(GetObjectA, DescribesSectionsAndDeviceBitmaps) {
  struct Case {
    std::int32_t width, height;
    std::uint16_t bpp;
    std::int32_t widthBytes;
  } cases[] = {{5, 3, 32, 20}, {5, -3, 24, 16}, {5, 3, 8, 8}, {33, 2, 1, 8}, {7, 1, 4, 4}, {3, 2, 16, 8}};
  for (const Case& c : cases) {
    BitmapInfo info;
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = c.height;
    info.bmiHeader.biBitCount = c.bpp;
    std::uint8_t* bits = nullptr;
    auto section = CreateDIBSection(nullptr, &info, kDibRgbColors, &bits);
    ASSERT_NE(section, nullptr) << c.bpp;
    BitmapDescription d;
    ASSERT_EQ(GetObjectA(section.get(), d), 24);
    EXPECT_EQ(d.bmWidth, c.width);
    // A negative height only marks the section as top-down; the description reports its magnitude.
    EXPECT_EQ(d.bmHeight, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(d.bmWidthBytes, c.widthBytes);
    EXPECT_EQ(d.bmPlanes, 1);
    EXPECT_EQ(d.bmBitsPixel, c.bpp);
    EXPECT_EQ(d.bmBits, bits);
    EXPECT_NE(bits, nullptr);
  }
  BitmapInfo info;
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biBitCount = 24;
  // 24 bytes fill the input: 3 pixels at 3 bytes is 9, padded to 12 per row, times 2 rows.
  const std::vector<std::uint8_t> bits(24, 0x40);
  auto ddb = CreateDIBitmap(nullptr, &info.bmiHeader, kCbmInit, bits, &info, kDibRgbColors);
  BitmapDescription d;
  ASSERT_EQ(GetObjectA(ddb.get(), d), 24);
  // The device bitmap reports 32 bpp whatever depth its input had, and exposes no bits pointer.
  EXPECT_EQ(d.bmBitsPixel, 32);
  EXPECT_EQ(d.bmBits, nullptr);
  auto region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetObjectA(region.get(), d), 0);
  EXPECT_EQ(GetObjectA(nullptr, d), 0);
}

// With 3 pixels at 4 bytes, rows are 12 bytes, so pixel (1, 0) sits at byte 4 when top-down and at
// byte 40 (the last row) when bottom-up.
TEST(DibSection, RowOrderFollowsTheHeightSign) {
  for (bool topDown : {true, false}) {
    TestSurface s(3, 4, topDown, 0);
    std::span<const std::uint8_t> bits = s.bitmap->Bits();
    SetPixel(s.Dc(), 1, 0, MakeColour(0x11, 0x22, 0x33));
    const std::size_t firstRowByte = 4;
    const std::size_t lastRowByte = 3 * 12 + 4;
    const std::size_t at = topDown ? firstRowByte : lastRowByte;
    // Bytes are stored blue, green, red, so At reads the word as 0x00RRGGBB while GetPixel gives
    // back the MakeColour value.
    EXPECT_EQ(bits[at], 0x33);
    EXPECT_EQ(bits[at + 1], 0x22);
    EXPECT_EQ(bits[at + 2], 0x11);
    EXPECT_EQ(s.At(1, 0), 0x00112233u);
    EXPECT_EQ(GetPixel(s.Dc(), 1, 0), MakeColour(0x11, 0x22, 0x33));
  }
}

// An icon copies its bitmaps when created, and GetIconInfo hands out a fresh copy on every call,
// so changes to either side never reach the icon.
TEST(Icons, HandOutCopiesOfTheirBitmaps) {
  IconInfo in;
  in.fIcon = false;
  in.xHotspot = 3;
  in.yHotspot = 5;
  in.hbmMask = Section(8, 16, 1);
  in.hbmColor = Section(8, 8, 32);
  in.hbmColor->SetPixelWord(2, 2, 0xFF00FF00);
  auto icon = CreateIconIndirect(in);
  ASSERT_NE(icon, nullptr);
  in.hbmColor->SetPixelWord(2, 2, 0);  // the icon keeps its own copy

  IconInfo out;
  ASSERT_TRUE(GetIconInfo(icon.get(), out));
  EXPECT_FALSE(out.fIcon);
  EXPECT_EQ(out.xHotspot, 3u);
  EXPECT_EQ(out.yHotspot, 5u);
  ASSERT_NE(out.hbmMask, nullptr);
  ASSERT_NE(out.hbmColor, nullptr);
  EXPECT_EQ(out.hbmMask->Height(), 16);
  EXPECT_EQ(out.hbmColor->Pixel(2, 2), 0xFF00FF00u);
  EXPECT_NE(out.hbmColor.get(), icon->Colour());
  out.hbmColor->SetPixelWord(2, 2, 0);
  IconInfo again;
  ASSERT_TRUE(GetIconInfo(icon.get(), again));
  EXPECT_EQ(again.hbmColor->Pixel(2, 2), 0xFF00FF00u);

  IconInfo monochrome;
  monochrome.hbmMask = Section(4, 8, 1);
  auto mono = CreateIconIndirect(monochrome);
  IconInfo monoOut;
  ASSERT_TRUE(GetIconInfo(mono.get(), monoOut));
  // A mask-only icon hands back no colour bitmap.
  EXPECT_EQ(monoOut.hbmColor, nullptr);

  EXPECT_EQ(CreateIconIndirect(IconInfo{}), nullptr) << "a mask is required";
  auto bitmap = Section(1, 1);
  // GetIconInfo refuses anything that is not an icon, including nullptr.
  EXPECT_FALSE(GetIconInfo(bitmap.get(), out));
  EXPECT_FALSE(GetIconInfo(nullptr, out));
}

}  // namespace
}  // namespace wl::gdi
