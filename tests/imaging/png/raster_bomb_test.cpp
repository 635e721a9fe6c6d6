// Legitimate images at the pixel bound that are long to decode for their
// size: low-depth Adam7 PNGs on every route and through both front ends,
// and wide GIFs of real LZW data. Small variants are checked pixel by pixel
// against the picture they were drawn from, the largest at a grid of points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/c_bitmap32.h"
#include "imaging/c_gif_parser.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"
#include "support/raster_bombs.h"

namespace wl::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Default (GDI+ module), GDI+ without zlib, zlib without GDI+, own inflate.
const std::vector<std::vector<std::string>> kRoutes{
    {}, {"zlib.dll"}, {"gdiplus.dll"}, {"gdiplus.dll", "zlib.dll"}};

// The stored word 0xAARRGGBB, premultiplied, of straight colour rgb with alpha a.
std::uint32_t Premultiplied(std::uint32_t rgb, std::uint32_t a) {
  const auto scale = [a](std::uint32_t c) { return c * a / 255; };
  return a << 24 | scale(rgb >> 16) << 16 | scale((rgb >> 8) & 0xFF) << 8 | scale(rgb & 0xFF);
}

// What pixel (x, y) of PngLowDepthAdam7 shows.
std::uint32_t ExpectedPng(std::uint32_t x, std::uint32_t y, std::uint8_t depth, std::uint8_t colourType,
                          int transparent) {
  const std::uint8_t level = test::RasterSample(x, y, depth);
  const std::uint32_t grey = level * 255U / ((1U << depth) - 1);
  const std::uint32_t rgb = colourType == 3 ? test::RasterColour(level) : grey * 0x010101U;
  return Premultiplied(rgb, test::RasterAlpha(level, transparent, colourType));
}

std::uint32_t PixelAt(const cBitmap32& image, std::int32_t x, std::int32_t y) {
  std::uint32_t word = 0;
  const auto row = static_cast<std::size_t>(image.Height() - 1 - y);
  std::memcpy(&word, image.BitsPointer() + (row * static_cast<std::size_t>(image.Width()) + x) * 4, 4);
  return word;
}

// Every pixel of a small image, or those of a grid of step for a large one,
// against expected(x, y); stops at the first difference.
template <typename Expected>
void ExpectPixels(const cBitmap32& image, std::int32_t step, Expected expected) {
  for (std::int32_t y = 0; y < image.Height(); y += step) {
    for (std::int32_t x = 0; x < image.Width(); x += step) {
      const auto wanted = expected(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      ASSERT_EQ(PixelAt(image, x, y), wanted) << x << ", " << y;
    }
  }
}

class RasterBombTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  const std::string& Write(const Bytes& bytes) {
    path_ = (std::filesystem::temp_directory_path() / ("raster_bomb_" + std::to_string(getpid()) + ".png")).string();
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path_;
  }
  // The PNG on every route, by name and from its bytes.
  void ExpectPngEverywhere(std::uint32_t side, std::uint8_t depth, std::uint8_t colourType, int transparent,
                           std::int32_t step) {
    const Bytes png = test::PngLowDepthAdam7(side, depth, colourType, transparent);
    const std::string& path = Write(png);
    for (const auto& route : kRoutes) {
      for (const bool byName : {false, true}) {
        SCOPED_TRACE(std::string(byName ? "by name" : "from bytes") + ", without " +
                     (route.empty() ? "nothing" : route.front() + (route.size() > 1 ? " and " + route[1] : "")));
        dynlib::ScopedHiddenLibraries hidden(route);
        cBitmap32 image;
        cPNGparser parser;
        const bool result = byName ? parser.LoadFile(path, image)
                                   : parser.LoadStream(png, image, 0, static_cast<std::int32_t>(png.size()));
        ASSERT_TRUE(result);
        ASSERT_NE(image.Handle(), nullptr);
        ASSERT_EQ(image.Width(), static_cast<std::int32_t>(side));
        ASSERT_EQ(image.Height(), static_cast<std::int32_t>(side));
        ExpectPixels(image, step, [&](std::uint32_t x, std::uint32_t y) {
          return ExpectedPng(x, y, depth, colourType, transparent);
        });
      }
    }
  }

 private:
  std::string path_;
};

struct PngShape {
  std::uint8_t depth;
  std::uint8_t colourType;
  int transparent;
};

// Every depth of grey and palette, opaque and with a transparent level (and
// a half-transparent one on a palette), at sides that leave some passes
// short or empty.
TEST_F(RasterBombTest, LowDepthAdam7PngsShowTheirPictureOnEveryRoute) {
  for (const PngShape s : {PngShape{1, 0, -1}, PngShape{2, 0, -1}, PngShape{4, 0, -1}, PngShape{8, 0, -1},
                           PngShape{1, 3, -1}, PngShape{2, 3, -1}, PngShape{4, 3, -1}, PngShape{8, 3, -1},
                           PngShape{1, 0, 1}, PngShape{2, 0, 2}, PngShape{4, 0, 5}, PngShape{8, 0, 7},
                           PngShape{1, 3, 1}, PngShape{2, 3, 3}, PngShape{4, 3, 9}, PngShape{8, 3, 13}}) {
    for (const std::uint32_t side : {1U, 5U, 37U, 203U}) {
      SCOPED_TRACE("depth " + std::to_string(s.depth) + ", colour type " + std::to_string(s.colourType) +
                   ", transparent " + std::to_string(s.transparent) + ", side " + std::to_string(side));
      ExpectPngEverywhere(side, s.depth, s.colourType, s.transparent, 1);
    }
  }
}

TEST_F(RasterBombTest, LowDepthAdam7PngsAtThePixelBound) {
  for (const PngShape s : {PngShape{1, 0, -1}, PngShape{2, 3, -1}}) {
    SCOPED_TRACE("depth " + std::to_string(s.depth));
    ExpectPngEverywhere(8192, s.depth, s.colourType, s.transparent, 61);
  }
}

struct GifShape {
  std::uint32_t width;
  std::uint32_t height;
  std::uint8_t depth;
  bool interlaced;
  int transparent;
  std::int32_t step;
};

// Without a transparent colour the picture is drawn opaque (its alpha bytes
// zero, and the image has no alpha); with one, that level is the zero word
// and the rest carry alpha 255.
TEST(RasterGifTest, WideGifsShowTheirPicture) {
  for (const GifShape s : {GifShape{37, 29, 1, false, -1, 1}, GifShape{37, 29, 3, true, -1, 1},
                           GifShape{301, 17, 8, false, -1, 1}, GifShape{37, 29, 4, false, 2, 1},
                           GifShape{301, 17, 8, true, 200, 1}, GifShape{65535, 1024, 4, false, -1, 47},
                           GifShape{65535, 1024, 4, true, 3, 47}}) {
    SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height) + ", depth " + std::to_string(s.depth) +
                 ", transparent " + std::to_string(s.transparent));
    const Bytes gif = test::GifRaster(s.width, s.height, s.depth, s.interlaced, s.transparent);
    cBitmap32 image;
    ASSERT_TRUE(cGIFparser().LoadStream(gif, image, 0, static_cast<std::int32_t>(gif.size())));
    ASSERT_NE(image.Handle(), nullptr);
    ASSERT_EQ(image.Width(), static_cast<std::int32_t>(s.width));
    ASSERT_EQ(image.Height(), static_cast<std::int32_t>(s.height));
    ExpectPixels(image, s.step, [&](std::uint32_t x, std::uint32_t y) {
      const std::uint8_t level = test::RasterSample(x / 4, y, s.depth);
      if (s.transparent < 0) return test::RasterColour(level);
      return level == s.transparent ? 0U : 0xFF000000U | test::RasterColour(level);
    });
  }
}

}  // namespace
}  // namespace wl::imaging
