// Metafile pictures drawn into an image: what the metafile does not paint
// becomes transparent.
#include <gtest/gtest.h>

#include "imaging/c_bmp_parser.h"
#include "platform/gdi/gdi.h"

namespace wl::imaging {
namespace {

// A metafile that paints one rectangle (in pixels of the target) in one
// colour, with a 0 fourth byte as the platform's drawing leaves it.
class RectangleMetafile final : public gdi::Metafile {
 public:
  RectangleMetafile(Kind kind, gdi::Rect painted, std::uint32_t colour)
      : kind_(kind), painted_(painted), colour_(colour) {}
  Kind MetafileKind() const override { return kind_; }
  std::int32_t HimetricWidth() const override { return ole::PixelsToHimetric(6); }
  std::int32_t HimetricHeight() const override { return ole::PixelsToHimetric(4); }
  // The four placement arguments are ignored: colour_ is written straight into the target's pixels
  // over the half-open rectangle. Left and top are included, right and bottom are not. The call
  // fails when the device context has no target bitmap.
  bool Play(gdi::DeviceContext& dc, std::int32_t, std::int32_t, std::int32_t, std::int32_t) const override {
    gdi::Bitmap* target = dc.Target();
    if (target == nullptr) return false;
    for (std::int32_t y = painted_.top; y < painted_.bottom; ++y) {
      for (std::int32_t x = painted_.left; x < painted_.right; ++x) target->SetPixelWord(x, y, colour_);
    }
    return true;
  }

 private:
  Kind kind_;
  gdi::Rect painted_;
  std::uint32_t colour_;
};

// Rows are stored bottom-up, each Width() * 4 bytes long, and the four bytes are read
// little-endian. In a 6 x 4 image, x 1 at yFromTop 1 is stored row 2, at byte (2 * 6 + 1) * 4 =
// 52.
std::uint32_t PixelAt(const cBitmap32& image, std::int32_t x, std::int32_t yFromTop) {
  const std::uint8_t* p =
      image.BitsPointer() + (static_cast<std::size_t>(image.Height() - 1 - yFromTop) * image.Width() + x) * 4;
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Rect {1, 1, 4, 3} paints x 1 to 3 and y 1 to 2, so (3, 2) is its last painted pixel, while (0,
// 0) and (5, 3) lie outside it. A painted pixel gains an alpha of 0xFF (0x00204080 becomes
// 0xFF204080), and an unpainted one becomes 0.
TEST(MetafileConversionTest, UnpaintedBackgroundTurnsTransparent) {
  for (const auto kind : {gdi::Metafile::Kind::Windows, gdi::Metafile::Kind::Enhanced}) {
    const auto picture = ole::Picture::FromMetafile(
        std::make_unique<RectangleMetafile>(kind, gdi::Rect{1, 1, 4, 3}, 0x00204080));
    cBitmap32 image;
    cBMPparser parser;
    ASSERT_TRUE(parser.ConvertstdPicTo32bpp(picture.get(), image, 0));
    EXPECT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Height(), 4);
    EXPECT_EQ(image.ImageType(), kind == gdi::Metafile::Kind::Windows ? ImageTypeMetafile : ImageTypeEnhMetafile);
    EXPECT_TRUE(image.Alpha());
    EXPECT_EQ(PixelAt(image, 0, 0), 0u);
    EXPECT_EQ(PixelAt(image, 5, 3), 0u);
    EXPECT_EQ(PixelAt(image, 1, 1), 0xFF204080u);
    EXPECT_EQ(PixelAt(image, 3, 2), 0xFF204080u);
  }
}

// The rectangle covers the whole 6 x 4 page in white, 0x00FFFFFF. Each pixel comes out as opaque
// white, 0xFFFFFFFF, and no transparency is reported, so white is not taken for the background.
TEST(MetafileConversionTest, PaintingWhiteIsNotMistakenForBackground) {
  const auto picture = ole::Picture::FromMetafile(std::make_unique<RectangleMetafile>(
      gdi::Metafile::Kind::Enhanced, gdi::Rect{0, 0, 6, 4}, 0x00FFFFFF));
  cBitmap32 image;
  cBMPparser parser;
  ASSERT_TRUE(parser.ConvertstdPicTo32bpp(picture.get(), image, 0));
  EXPECT_FALSE(image.Alpha()) << "every pixel painted";
  EXPECT_EQ(PixelAt(image, 2, 2), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace wl::imaging
