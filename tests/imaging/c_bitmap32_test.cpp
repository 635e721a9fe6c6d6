// The image object: creation, release, its device contexts, scaling and drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/c_bitmap32.h"
#include "platform/gdi/drawing_surface.h"
#include "platform/gdi/gdi.h"
#include "platform/system/version.h"

namespace wl::imaging {
namespace {

// A target surface: a 32-bit top-down section in its own memory context.
struct Target {
  // The context is made first, and the constructor selects the one-colour 32-bit bitmap into it.
  // Drawing on dc therefore lands in the bitmap's bits, which the tests compare.
  std::unique_ptr<gdi::DeviceContext> dc = gdi::CreateCompatibleDC(nullptr);
  std::unique_ptr<gdi::Bitmap> bitmap;
  Target(std::int32_t w, std::int32_t h, std::uint32_t fill) {
    bitmap = gdi::Bitmap::Create(w, h, 32, true, true);
    bitmap->Fill(fill);
    dc->SelectBitmap(bitmap.get());
  }
};

// An image whose pixels are a small premultiplied pattern with varied alpha.
void FillPattern(cBitmap32& image) {
  // Walks count pixels of 4 bytes from BitsPointer with no row padding. Alpha is 37i mod 256, red
  // equals alpha, green is half of it, and blue is 0, a / 2 or a for i mod 3 = 0, 1, 2, so no
  // colour exceeds alpha. For i = 2, alpha is 74 and the bytes are 74, 37, 74, 74.
  std::uint8_t* p = image.BitsPointer();
  const std::int32_t count = image.Width() * image.Height();
  for (std::int32_t i = 0; i < count; ++i, p += 4) {
    const auto a = static_cast<std::uint8_t>((i * 37) % 256);
    p[0] = static_cast<std::uint8_t>(a * (i % 3) / 2);
    p[1] = static_cast<std::uint8_t>(a / 2);
    p[2] = a;
    p[3] = a;
  }
}

// A default image has no section, size, type or alpha. LoadDIBinDC(true) and Render fail on it,
// and ScaleImage leaves the caller's 7 and 9 unwritten.
TEST(cBitmap32Test, NewObjectIsEmptyAndHarmless) {
  cBitmap32 image;
  EXPECT_EQ(image.Handle(), nullptr);
  EXPECT_EQ(image.BitsPointer(), nullptr);
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.ImageType(), ImageTypeNone);
  EXPECT_FALSE(image.Alpha());
  EXPECT_EQ(image.LoadDIBinDC(true), nullptr);
  Target target(4, 4, 0);
  EXPECT_FALSE(image.Render(target.dc.get()));
  std::int32_t w = 7, h = 9;
  image.ScaleImage(40, 40, w, h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
}

TEST(cBitmap32Test, InitializeDibEdgeCases) {
  cBitmap32 image;
  // A negative height is taken as its magnitude, giving a 10 x 5 bottom-up image with 40-byte rows
  // and 200 zeroed bytes.
  ASSERT_TRUE(image.InitializeDIB(10, -5));
  EXPECT_EQ(image.Width(), 10);
  EXPECT_EQ(image.Height(), 5);
  EXPECT_EQ(image.ScanWidth(), 40);
  EXPECT_FALSE(image.Handle()->TopDown());
  const auto pixels = image.Pixels();
  ASSERT_EQ(pixels.size(), 200u);
  for (std::uint8_t b : pixels) EXPECT_EQ(b, 0);

  struct Case {
    std::int32_t w, h;
  };
  // Each case starts from a valid 2 x 2 image with type and alpha set, so a failed InitializeDIB
  // is seen to drop the old section and reset both. The cases are a negative width, a zero height,
  // 32768 x 32768, whose 32768 x 32768 x 4 = 2^32 bytes do not fit in 32 bits, and INT32_MIN,
  // which has no positive int32 counterpart.
  for (const Case c : {Case{-1, 5}, Case{5, 0}, Case{0x8000, 0x8000}, Case{1, INT32_MIN}}) {
    ASSERT_TRUE(image.InitializeDIB(2, 2));
    image.SetImageType(ImageTypeStraightAlpha);
    image.SetAlpha(true);
    EXPECT_FALSE(image.InitializeDIB(c.w, c.h)) << c.w << " x " << c.h;
    EXPECT_EQ(image.Handle(), nullptr);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.ImageType(), ImageTypeNone);
    EXPECT_FALSE(image.Alpha());
  }
}

// DestroyDIB on an empty image does nothing. Later it clears the stored original-format bytes but
// keeps the ManageOwnDC setting, and after the next InitializeDIB the returned context holds the
// new section.
TEST(cBitmap32Test, DestroyDibEmptiesOriginalBytesAndOwnDc) {
  cBitmap32 image;
  image.DestroyDIB();
  EXPECT_EQ(image.Handle(), nullptr);
  image.ManageOwnDC(true);
  ASSERT_TRUE(image.InitializeDIB(3, 3));
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  image.SetOriginalFormat(bytes);
  EXPECT_EQ(image.OriginalFormat(), bytes);
  gdi::DeviceContext* first = image.LoadDIBinDC(true);
  ASSERT_NE(first, nullptr);
  image.LoadDIBinDC(false);
  EXPECT_EQ(image.LoadDIBinDC(true), first) << "an owned context stays between calls";
  image.LoadDIBinDC(false);
  image.DestroyDIB();
  EXPECT_TRUE(image.OriginalFormat().empty());
  EXPECT_TRUE(image.ManageOwnDC());
  ASSERT_TRUE(image.InitializeDIB(3, 3));
  gdi::DeviceContext* again = image.LoadDIBinDC(true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->SelectedBitmap(), image.Handle());
  image.LoadDIBinDC(false);
}

// Calls come in pairs: true selects the section into a context and returns it, and false selects
// it out. A false call without a selection, or on an empty image, returns nullptr, and a repeated
// true returns the same context.
TEST(cBitmap32Test, LoadDibInDcSelectsAndRestores) {
  cBitmap32 image;
  EXPECT_EQ(image.LoadDIBinDC(false), nullptr);
  ASSERT_TRUE(image.InitializeDIB(4, 2));
  EXPECT_EQ(image.LoadDIBinDC(false), nullptr) << "without a true call nothing happens";
  gdi::DeviceContext* dc = image.LoadDIBinDC(true);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->SelectedBitmap(), image.Handle());
  EXPECT_EQ(image.Handle()->SelectedInto(), dc);
  EXPECT_EQ(image.LoadDIBinDC(true), dc) << "a second true call keeps the selection";
  image.LoadDIBinDC(false);
  EXPECT_EQ(image.Handle()->SelectedInto(), nullptr);
}

// ManageOwnDC without an argument reports the setting. LoadDIBinDC(true) is left unpaired here, so
// only switching the setting off can release the selection.
TEST(cBitmap32Test, ManageOwnDcCreatesAndDeletes) {
  cBitmap32 image;
  ASSERT_TRUE(image.InitializeDIB(2, 2));
  image.ManageOwnDC(true);
  EXPECT_TRUE(image.ManageOwnDC());
  gdi::DeviceContext* dc = image.LoadDIBinDC(true);
  ASSERT_NE(dc, nullptr);
  image.ManageOwnDC(false);
  EXPECT_FALSE(image.ManageOwnDC());
  EXPECT_EQ(image.Handle()->SelectedInto(), nullptr) << "the section is selected out before the context goes";
}

// Each row holds the image size, the box, the mode and the expected size.
TEST(cBitmap32Test, ScaleImageCases) {
  struct Case {
    std::int32_t imageW, imageH, boxW, boxH, mode, wantW, wantH;
  };
  // Shrink-only keeps images that fit (16 stays 16) and scales larger ones, cutting fractions: 100
  // x 300 in 40 x 40 gives 100 x 40 / 300 = 13.3, so 13. 48 x 32 comes out 39 x 26, not 40 x 26,
  // so the width is not simply set to the box. Fit also enlarges (16 to 40), Stretch takes the
  // box, and the unknown modes 3 and -1 keep the image's size.
  const Case cases[] = {
      {256, 256, 40, 40, ScaleModeShrinkOnly, 40, 40}, {16, 16, 40, 40, ScaleModeShrinkOnly, 16, 16},
      {100, 300, 40, 40, ScaleModeShrinkOnly, 13, 40}, {48, 32, 40, 40, ScaleModeShrinkOnly, 39, 26},
      {16, 16, 40, 40, ScaleModeFit, 40, 40},          {300, 100, 100, 100, ScaleModeFit, 100, 33},
      {16, 16, 40, 30, ScaleModeStretch, 40, 30},      {16, 8, 40, 30, 3, 16, 8},
      {16, 8, 40, 30, -1, 16, 8},                      {50, 20, 40, 40, ScaleModeShrinkOnly, 40, 16},
  };
  for (const Case& c : cases) {
    cBitmap32 image;
    ASSERT_TRUE(image.InitializeDIB(c.imageW, c.imageH));
    // w and h start at -1, so every case must write both.
    std::int32_t w = -1, h = -1;
    image.ScaleImage(c.boxW, c.boxH, w, h, c.mode);
    EXPECT_EQ(w, c.wantW) << c.imageW << "x" << c.imageH << " in " << c.boxW << "x" << c.boxH << " mode " << c.mode;
    EXPECT_EQ(h, c.wantH) << c.imageW << "x" << c.imageH << " in " << c.boxW << "x" << c.boxH << " mode " << c.mode;
  }
}

// The table scales 0 to 100 onto 0 to 255, with halves going to the even neighbour: 30 x 2.55 =
// 76.5 gives 76, and 50 gives 127.5, so 128. Out of range, 150 reads as 50, 101 as 1, -30 as 30,
// and 200 and -100 as 255. INT32_MIN, whose last two digits are 48, gives 122 = 48 x 2.55 rounded
// down from 122.4.
TEST(cBitmap32Test, OpacityToConstantAlpha) {
  struct Case {
    std::int32_t opacity;
    std::uint8_t alpha;
  };
  const Case cases[] = {{1, 3},     {10, 26},  {30, 76},    {50, 128},      {99, 252},
                        {100, 255}, {200, 255}, {-100, 255}, {150, 128},    {-30, 76},
                        {101, 3},   {0, 0},     {INT32_MIN, 122}};
  for (const Case& c : cases) EXPECT_EQ(cBitmap32::ConstantAlphaFor(c.opacity), c.alpha) << c.opacity;
}

// Render's pixels against the drawing layer's own call with the blend it must use.
struct RenderCase {
  std::int32_t dX, dY, opacity;
  bool alpha;
  bool ownDc;
};

class RenderMatchesDrawingLayer : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderMatchesDrawingLayer, SameAsAlphaBlend) {
  const RenderCase c = GetParam();
  cBitmap32 image;
  image.ManageOwnDC(c.ownDc);
  ASSERT_TRUE(image.InitializeDIB(8, 6));
  FillPattern(image);
  image.SetAlpha(c.alpha);
  // The comparison assumes the full mode, where Render blends with halftone; RenderModeTest forces
  // the other modes.
  ASSERT_EQ(image.RenderMode(), RenderModeFull);

  Target viaRender(20, 16, 0x00336699);
  std::int32_t dX = c.dX;
  ASSERT_TRUE(image.Render(viaRender.dc.get(), 2, 3, dX, c.dY, c.opacity));
  // Render writes the width it used back through dX: the image's 8 pixels when the case gives 0.
  EXPECT_EQ(dX, c.dX < 1 ? 8 : c.dX);

  Target direct(20, 16, 0x00336699);
  auto source = gdi::CreateCompatibleDC(nullptr);
  // A second context holds the image's section for the reference blend. Its previous bitmap is put
  // back afterwards, so the section is free again for the last check.
  gdi::Bitmap* stock = source->SelectBitmap(image.Handle());
  gdi::SetStretchBltMode(direct.dc.get(), gdi::StretchMode::Halftone);
  // Constant alpha comes from ConstantAlphaFor, and per-pixel alpha is used only when the image's
  // alpha flag is set. This is the blend Render must match byte for byte.
  const gdi::BlendFunction blend{gdi::kAcSrcOver, 0, cBitmap32::ConstantAlphaFor(c.opacity),
                                 static_cast<std::uint8_t>(c.alpha ? gdi::kAcSrcAlpha : 0)};
  ASSERT_TRUE(gdi::AlphaBlend(direct.dc.get(), 2, 3, c.dX < 1 ? 8 : c.dX, c.dY < 1 ? 6 : c.dY, source.get(), 0, 0, 8,
                              6, blend));
  source->SelectBitmap(stock);

  EXPECT_TRUE(std::equal(viaRender.bitmap->Bits().begin(), viaRender.bitmap->Bits().end(),
                         direct.bitmap->Bits().begin()));
  EXPECT_EQ(viaRender.dc->StretchModeAtLastBlend(), gdi::StretchMode::Halftone) << "halftone during the blend";
  EXPECT_EQ(viaRender.dc->GetStretchMode(), gdi::StretchMode::BlackOnWhite) << "stretch mode restored";
  EXPECT_EQ(image.Handle()->SelectedInto(), nullptr) << "selection state as before";
}

// The cases cover both alpha flags, full and half opacity, the image's own size and a stretch to
// 13 x 9, and owned and borrowed contexts. Opacities 150 and -30 go through ConstantAlphaFor like
// any other value.
INSTANTIATE_TEST_SUITE_P(Cases, RenderMatchesDrawingLayer,
                         ::testing::Values(RenderCase{0, 0, 100, true, false}, RenderCase{0, 0, 50, true, false},
                                           RenderCase{0, 0, 100, false, false}, RenderCase{0, 0, 50, false, true},
                                           RenderCase{13, 9, 100, true, false}, RenderCase{13, 9, 50, true, true},
                                           RenderCase{5, 4, 150, false, false}, RenderCase{13, 9, -30, false, false}));

// As the button draws its icon: onto its drawing surface, whose rows are top-down.
TEST(cBitmap32Test, RenderOntoTheButtonsSurfaceMatchesAlphaBlend) {
  struct Case {
    std::int32_t dX, dY, opacity;
    bool alpha;
  };
  // Each case draws at 5, 3 on a 40 x 25 surface; 30 x 20 stretches the 16 x 12 image, and 0 x 0
  // keeps its size.
  for (const Case c : {Case{0, 0, 100, true}, Case{0, 0, 50, false}, Case{30, 20, 50, true}, Case{30, 20, 100, false}}) {
    cBitmap32 image;
    ASSERT_TRUE(image.InitializeDIB(16, 12));
    FillPattern(image);
    image.SetAlpha(c.alpha);
    gdi::DrawingSurface viaRender(40, 25);
    gdi::DrawingSurface direct(40, 25);
    // Both surfaces get the same back colour, so any difference comes from the drawing alone.
    for (gdi::DrawingSurface* s : {&viaRender, &direct}) s->SetBackColor(gdi::MakeColour(0x20, 0x90, 0xE0));
    std::int32_t dX = c.dX;
    ASSERT_TRUE(image.Render(&viaRender.SurfaceDC(), 5, 3, dX, c.dY, c.opacity));

    auto source = gdi::CreateCompatibleDC(nullptr);
    gdi::Bitmap* stock = source->SelectBitmap(image.Handle());
    gdi::SetStretchBltMode(&direct.SurfaceDC(), gdi::StretchMode::Halftone);
    ASSERT_TRUE(gdi::AlphaBlend(&direct.SurfaceDC(), 5, 3, c.dX < 1 ? 16 : c.dX, c.dY < 1 ? 12 : c.dY, source.get(), 0,
                                0, 16, 12,
                                {gdi::kAcSrcOver, 0, cBitmap32::ConstantAlphaFor(c.opacity),
                                 static_cast<std::uint8_t>(c.alpha ? gdi::kAcSrcAlpha : 0)}));
    source->SelectBitmap(stock);
    const auto a = viaRender.Pixels().Bits();
    const auto b = direct.Pixels().Bits();
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << c.dX << " " << c.opacity << " " << c.alpha;
  }
}

// Opacity 0 counts as success and leaves every target pixel at the fill colour, while a null
// context fails even at full opacity.
TEST(cBitmap32Test, RenderOpacityZeroDrawsNothingButSucceeds) {
  cBitmap32 image;
  ASSERT_TRUE(image.InitializeDIB(4, 4));
  FillPattern(image);
  Target target(6, 6, 0x00123456);
  std::int32_t dX = 0;
  EXPECT_TRUE(image.Render(target.dc.get(), 0, 0, dX, 0, 0));
  for (std::int32_t y = 0; y < 6; ++y) {
    for (std::int32_t x = 0; x < 6; ++x) EXPECT_EQ(target.bitmap->Pixel(x, y), 0x00123456u);
  }
  EXPECT_FALSE(image.Render(nullptr, 0, 0, dX, 0, 100));
}

// Without the alpha flag the zero fourth bytes are not treated as transparency. The white target
// shows the image's blue 10, green 20 and red 30, read as the word 0x1E140A with the fourth byte
// masked off.
TEST(cBitmap32Test, RenderWithoutAlphaFlagIsOpaqueEvenWithZeroAlphaBytes) {
  cBitmap32 image;
  ASSERT_TRUE(image.InitializeDIB(2, 2));
  const std::uint8_t pixel[4] = {10, 20, 30, 0};
  for (int i = 0; i < 4; ++i) std::memcpy(image.BitsPointer() + i * 4, pixel, 4);
  Target target(2, 2, 0x00FFFFFF);
  ASSERT_TRUE(image.Render(target.dc.get()));
  EXPECT_EQ(target.bitmap->Pixel(0, 0) & 0x00FFFFFFu, 0x001E140Au);
}

// A selection made by LoadDIBinDC(true) survives Render, which draws without undoing it; the
// pairing false call still follows.
TEST(cBitmap32Test, RenderKeepsASelectionMadeByLoadDibInDc) {
  cBitmap32 image;
  ASSERT_TRUE(image.InitializeDIB(2, 2));
  gdi::DeviceContext* dc = image.LoadDIBinDC(true);
  Target target(2, 2, 0);
  EXPECT_TRUE(image.Render(target.dc.get()));
  EXPECT_EQ(image.Handle()->SelectedInto(), dc);
  image.LoadDIBinDC(false);
}

class RenderModeTest : public ::testing::Test {
 protected:
  // Clears the version override after each test, so later tests see the real platform version.
  void TearDown() override { sys::SetReportedVersion(std::nullopt); }
};

TEST_F(RenderModeTest, ChosenFromPlatformVersion) {
  struct Case {
    sys::ReportedVersion version;
    std::int32_t mode;
  };
  // Each case sets the reported version and then makes a new image, whose RenderMode must match.
  // NT and Win32s give the full mode, while Windows-platform versions give NoAlphaBlend or
  // NoHalftone according to version, build and the two flags.
  const Case cases[] = {
      {{sys::kVerPlatformWin32Nt, 6, 1, 7601, false, false}, RenderModeFull},
      {{sys::kVerPlatformWin32Windows, 4, 0, 950, false, false}, RenderModeNoAlphaBlend},
      {{sys::kVerPlatformWin32Windows, 4, 10, 1998, false, false}, RenderModeNoHalftone},
      {{sys::kVerPlatformWin32Windows, 4, 0, 3000, false, false}, RenderModeNoHalftone},
      {{sys::kVerPlatformWin32Windows, 4, 0, 0x4000BB8, false, false}, RenderModeNoHalftone},
      {{sys::kVerPlatformWin32Windows, 4, 0, 0xFFFF, false, false}, RenderModeNoAlphaBlend},
      {{sys::kVerPlatformWin32Windows, 4, 0, 950, true, false}, RenderModeNoAlphaBlend},
      {{sys::kVerPlatformWin32Windows, 4, 0, 950, true, true}, RenderModeFull},
      {{sys::kVerPlatformWin32s, 3, 10, 0, false, false}, RenderModeFull},
  };
  for (const Case& c : cases) {
    sys::SetReportedVersion(c.version);
    cBitmap32 image;
    EXPECT_EQ(image.RenderMode(), c.mode) << c.version.platformId << " " << c.version.minorVersion << " "
                                          << c.version.buildNumber;
  }
}

// In NoAlphaBlend mode, an image with its alpha flag reports isWin95Alpha. Render is then a plain
// SrcCopy StretchBlt to 7 x 5 that ignores both alpha and opacity 30.
TEST_F(RenderModeTest, ModeOneStretchBltsIgnoringAlphaAndOpacity) {
  sys::SetReportedVersion(sys::ReportedVersion{sys::kVerPlatformWin32Windows, 4, 0, 950, false, false});
  cBitmap32 image;
  ASSERT_TRUE(image.InitializeDIB(4, 3));
  FillPattern(image);
  image.SetAlpha(true);
  EXPECT_TRUE(image.isWin95Alpha());
  Target viaRender(10, 10, 0x00808080);
  std::int32_t dX = 7;
  ASSERT_TRUE(image.Render(viaRender.dc.get(), 1, 1, dX, 5, 30));

  Target direct(10, 10, 0x00808080);
  auto source = gdi::CreateCompatibleDC(nullptr);
  gdi::Bitmap* stock = source->SelectBitmap(image.Handle());
  ASSERT_TRUE(gdi::StretchBlt(direct.dc.get(), 1, 1, 7, 5, source.get(), 0, 0, 4, 3, gdi::RasterOp::SrcCopy));
  source->SelectBitmap(stock);
  EXPECT_TRUE(std::equal(viaRender.bitmap->Bits().begin(), viaRender.bitmap->Bits().end(),
                         direct.bitmap->Bits().begin()));
}

// In NoHalftone mode isWin95Alpha is false even with alpha. The target is set to ColorOnColor
// first, so the recorded mode shows Render did not switch to halftone. The reference blend uses
// 128, the constant alpha for opacity 50.
TEST_F(RenderModeTest, ModeThreeBlendsWithoutHalftone) {
  sys::SetReportedVersion(sys::ReportedVersion{sys::kVerPlatformWin32Windows, 4, 90, 3000, false, false});
  cBitmap32 image;
  ASSERT_EQ(image.RenderMode(), RenderModeNoHalftone);
  ASSERT_TRUE(image.InitializeDIB(8, 8));
  FillPattern(image);
  image.SetAlpha(true);
  EXPECT_FALSE(image.isWin95Alpha());
  Target viaRender(5, 5, 0x00FF0000);
  gdi::SetStretchBltMode(viaRender.dc.get(), gdi::StretchMode::ColorOnColor);
  ASSERT_TRUE(image.Render(viaRender.dc.get(), 0, 0, 5, 5, 50));
  EXPECT_EQ(viaRender.dc->StretchModeAtLastBlend(), gdi::StretchMode::ColorOnColor) << "no halftone in this mode";

  Target direct(5, 5, 0x00FF0000);
  auto source = gdi::CreateCompatibleDC(nullptr);
  gdi::Bitmap* stock = source->SelectBitmap(image.Handle());
  ASSERT_TRUE(gdi::AlphaBlend(direct.dc.get(), 0, 0, 5, 5, source.get(), 0, 0, 8, 8,
                              gdi::BlendFunction{gdi::kAcSrcOver, 0, 128, gdi::kAcSrcAlpha}));
  source->SelectBitmap(stock);
  EXPECT_TRUE(std::equal(viaRender.bitmap->Bits().begin(), viaRender.bitmap->Bits().end(),
                         direct.bitmap->Bits().begin()));
}

}  // namespace
}  // namespace wl::imaging
