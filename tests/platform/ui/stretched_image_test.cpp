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

}  // namespace
}  // namespace wl::ui
