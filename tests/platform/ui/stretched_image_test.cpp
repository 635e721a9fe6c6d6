// The image control that stretches its picture.
#include <gtest/gtest.h>

#include "platform/gdi/bitmap.h"
#include "platform/ui/stretched_image.h"

namespace wl::ui {
namespace {

TEST(StretchedImageTest, StretchesTheWholePictureOpaque) {
  auto picture = gdi::Bitmap::Create(2, 1, 32, false, true);
  ASSERT_NE(picture, nullptr);
  picture->SetPixelWord(0, 0, 0x00FF0000);  // red, alpha byte 0 as in a bitmap
  picture->SetPixelWord(1, 0, 0x000000FF);  // blue
  StretchedImage image(nullptr);
  image.resize(40, 10);
  image.SetPicture(*picture);
  const QImage& stretched = image.Stretched();
  ASSERT_EQ(stretched.size(), QSize(40, 10));
  EXPECT_EQ(stretched.pixel(0, 5), qRgb(255, 0, 0));
  EXPECT_EQ(stretched.pixel(39, 5), qRgb(0, 0, 255));
  image.resize(20, 30);
  EXPECT_EQ(image.Stretched().size(), QSize(20, 30));
}

TEST(StretchedImageTest, PaletteBitmapsAreNotShown) {
  auto picture = gdi::Bitmap::Create(4, 4, 8, false, true);
  ASSERT_NE(picture, nullptr);
  StretchedImage image(nullptr);
  image.SetPicture(*picture);
  EXPECT_TRUE(image.Picture().isNull());
  EXPECT_TRUE(image.Stretched().isNull());
}

// A picture handed over with its stretched form: drawn as given while the
// control has that size, stretched again as before once it has another.
TEST(StretchedImageTest, PreparedStretchServesOnlyItsOwnSize) {
  QImage picture(8, 6, QImage::Format_RGB32);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) picture.setPixel(x, y, qRgb(x * 30, y * 40, 90));
  }
  StretchedImage image(nullptr);
  image.resize(40, 10);
  QImage marked(40, 10, QImage::Format_RGB32);
  marked.fill(qRgb(1, 2, 3));
  image.SetPicture(picture, marked);
  EXPECT_EQ(image.Stretched(), marked);
  image.resize(20, 30);
  EXPECT_EQ(image.Stretched(), StretchedImage::Stretch(picture, QSize(20, 30)));
  image.SetPicture(picture.convertToFormat(QImage::Format_ARGB32));
  EXPECT_TRUE(image.Picture().isNull());
}

}  // namespace
}  // namespace wl::ui
