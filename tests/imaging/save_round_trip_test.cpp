// Every image the readers make of the test suites, written by both writers
// and read back: as BMP by our BMP reader (same pixels, the type the alpha
// analysis gives them), as PNG by libpng (the same straight colours, as far
// as premultiplication kept them).
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "imaging/c_png_parser.h"
#include "imaging/image_types.h"
#include "support/save_test_support.h"

namespace wl::imaging {
namespace {

const std::set<std::string> kImageExtensions{".bmp", ".jpg", ".jpeg", ".png", ".gif", ".ico", ".cur"};

std::vector<std::filesystem::path> SuiteFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* root : {WL_CORPUS_DIR, WL_PNG_DATA_DIR}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = entry.path().filename();
      if (!entry.is_regular_file() || name.ends_with(".ref.png")) continue;
      if (kImageExtensions.contains(entry.path().extension().string())) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool Load(const std::filesystem::path& path, cBitmap32& image) {
  image.LoadPicture_File(path.string(), 0, 0, false);
  return image.Handle() != nullptr;
}

struct Prediction {
  std::int32_t type;
  bool alpha;
  std::vector<std::uint8_t> pixels;
};

// What the BMP reader's alpha analysis makes of 32-bit pixels: all alpha 0 an
// image without alpha; a colour under a transparent pixel or above its alpha
// straight alpha, premultiplied on load; otherwise premultiplied as it is.
Prediction Predict(std::vector<std::uint8_t> pixels) {
  bool allTransparent = true;
  bool straight = false;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t a = pixels[i + 3];
    const std::uint8_t top = std::max({pixels[i], pixels[i + 1], pixels[i + 2]});
    allTransparent = allTransparent && a == 0;
    straight = straight || (a == 0 && top != 0) || (a != 255 && top > a);
  }
  if (allTransparent) return {ImageTypeBitmap, false, std::move(pixels)};
  if (!straight) return {ImageTypePremultipliedAlpha, true, std::move(pixels)};
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const std::uint8_t a = pixels[i + 3];
    for (int c = 0; c < 3; ++c) pixels[i + c] = test::Premultiply(pixels[i + c], a);
  }
  return {ImageTypeStraightAlpha, true, std::move(pixels)};
}

void CheckBmpRoundTrip(const cBitmap32& image) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(image.SaveToStream(bytes));
  cBitmap32 back;
  ASSERT_TRUE(cBMPparser().LoadStream(bytes, back, 0, static_cast<std::int32_t>(bytes.size())));
  ASSERT_EQ(back.Width(), image.Width());
  ASSERT_EQ(back.Height(), image.Height());
  const Prediction predicted = Predict(test::PixelBytes(image));
  EXPECT_EQ(back.ImageType(), predicted.type);
  EXPECT_EQ(back.Alpha(), predicted.alpha);
  EXPECT_TRUE(test::PixelBytes(back) == predicted.pixels) << "pixels differ";
}

// Count of pixels whose PNG colour, premultiplied again, is not the pixel held.
void CheckPngRoundTrip(const cBitmap32& image) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(cPNGparser().SaveTo("", bytes, image));
  const auto png = test::DecodeWithLibpng(bytes);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, static_cast<std::uint32_t>(image.Width()));
  ASSERT_EQ(png->height, static_cast<std::uint32_t>(image.Height()));
  const auto held = image.Pixels();
  std::size_t wrong = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const std::uint8_t* p = held.data() + (static_cast<std::size_t>(image.Height() - 1 - y) * image.Width() + x) * 4;
      const std::uint8_t* q = png->rgba.data() + (static_cast<std::size_t>(y) * image.Width() + x) * 4;
      const std::uint8_t a = image.Alpha() ? p[3] : 255;
      if (q[3] != a || test::Premultiply(q[2], a) != p[0] || test::Premultiply(q[1], a) != p[1] ||
          test::Premultiply(q[0], a) != p[2]) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0u) << "pixels not as held";
}

TEST(SaveRoundTripTest, EverySuiteImageThroughBothWriters) {
  std::size_t loaded = 0;
  std::set<std::int32_t> types;
  for (const auto& path : SuiteFiles()) {
    cBitmap32 image;
    if (!Load(path, image)) continue;
    SCOPED_TRACE(path.string() + " type " + std::to_string(image.ImageType()));
    ++loaded;
    types.insert(image.ImageType());
    CheckBmpRoundTrip(image);
    CheckPngRoundTrip(image);
  }
  EXPECT_GE(loaded, 150u) << "the suites are in place";
  EXPECT_GE(types.size(), 6u) << "images of several sources";
  std::cout << loaded << " images of " << types.size() << " types\n";
}

}  // namespace
}  // namespace wl::imaging
