// The PNG writer: what libpng reads back, both routes into GDI+, files and
// byte arrays, and the module's encoder calls on their own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "imaging/c_bitmap32.h"
#include "imaging/c_png_parser.h"
#include "imaging/image_types.h"
#include "platform/dynlib/dynlib.h"
#include "platform/gdiplus/gdiplus_flat.h"
#include "platform/memory/memory_stream.h"
#include "support/raster_bombs.h"
#include "support/save_test_support.h"

namespace wl::imaging {
namespace {

using test::DecodeWithLibpng;
using test::FillImage;
using test::ReadBytes;
using test::ScratchFolder;

// Eight bytes every PNG starts with; the saved output must begin with them.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Straight colours that differ by row and column, alpha across the range.
std::array<std::uint8_t, 4> Straight(int x, int y) {
  // Each value wraps to a byte; at x 2, y 1 the result is 65, 160, 51 with alpha (194 + 61) % 256
  // = 255, while x 1, y 0 gives alpha 97.
  return {static_cast<std::uint8_t>(30 * x + 5), static_cast<std::uint8_t>(200 - 40 * y),
          static_cast<std::uint8_t>(17 * (x + y)), static_cast<std::uint8_t>((x * 97 + y * 61) % 256)};
}

void FillFromStraight(cBitmap32& image, int width, int height, bool alpha) {
  FillImage(
      image, width, height,
      [&](int x, int y) {
        const auto s = Straight(x, y);  // blue, green, red, alpha
        // Without alpha the fourth byte is left zero and the image is typed as a bitmap, so the
        // writer must not read it as transparency.
        if (!alpha) return std::array<std::uint8_t, 4>{s[0], s[1], s[2], 0};
        // Each colour is scaled by its alpha so that the held pixels are premultiplied, the form
        // ExpectSamePixels undoes.
        return std::array<std::uint8_t, 4>{test::Premultiply(s[0], s[3]), test::Premultiply(s[1], s[3]),
                                           test::Premultiply(s[2], s[3]), s[3]};
      },
      alpha, alpha ? ImageTypePng : ImageTypeBitmap);
}

std::vector<std::uint8_t> SaveToBytes(const cBitmap32& image) {
  std::vector<std::uint8_t> bytes;
  cPNGparser writer;
  // An empty file name sends the encoded PNG into the byte array instead of a file.
  EXPECT_TRUE(writer.SaveTo("", bytes, image));
  return bytes;
}

// Every pixel of the PNG, premultiplied by the pixel rule, is the pixel held,
// with the image's top row first; images without alpha come out opaque.
void ExpectSamePixels(const cBitmap32& image, const test::StraightImage& png) {
  ASSERT_EQ(png.width, static_cast<std::uint32_t>(image.Width()));
  ASSERT_EQ(png.height, static_cast<std::uint32_t>(image.Height()));
  const auto held = image.Pixels();
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      // Held rows are stored bottom-up, so image row y sits at stored row Height - 1 - y; the PNG
      // from libpng is top row first and in RGBA order, so q[2] (blue) pairs with p[0].
      const std::uint8_t* p = held.data() + ((image.Height() - 1 - y) * image.Width() + x) * 4;
      const std::uint8_t* q = png.rgba.data() + (y * image.Width() + x) * 4;
      // An image without alpha is compared as opaque, whatever its fourth byte holds.
      const std::uint8_t a = image.Alpha() ? p[3] : 255;
      ASSERT_EQ(q[3], a) << x << "," << y;
      ASSERT_EQ(test::Premultiply(q[2], a), p[0]) << x << "," << y;
      ASSERT_EQ(test::Premultiply(q[1], a), p[1]) << x << "," << y;
      ASSERT_EQ(test::Premultiply(q[0], a), p[2]) << x << "," << y;
    }
  }
}

TEST(PngWriterTest, PremultipliedImageReadsBackStraightTopRowFirst) {
  cBitmap32 image;
  FillFromStraight(image, 7, 5, true);
  const auto bytes = SaveToBytes(image);
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_TRUE(std::equal(kSignature, kSignature + 8, bytes.begin()));
  const auto png = DecodeWithLibpng(bytes);
  ASSERT_TRUE(png);
  // Four channels show that alpha was written.
  EXPECT_EQ(png->channels, 4u);
  ExpectSamePixels(image, *png);
}

TEST(PngWriterTest, ImageWithoutAlphaGoesThroughTheDibHeaderTheSameWayUp) {
  cBitmap32 image;
  FillFromStraight(image, 6, 4, false);
  const auto png = DecodeWithLibpng(SaveToBytes(image));
  ASSERT_TRUE(png);
  // Three channels show that the zero fourth byte was dropped rather than written as alpha.
  EXPECT_EQ(png->channels, 3u) << "the fourth byte is not alpha";
  ExpectSamePixels(image, *png);
}

TEST(PngWriterTest, FileReplacesAReadOnlyOneWithoutAQuestion) {
  ScratchFolder folder("png_file");
  const std::string path = folder.File("out.png");
  test::WriteBytes(path, "old");
  // The old file is made read-only; the save must still replace it.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  cBitmap32 image;
  FillFromStraight(image, 3, 9, true);
  std::vector<std::uint8_t> untouched{1, 2};
  cPNGparser writer;
  ASSERT_TRUE(writer.SaveTo(path, untouched, image));
  EXPECT_EQ(untouched, (std::vector<std::uint8_t>{1, 2})) << "a file name leaves the byte array alone";
  // The file holds exactly the bytes that a save to an array gives for the same image.
  EXPECT_EQ(ReadBytes(path), SaveToBytes(image));
  // Only the target remains, so no side file is left behind.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.png"});
}

TEST(PngWriterTest, FailedFileSaveLeavesTheOldFile) {
  ScratchFolder folder("png_fail");
  const std::string old = folder.File("old.png");
  test::WriteBytes(old, "old");
  // A directory stands where the file would go, so that save must fail.
  std::filesystem::create_directory(folder.path() / "dir");
  cBitmap32 image;
  FillFromStraight(image, 4, 4, true);
  std::vector<std::uint8_t> bytes;
  cPNGparser writer;
  EXPECT_FALSE(writer.SaveTo(folder.File("dir"), bytes, image));
  // A folder that does not exist makes the second save fail.
  EXPECT_FALSE(writer.SaveTo(folder.File("missing/x.png"), bytes, image));
  EXPECT_EQ(ReadBytes(old), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "old.png"}));
  // The failed save must leave nothing inside the directory.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "dir"));
}

TEST(PngWriterTest, NoImageOrNoGdiPlusWritesNothing) {
  ScratchFolder folder("png_nothing");
  cPNGparser writer;
  std::vector<std::uint8_t> bytes{9};
  cBitmap32 empty;
  // A bitmap with no pixels is refused both as an array and as a file.
  EXPECT_FALSE(writer.SaveTo("", bytes, empty));
  EXPECT_FALSE(writer.SaveTo(folder.File("empty.png"), bytes, empty));
  cBitmap32 image;
  FillFromStraight(image, 2, 2, true);
  // Hiding GDI+ lasts to the end of the test, so every save after this point runs without it.
  dynlib::ScopedHiddenLibraries hidden({"gdiplus.dll"});
  EXPECT_FALSE(writer.SaveTo("", bytes, image));
  EXPECT_FALSE(writer.SaveTo(folder.File("absent.png"), bytes, image));
  // Failed saves leave the array as it was.
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
  EXPECT_TRUE(folder.Names().empty());
}

// The module's calls, looked up as the writer looks them up.
class GdiPlusEncoderTest : public ::testing::Test {
 protected:
  // Loads the module and starts it; the token kept here is what TearDown shuts down.
  void SetUp() override {
    module_ = dynlib::LoadLibraryA("gdiplus.dll");
    ASSERT_TRUE(module_) << dynlib::GdiPlusModulePath();
    startup_ = Proc<decltype(GdiplusStartup)>("GdiplusStartup");
    const gdiplus::GdiplusStartupInput input{};
    ASSERT_EQ(startup_(&token_, &input, nullptr), gdiplus::Ok);
  }
  void TearDown() override {
    // Shutdown runs only when startup handed out a token, so a failed SetUp does not call it.
    if (token_ != 0) Proc<decltype(GdiplusShutdown)>("GdiplusShutdown")(token_);
  }
  template <typename F>
  F* Proc(const char* name) {
    // Each call looks the export up anew; a missing name fails the test but still returns null,
    // which the caller would then call.
    auto* f = dynlib::GetProc<F>(module_.get(), name);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  // Asks for the size first, then fetches the encoder list, and expects exactly one encoder, for
  // PNG.
  gdiplus::GpClsid PngClsid() {
    std::uint32_t count = 0;
    std::uint32_t size = 0;
    EXPECT_EQ(Proc<decltype(GdipGetImageEncodersSize)>("GdipGetImageEncodersSize")(&count, &size), gdiplus::Ok);
    EXPECT_EQ(count, 1u);
    // The reported size counts bytes, string data included, so whole records are allocated with
    // one to spare; a size of 2.5 records gives 3 records.
    std::vector<gdiplus::ImageCodecInfo> buffer(size / sizeof(gdiplus::ImageCodecInfo) + 1);
    EXPECT_EQ(Proc<decltype(GdipGetImageEncoders)>("GdipGetImageEncoders")(count, size, buffer.data()), gdiplus::Ok);
    EXPECT_EQ(std::u16string(buffer[0].MimeType), u"image/png");
    return buffer[0].Clsid;
  }
  std::optional<test::StraightImage> Encode(gdiplus::GpBitmap* bitmap, const gdiplus::GpClsid& clsid) {
    // The stream starts with no memory block and grows as the encoder writes.
    auto stream = mem::CreateStreamOnHGlobal(std::unique_ptr<mem::GlobalMemory>());
    const auto status =
        Proc<decltype(GdipSaveImageToStream)>("GdipSaveImageToStream")(bitmap, stream.get(), &clsid, nullptr);
    if (status != gdiplus::Ok) return std::nullopt;
    const auto bytes = stream->Block()->Bytes();
    // A failed save gives nullopt; otherwise the bytes are decoded by libpng, so the PNG is
    // checked by an independent reader.
    return DecodeWithLibpng({bytes.begin(), bytes.end()});
  }
  dynlib::LibraryHandle module_;
  decltype(&GdiplusStartup) startup_ = nullptr;
  std::uintptr_t token_ = 0;
};

struct RotateCase {
  gdiplus::RotateFlipType type;
  std::uint32_t width, height;
  std::vector<std::uint8_t> reds;  // red of each pixel, top row first
};

// A 3 x 2 image whose red bytes are 1 2 3 / 4 5 6 (top row first).
TEST_F(GdiPlusEncoderTest, RotateFlipTypes) {
  // Type, width, height and expected reds for each of the eight rotate-flip types; odd types swap
  // the sides. For type 1, a quarter turn clockwise, 1 2 3 / 4 5 6 becomes 4 1 / 5 2 / 6 3.
  const RotateCase cases[] = {
      {0, 3, 2, {1, 2, 3, 4, 5, 6}}, {1, 2, 3, {4, 1, 5, 2, 6, 3}}, {2, 3, 2, {6, 5, 4, 3, 2, 1}},
      {3, 2, 3, {3, 6, 2, 5, 1, 4}}, {4, 3, 2, {3, 2, 1, 6, 5, 4}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}},
      {6, 3, 2, {4, 5, 6, 1, 2, 3}}, {7, 2, 3, {6, 3, 5, 2, 4, 1}},
  };
  const auto clsid = PngClsid();
  // Every byte starts at 255, giving opaque white; the stride is 3 pixels * 4 bytes = 12.
  std::vector<std::uint8_t> scan(3 * 2 * 4, 255);
  // In memory an ARGB pixel is B, G, R, A, so byte 2 of pixel i is its red, set to i + 1.
  for (int i = 0; i < 6; ++i) scan[i * 4 + 2] = static_cast<std::uint8_t>(i + 1);
  for (const RotateCase& c : cases) {
    gdiplus::GpBitmap* bitmap = nullptr;
    ASSERT_EQ(Proc<decltype(GdipCreateBitmapFromScan0)>("GdipCreateBitmapFromScan0")(
                  3, 2, 12, gdiplus::PixelFormat32bppARGB, scan.data(), &bitmap),
              gdiplus::Ok);
    EXPECT_EQ(Proc<decltype(GdipImageRotateFlip)>("GdipImageRotateFlip")(bitmap, c.type), gdiplus::Ok);
    const auto png = Encode(bitmap, clsid);
    // The bitmap is disposed before the assertion so that a failure does not leak it.
    Proc<decltype(GdipDisposeImage)>("GdipDisposeImage")(bitmap);
    ASSERT_TRUE(png) << c.type;
    EXPECT_EQ(png->width, c.width) << c.type;
    EXPECT_EQ(png->height, c.height) << c.type;
    std::vector<std::uint8_t> reds;
    // libpng gives RGBA, so the first byte of each pixel is its red.
    for (std::size_t p = 0; p < png->rgba.size(); p += 4) reds.push_back(png->rgba[p]);
    EXPECT_EQ(reds, c.reds) << "type " << c.type;
  }
}

// A loaded palette image, which the module keeps as samples and a colour
// table, turns and is written with the colours and alpha of its table.
TEST_F(GdiPlusEncoderTest, LoadedPaletteImageTurnsAndIsWrittenInItsColours) {
  constexpr std::uint32_t kSide = 7;
  constexpr int kTransparent = 1;
  // A 7-pixel-wide palette PNG of depth 2 with level 1 transparent, read from memory.
  const std::vector<std::uint8_t> file = test::PngLowDepthAdam7(kSide, 2, 3, kTransparent);
  const auto stream = cPNGparser::StreamFromBytes(file, 0);
  gdiplus::GpImage* image = nullptr;
  ASSERT_EQ(Proc<decltype(GdipLoadImageFromStream)>("GdipLoadImageFromStream")(stream.get(), &image), gdiplus::Ok);
  // Type 1 is a quarter turn clockwise.
  EXPECT_EQ(Proc<decltype(GdipImageRotateFlip)>("GdipImageRotateFlip")(image, 1), gdiplus::Ok);
  const auto png = Encode(image, PngClsid());
  Proc<decltype(GdipDisposeImage)>("GdipDisposeImage")(image);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, kSide);
  ASSERT_EQ(png->height, kSide);
  // A quarter turn clockwise: the old left column is the new top row.
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      // New pixel (x, y) comes from old (y, side - 1 - x); new (0, 0) is old (0, 6), the bottom of
      // the left column.
      const std::uint8_t level = test::RasterSample(y, kSide - 1 - x, 2);
      const std::uint8_t* px = png->rgba.data() + (std::size_t{y} * kSide + x) * 4;
      const std::uint8_t alpha = test::RasterAlpha(level, kTransparent, 3);
      ASSERT_EQ(px[3], alpha) << x << ", " << y;
      // A fully transparent pixel's colour is not compared.
      if (alpha == 0) continue;
      // Packs the bytes as 0xRRGGBB, the form RasterColour returns.
      const std::uint32_t rgb = std::uint32_t{px[0]} << 16 | std::uint32_t{px[1]} << 8 | px[2];
      ASSERT_EQ(rgb, test::RasterColour(level)) << x << ", " << y;
    }
  }
}

TEST_F(GdiPlusEncoderTest, UnknownEncoderAndBadBitmapsAreRefused) {
  std::vector<std::uint8_t> scan(16, 0);
  gdiplus::GpBitmap* bitmap = nullptr;
  auto* fromScan0 = Proc<decltype(GdipCreateBitmapFromScan0)>("GdipCreateBitmapFromScan0");
  // Zero width is expected to be refused.
  EXPECT_NE(fromScan0(0, 2, 8, gdiplus::PixelFormat32bppPARGB, scan.data(), &bitmap), gdiplus::Ok);
  // A stride of 4 bytes is shorter than 2 pixels * 4.
  EXPECT_NE(fromScan0(2, 2, 4, gdiplus::PixelFormat32bppPARGB, scan.data(), &bitmap), gdiplus::Ok) << "short stride";
  // A 24-bit format is expected to be refused for a bitmap made from a scan buffer.
  EXPECT_NE(fromScan0(2, 2, 8, gdiplus::PixelFormat24bppRGB, scan.data(), &bitmap), gdiplus::Ok);
  // 2^15 * 2^15 pixels at 4 bytes each is 4 GiB with a stride of 2^17 bytes.
  EXPECT_NE(fromScan0(1 << 15, 1 << 15, 1 << 17, gdiplus::PixelFormat32bppPARGB, nullptr, &bitmap), gdiplus::Ok)
      << "more pixels than the module holds";
  // Only size and depth are set; the rest of the header keeps its default values.
  gdiplus::BitmapInfoHeader header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biBitCount = 24;
  auto* fromDib = Proc<decltype(GdipCreateBitmapFromGdiDib)>("GdipCreateBitmapFromGdiDib");
  EXPECT_NE(fromDib(&header, scan.data(), &bitmap), gdiplus::Ok);
  // After the refusals the out pointer is still null, so nothing was handed out.
  EXPECT_EQ(bitmap, nullptr);

  ASSERT_EQ(fromScan0(2, 2, 8, gdiplus::PixelFormat32bppPARGB, scan.data(), &bitmap), gdiplus::Ok);
  // The same valid bitmap fails with a zero class identifier and then succeeds with the PNG one,
  // so the failure comes from the identifier alone.
  EXPECT_FALSE(Encode(bitmap, gdiplus::GpClsid{})) << "a zero class identifier names no encoder";
  EXPECT_TRUE(Encode(bitmap, PngClsid()));
  Proc<decltype(GdipDisposeImage)>("GdipDisposeImage")(bitmap);
}

}  // namespace
}  // namespace wl::imaging
