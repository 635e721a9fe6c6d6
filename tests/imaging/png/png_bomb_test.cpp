// Hostile PNGs on every route and through both front ends: headers beyond
// the pixel bound are refused before anything is decoded, image data that
// end early still give the image, text and colour-profile chunks change
// nothing, and the largest allowed images decode.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "platform/dynlib/dynlib.h"
#include "support/png_bombs.h"

namespace wl::imaging {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Probe {
  std::int32_t x;
  std::int32_t y;  // 0 = top row
  std::uint32_t word;  // 0xAARRGGBB as stored
};

struct BombCase {
  const char* name;
  std::function<Bytes()> png;
  bool image;  // true: an image of width x height comes out
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Probe> probes = {};
  bool byName = true;  // also through LoadFile; the front ends part before the decoding
  // When set: the image is that of this file, on the same route.
  std::function<Bytes()> sameAs = {};
};

void PrintTo(const BombCase& c, std::ostream* out) { *out << c.name; }

// Default (GDI+ module), GDI+ without zlib, zlib without GDI+, own inflate.
const std::vector<std::vector<std::string>> kRoutes{
    {}, {"zlib.dll"}, {"gdiplus.dll"}, {"gdiplus.dll", "zlib.dll"}};

std::vector<std::uint32_t> Words(const cBitmap32& image) {
  const auto* bits = reinterpret_cast<const std::uint32_t*>(image.BitsPointer());
  return {bits, bits + static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height())};
}

void LoadInto(cBitmap32& image, bool byName, const std::string& path, const Bytes& png) {
  cPNGparser parser;
  const bool result =
      byName ? parser.LoadFile(path, image) : parser.LoadStream(png, image, 0, static_cast<std::int32_t>(png.size()));
  EXPECT_TRUE(result) << "the signature matched";
}

std::uint32_t PixelAt(const cBitmap32& image, std::int32_t x, std::int32_t y) {
  std::uint32_t word = 0;
  const auto row = static_cast<std::size_t>(image.Height() - 1 - y);
  std::memcpy(&word, image.BitsPointer() + (row * static_cast<std::size_t>(image.Width()) + x) * 4, 4);
  return word;
}

class PngBombTest : public ::testing::TestWithParam<BombCase> {
 protected:
  void TearDown() override {
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  const std::string& Write(const Bytes& bytes) {
    path_ = (std::filesystem::temp_directory_path() / ("wl_png_bomb_" + std::to_string(::getpid()) + ".png")).string();
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path_;
  }
  std::string path_;
};

TEST_P(PngBombTest, GivesItsImageOrNone) {
  const BombCase& c = GetParam();
  const Bytes png = c.png();
  const std::string& path = Write(png);
  for (const auto& route : kRoutes) {
    for (const bool byName : {false, true}) {
      if (byName && !c.byName) continue;
      SCOPED_TRACE(std::string(byName ? "by name" : "from bytes") + ", without " +
                   (route.empty() ? "nothing" : route.front() + (route.size() > 1 ? " and " + route[1] : "")));
      dynlib::ScopedHiddenLibraries hidden(route);
      cBitmap32 image;
      LoadInto(image, byName, path, png);
      ASSERT_EQ(image.Handle() != nullptr, c.image);
      if (!c.image) continue;
      ASSERT_EQ(image.Width(), c.width);
      ASSERT_EQ(image.Height(), c.height);
      for (const Probe& p : c.probes) EXPECT_EQ(PixelAt(image, p.x, p.y), p.word) << p.x << ", " << p.y;
      if (!c.sameAs) continue;
      const Bytes plain = c.sameAs();
      cBitmap32 reference;
      LoadInto(reference, false, path, plain);
      EXPECT_EQ(image.Alpha(), reference.Alpha());
      EXPECT_TRUE(Words(image) == Words(reference)) << "pixels differ from the file without the chunks";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PngBombTest,
    ::testing::Values(
        BombCase{"PixelBomb", [] { return test::PngZerosBomb(test::kPixelBomb); }, false},
        BombCase{"ZerosBomb", [] { return test::PngZerosBomb(test::kZerosBomb); }, false},
        BombCase{"ZerosBombCutByOneByte", [] { return test::CutByOneByte(test::PngZerosBomb(test::kZerosBomb)); },
                 false},
        BombCase{"OnePixelColumnOverTheBound", [] { return test::PngZerosBomb(test::kJustTooMany); }, false},
        BombCase{"PixelBombCutByOneByte", [] { return test::CutByOneByte(test::PngZerosBomb(test::kPixelBomb)); },
                 false},
        BombCase{"ZerosWithinTheBoundCutByOneByte",
                 [] { return test::CutByOneByte(test::PngZerosBomb({4096, 4096, 1, 0})); }, false},
        BombCase{"AtTheBound", [] { return test::PngZerosBomb({8192, 8192, 1, 0}); }, true, 8192, 8192, {}, false},
        // The rows that the data hold are decoded; the rest read as zero
        // rows, which a grey image shows as opaque black.
        BombCase{"FirstRowOnly",
                 [] { return test::PngFirstRowOnly(600); },
                 true,
                 600,
                 600,
                 {{0, 0, 0xFFFFFFFF}, {599, 0, 0xFFFFFFFF}, {0, 1, 0xFF000000}, {599, 599, 0xFF000000}}},
        // Each chunk inflates to almost 8 MB: none of it is inflated, and
        // the image is that of the file without them.
        BombCase{"TextChunksBeforeTheImage",
                 [] { return test::PngWithCompressedChunks(test::CompressedChunk::Ztxt, 120, test::kLargeText); },
                 true, 16, 16, {}, true, [] { return test::SmallRgbaPng(); }},
        BombCase{"TextChunksAfterTheImage",
                 [] { return test::PngWithCompressedChunks(test::CompressedChunk::Ztxt, 120, test::kLargeText, true); },
                 true, 16, 16, {}, true, [] { return test::SmallRgbaPng(); }},
        BombCase{"InternationalTextChunks",
                 [] { return test::PngWithCompressedChunks(test::CompressedChunk::Itxt, 120, test::kLargeText); },
                 true, 16, 16, {}, true, [] { return test::SmallRgbaPng(); }},
        BombCase{"ColourProfileChunks",
                 [] { return test::PngWithCompressedChunks(test::CompressedChunk::Iccp, 120, test::kLargeText); },
                 true, 16, 16, {}, true, [] { return test::SmallRgbaPng(); }},
        BombCase{"TextChunksCutByOneByte",
                 [] {
                   return test::CutByOneByte(
                       test::PngWithCompressedChunks(test::CompressedChunk::Ztxt, 120, test::kLargeText));
                 },
                 false},
        // One column of 64M pixels: a ramp from black at the top to white.
        BombCase{"TallestColumn",
                 [] { return test::PngOneColumn(test::kTallest, false); },
                 true, 1, test::kTallest,
                 {{0, 0, 0xFF000000}, {0, test::kTallest / 2, 0xFF808080}, {0, test::kTallest - 1, 0xFFFFFFFF}},
                 false},
        BombCase{"TallestColumnInterlaced",
                 [] { return test::PngOneColumn(test::kTallest, true); },
                 true, 1, test::kTallest,
                 {{0, 0, 0xFF000000}, {0, 1, 0xFF000000}, {0, test::kTallest / 2 + 1, 0xFF808080},
                  {0, test::kTallest - 1, 0xFFFFFFFF}},
                 false},
        BombCase{"TallestColumnCutInHalf",
                 [] {
                   Bytes png = test::PngOneColumn(test::kTallest, false);
                   png.resize(png.size() / 2);
                   return png;
                 },
                 false, 0, 0, {}, false},
        // 16-bit samples show their high byte; the first row is opaque.
        BombCase{"SixteenBitGradient",
                 [] { return test::PngGradient16(2048); },
                 true, 2048, 2048,
                 {{0, 0, 0xFF0000FF}, {2047, 0, 0xFFFF0080}, {1024, 0, 0xFF8000BF}}, false}),
    [](const ::testing::TestParamInfo<BombCase>& info) { return std::string(info.param.name); });

// The icon reader hands a PNG entry to the same reader: its text chunks
// change nothing either.
TEST(PngBombIconTest, TextChunksInsideAnIconChangeNothing) {
  const Bytes icon = test::IcoOfPng(test::PngWithCompressedChunks(test::CompressedChunk::Ztxt, 120, test::kLargeText));
  const Bytes plain = test::IcoOfPng(test::SmallRgbaPng());
  for (const auto& route : kRoutes) {
    SCOPED_TRACE(route.empty() ? "every library" : "without " + route.front());
    dynlib::ScopedHiddenLibraries hidden(route);
    cBitmap32 image;
    cBitmap32 reference;
    EXPECT_TRUE(image.LoadPicture_Stream(icon));
    EXPECT_TRUE(reference.LoadPicture_Stream(plain));
    ASSERT_NE(image.Handle(), nullptr);
    ASSERT_NE(reference.Handle(), nullptr);
    EXPECT_EQ(image.ImageType(), reference.ImageType());
    EXPECT_TRUE(Words(image) == Words(reference));
  }
}

}  // namespace
}  // namespace wl::imaging
