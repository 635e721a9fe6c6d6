// The load front ends: the 57-byte threshold, the byte range rules, the fixed
// reader order, the original bytes, resources, pictures, handles and copies.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "imaging/c_gif_parser.h"
#include "platform/file/file.h"
#include "platform/gdi/gdi.h"
#include "platform/picture/metafile.h"
#include "support/bmp_builder.h"
#include "support/gif_builder.h"
#include "support/ico_builder.h"
#include "support/picture_bombs.h"

namespace wl::imaging {
namespace {

// Folder of sample images, given at build time; the JPEG test reads from it.
const std::string kCorpus = WIRELARK_CORPUS_DIR;

// Builds a 3 x 2 GIF with a four-colour table and one image, ending in the 0x3B trailer. With
// paddedTo it appends zero bytes after the trailer up to that size and never shortens. Unpadded it
// is at most 56 bytes, as the threshold test asserts.
std::vector<std::uint8_t> Gif(std::size_t paddedTo = 0) {
  auto gif = test::GifHeader(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  test::AppendImage(gif, 0, 0, 3, 2, {0, 1, 2, 3, 3, 2});
  gif.push_back(0x3B);
  if (gif.size() < paddedTo) gif.resize(paddedTo, 0);
  return gif;
}

// Encodes a one-colour ARGB image to PNG in memory with Qt and returns the encoded bytes.
std::vector<std::uint8_t> Png(std::int32_t width, std::int32_t height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(0x80FF8000u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// A one-entry ICO holding a 32-bit square image with every pixel the same word. The size enters
// the entry as a byte, so 256 would be stored as 0.
std::vector<std::uint8_t> Ico32(std::int32_t size) {
  std::vector<std::uint32_t> words(static_cast<std::size_t>(size * size), 0xFF204060u);
  return test::BuildIco({{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), 32,
                          test::IconEntry32(size, size, words)}});
}

// The stream closes when the function returns, so the file is complete before a loader opens it.
// Reusing a name overwrites the earlier file.
std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + "/front_ends_" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The same GIF padded to 56 and to 57 bytes: only 57 loads, from a file and from memory alike, and
// a refused load leaves the type at ImageTypeNone.
TEST(FrontEndTest, FiftySevenBytesReachTheReadersFiftySixDoNot) {
  ASSERT_LE(Gif().size(), 56u);
  for (const std::size_t size : {std::size_t{56}, std::size_t{57}}) {
    const auto bytes = Gif(size);
    cBitmap32 fromFile;
    cBitmap32 fromBytes;
    EXPECT_EQ(fromFile.LoadPicture_File(WriteTemp("threshold.gif", bytes)), size == 57) << size;
    EXPECT_EQ(fromBytes.LoadPicture_Stream(bytes), size == 57) << size;
    EXPECT_EQ(fromFile.ImageType(), size == 57 ? ImageTypeGif : ImageTypeNone);
  }
  cBitmap32 image;
  EXPECT_FALSE(image.LoadPicture_File(::testing::TempDir() + "/no such file.gif"));
  EXPECT_FALSE(image.LoadPicture_File(""));
  EXPECT_FALSE(image.LoadPicture_Stream(std::vector<std::uint8_t>{}));
}

TEST(FrontEndTest, ByteRangeRules) {
  // The 60-byte GIF sits behind 40 bytes of filler, so only bytes 40 to 99 hold a picture. The
  // last two arguments are the start and the length.
  const auto gif = Gif(60);
  std::vector<std::uint8_t> padded(40, 0xEE);
  padded.insert(padded.end(), gif.begin(), gif.end());
  cBitmap32 image;
  EXPECT_TRUE(image.LoadPicture_Stream(gif, 0, 0, -5, 0));       // a start before the first index is the first index
  EXPECT_TRUE(image.LoadPicture_Stream(padded, 0, 0, 40, 0));    // length 0 runs to the end
  EXPECT_TRUE(image.LoadPicture_Stream(padded, 0, 0, 40, 60));
  // 40 + 61 = 101 runs past the 100-byte array.
  EXPECT_FALSE(image.LoadPicture_Stream(padded, 0, 0, 40, 61));  // past the end of the array
  EXPECT_FALSE(image.LoadPicture_Stream(padded, 0, 0, 1000, 60));
  EXPECT_FALSE(image.LoadPicture_Stream(padded, 0, 0, 40, -60));
}

// Which reader took the bytes shows in the image type.
TEST(FrontEndTest, ReadersAreTriedInTheirFixedOrder) {
  const auto png = Png(4, 3);
  // An ICO entry with bit count 0 that carries PNG data, reported as ImageTypePngIcon.
  auto pngInIco = test::BuildIco({{16, 16, 0, Png(16, 16)}});
  const auto gif = Gif(64);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int32_t type;
  };
  const std::vector<Case> cases{
      {"png", png, ImageTypePng},
      {"png_inside_ico", pngInIco, ImageTypePngIcon},
      {"gif", gif, ImageTypeGif},
      {"ico", Ico32(16), ImageTypeAlphaIcon},
      {"bmp", test::BuildBmp(test::Bmp32(4, std::vector<std::uint32_t>(16, 0xFF112233u), false)),
       ImageTypePremultipliedAlpha},
  };
  // The file and memory front ends must pick the same reader for each case.
  for (const Case& c : cases) {
    cBitmap32 fromFile;
    cBitmap32 fromBytes;
    EXPECT_TRUE(fromFile.LoadPicture_File(WriteTemp(c.name, c.bytes))) << c.name;
    EXPECT_TRUE(fromBytes.LoadPicture_Stream(c.bytes)) << c.name;
    EXPECT_EQ(fromFile.ImageType(), c.type) << c.name;
    EXPECT_EQ(fromBytes.ImageType(), c.type) << c.name;
  }
  // The picture loader behind the BMP reader decodes GIFs too, but never
  // sees one: the GIF reader comes first.
  cBitmap32 fallback;
  // Called directly, the BMP parser's picture loader takes the GIF and reports a plain bitmap, a
  // type the dispatch never gives a GIF.
  cBMPparser().LoadStream(gif, fallback, 0, static_cast<std::int32_t>(gif.size()));
  EXPECT_EQ(fallback.ImageType(), ImageTypeBitmap);
}

// A graphic control extension followed by a data sub-block where its
// terminator belongs. The picture loader skips sub-blocks up to the
// terminator and decodes the image; the GIF reader takes the extension as 8
// bytes, reads the sub-block as an extension whose data run past the end,
// and accepts the file with no image. Its true ends the dispatch.
TEST(FrontEndTest, AGifTheGifReaderAcceptsWithoutAnImageReachesNoLaterReader) {
  auto gif = test::GifHeader(3, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
  test::AppendGraphicControl(gif, false, 0);
  // Replaces the extension's terminator with a sub-block length of 3. The next three bytes are its
  // data, and the 0 after them ends it.
  gif.back() = 3;
  // Read as a fresh block, these data bytes start with 0x21, the GIF extension introducer.
  gif.insert(gif.end(), {0x21, 0x01, 0xFF, 0});
  test::AppendImage(gif, 0, 0, 3, 2, {0, 1, 2, 3, 3, 2});
  gif.push_back(0x3B);
  // At 57 bytes or more, the outcome comes from the readers, not the size threshold.
  ASSERT_GE(gif.size(), 57u);
  const auto length = static_cast<std::int32_t>(gif.size());

  cBitmap32 byGif;
  EXPECT_TRUE(cGIFparser().LoadStream(gif, byGif, 0, length));
  EXPECT_EQ(byGif.Handle(), nullptr);
  cBitmap32 byFallback;
  // The picture loader decodes the same bytes to the 3-pixel-wide image.
  ASSERT_TRUE(cBMPparser().LoadStream(gif, byFallback, 0, length));
  EXPECT_EQ(byFallback.Width(), 3);

  cBitmap32 fromBytes;
  cBitmap32 fromFile;
  // Both front ends fail and hold no handle, because the fallback is never tried after the GIF
  // reader's true.
  EXPECT_FALSE(fromBytes.LoadPicture_Stream(gif));
  EXPECT_FALSE(fromFile.LoadPicture_File(WriteTemp("accepted_without_image.gif", gif)));
  EXPECT_EQ(fromBytes.Handle(), nullptr);
  EXPECT_EQ(fromFile.Handle(), nullptr);
}

// A JPEG reaches the picture fallback, which reports ImageTypeBitmap without alpha.
TEST(FrontEndTest, JpegGoesThroughThePictureFallback) {
  cBitmap32 image;
  ASSERT_TRUE(image.LoadPicture_File(kCorpus + "/jpeg/dotnet/nature24bits.jpg"));
  EXPECT_EQ(image.ImageType(), ImageTypeBitmap);
  EXPECT_FALSE(image.Alpha());
}

TEST(FrontEndTest, NegativeIconSizeReachesTheIconReaderAsItsDefault) {
  // Two entries of 16 and 32 pixels. Negative sizes pick the same entry as the default, here the
  // 32-pixel one, while 16 x 16 selects the smaller.
  auto file = test::BuildIco({{16, 16, 32, test::IconEntry32(16, 16, std::vector<std::uint32_t>(256, 0xFF000000u))},
                              {32, 32, 32, test::IconEntry32(32, 32, std::vector<std::uint32_t>(1024, 0xFF000000u))}});
  cBitmap32 image;
  ASSERT_TRUE(image.LoadPicture_Stream(file, -4, -4));
  EXPECT_EQ(image.Width(), 32);
  ASSERT_TRUE(image.LoadPicture_Stream(file, 16, 16));
  EXPECT_EQ(image.Width(), 16);
}

TEST(FrontEndTest, OriginalBytesAreKeptOnRequest) {
  const auto png = Png(5, 5);
  const auto ico = Ico32(8);
  for (const auto* bytes : {&png, &ico}) {
    const std::string path = WriteTemp("original", *bytes);
    cBitmap32 image;
    std::vector<std::uint8_t> out;
    // The last argument asks the image to keep the loaded bytes. A later load without it drops
    // them, so GetOrginalFormat then fails.
    ASSERT_TRUE(image.LoadPicture_File(path, 0, 0, true));
    ASSERT_TRUE(image.GetOrginalFormat(out));
    EXPECT_EQ(out, *bytes);
    ASSERT_TRUE(image.LoadPicture_File(path));
    EXPECT_FALSE(image.GetOrginalFormat(out));
  }
  std::vector<std::uint8_t> padded(30, 7);
  padded.insert(padded.end(), ico.begin(), ico.end());
  padded.resize(padded.size() + 9, 3);
  cBitmap32 image;
  std::vector<std::uint8_t> out;
  // The ICO sits at offset 30 with 9 filler bytes after it.
  ASSERT_TRUE(image.LoadPicture_Stream(padded, 0, 0, 30, static_cast<std::int32_t>(ico.size()), true));
  ASSERT_TRUE(image.GetOrginalFormat(out));
  EXPECT_EQ(out, padded);  // the whole array, also outside the range
}

TEST(FrontEndTest, CopyImageToReplacesTheTargetsImage) {
  cBitmap32 source;
  // The source keeps its original bytes, so the flag given to CopyImageTo decides whether they
  // reach the target.
  ASSERT_TRUE(source.LoadPicture_Stream(Ico32(8), 0, 0, 0, 0, true));
  cBitmap32 target;
  ASSERT_TRUE(target.LoadPicture_Stream(Gif(64)));
  // Size, type, alpha and pixels replace the GIF the target held.
  source.CopyImageTo(&target);
  EXPECT_EQ(target.Width(), 8);
  EXPECT_EQ(target.ImageType(), ImageTypeAlphaIcon);
  EXPECT_TRUE(target.Alpha());
  EXPECT_TRUE(std::ranges::equal(target.Pixels(), source.Pixels()));
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(target.GetOrginalFormat(out));
  source.CopyImageTo(&target, true);
  EXPECT_TRUE(target.GetOrginalFormat(out));
  // Copying into itself, or from an empty image, leaves the target as it was.
  source.CopyImageTo(&source);  // into itself: nothing happens
  EXPECT_EQ(source.Width(), 8);
  cBitmap32 empty;
  empty.CopyImageTo(&target);
  EXPECT_EQ(target.Width(), 8);
}

TEST(FrontEndTest, HandlesArePicturesTheImageTakesOver) {
  // A 32-bit 3 x 2 bitmap filled with one word. The loader takes ownership, so the caller's
  // pointer comes back empty.
  auto bitmap = gdi::Bitmap::Create(3, 2, 32, false, true);
  bitmap->Fill(0x00A0B0C0);
  std::unique_ptr<gdi::GdiObject> handle = std::move(bitmap);
  cBitmap32 image;
  ASSERT_TRUE(image.LoadPicture_ByHandle(handle));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.ImageType(), ImageTypeBitmap);
  // The first pixel byte is the fill word's lowest byte.
  EXPECT_EQ(image.Pixels()[0], 0xC0);

  gdi::IconInfo info;
  info.hbmColor = gdi::Bitmap::Create(2, 2, 32, false, true);
  info.hbmMask = gdi::Bitmap::Create(2, 2, 1, false, true);
  // An icon built from a colour bitmap and a one-bit mask loads as ImageTypeIcon.
  std::unique_ptr<gdi::GdiObject> icon = gdi::CreateIconIndirect(info);
  ASSERT_TRUE(image.LoadPicture_ByHandle(icon));
  EXPECT_EQ(image.ImageType(), ImageTypeIcon);
  std::unique_ptr<gdi::GdiObject> none;
  // An empty handle is refused.
  EXPECT_FALSE(image.LoadPicture_ByHandle(none));
}

TEST(FrontEndTest, MetafileHandlesAreWrappedAndTakenOver) {
  for (const auto kind : {test::PictureBomb::EmfRectangles, test::PictureBomb::WmfRectangles}) {
    std::unique_ptr<gdi::GdiObject> handle = gdi::Metafile::Load(test::MetafileBomb(kind, 16, 1));
    ASSERT_NE(handle, nullptr);
    cBitmap32 image;
    ASSERT_TRUE(image.LoadPicture_ByHandle(handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(image.Width(), 16);
    EXPECT_EQ(image.ImageType(), kind == test::PictureBomb::EmfRectangles ? ImageTypeEnhMetafile : ImageTypeMetafile);
    // Pixel (8, 8) of the 16-wide image starts (8 * 16 + 8) * 4 = 544 bytes in. Its bytes are
    // reassembled with red lowest and alpha highest, the order of kBombBrushColour with full alpha
    // added.
    const std::uint8_t* middle = image.BitsPointer() + (8 * 16 + 8) * 4;  // blue, green, red, alpha
    EXPECT_EQ(middle[2] | (middle[1] << 8) | (middle[0] << 16) | (middle[3] << 24), 0xFF000000u | test::kBombBrushColour);
  }
}

// A brush handle that tells whether it was destroyed.
class Brush final : public gdi::GdiObject {
 public:
  // Holds a reference to the caller's flag, which must outlive the brush; destruction sets the
  // flag.
  explicit Brush(bool& destroyed) : destroyed_(destroyed) {}
  ~Brush() override { destroyed_ = true; }
  // A brush is a handle type the picture loader does not take.
  gdi::ObjectType Type() const override { return gdi::ObjectType::Brush; }

 private:
  bool& destroyed_;
};

// A refused handle stays with the caller: the pointer still holds the same object, nothing is
// destroyed and the image gets no handle.
TEST(FrontEndTest, HandlesNoPictureTakesStayWithTheCaller) {
  bool destroyed = false;
  std::unique_ptr<gdi::GdiObject> brush = std::make_unique<Brush>(destroyed);
  const gdi::GdiObject* given = brush.get();
  std::unique_ptr<gdi::GdiObject> region = gdi::CreateRectRgn(0, 0, 4, 4);
  const gdi::GdiObject* givenRegion = region.get();
  cBitmap32 image;
  EXPECT_FALSE(image.LoadPicture_ByHandle(brush));
  EXPECT_FALSE(image.LoadPicture_ByHandle(region));
  EXPECT_EQ(brush.get(), given);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(region.get(), givenRegion);
  EXPECT_EQ(image.Handle(), nullptr);
}

TEST(FrontEndTest, RefusedPictureLeavesNoEarlierImage) {
  cBitmap32 image;
  ASSERT_TRUE(image.LoadPicture_Stream(Gif(64)));
  // Refusing an empty picture still drops the GIF loaded before it.
  EXPECT_FALSE(image.LoadPicture_StdPicture(ole::Picture::Empty().get()));
  EXPECT_EQ(image.Handle(), nullptr);
  // A null picture is refused.
  EXPECT_FALSE(image.LoadPicture_StdPicture(nullptr));
}

TEST(FrontEndTest, ResourcesCompiledIntoTheProgram) {
  const res::Module module("/imaging_tests");
  cBitmap32 image;
  // Names and types are matched without regard to case, and "#42" finds the resource with number
  // 42.
  EXPECT_TRUE(image.LoadPicture_Resource(std::string("LOGO"), std::string("IMAGES"), &module));
  EXPECT_EQ(image.ImageType(), ImageTypeGif);
  EXPECT_TRUE(image.LoadPicture_Resource(std::string("logo"), std::string("images"), &module));
  EXPECT_TRUE(image.LoadPicture_Resource(42, std::string("PNG"), &module));
  EXPECT_EQ(image.ImageType(), ImageTypePng);
  EXPECT_TRUE(image.LoadPicture_Resource(std::string("#42"), std::string("png"), &module));
  // With a numeric type, 0 asks for a bitmap, 1 for an icon and 2 for a cursor.
  EXPECT_TRUE(image.LoadPicture_Resource(7, 0, &module));  // picture kind 0: a bitmap
  EXPECT_EQ(image.ImageType(), ImageTypeBitmap);
  EXPECT_EQ(image.Width(), 127);
  // A failed load leaves no image, even though bitmap 7 loaded just before.
  EXPECT_FALSE(image.LoadPicture_Resource(8, 0, &module));
  EXPECT_EQ(image.Handle(), nullptr);
  EXPECT_TRUE(image.LoadPicture_Resource(3, 1, &module));  // picture kind 1: an icon
  EXPECT_EQ(image.ImageType(), ImageTypeIcon);
  EXPECT_EQ(image.Width(), 32);
  EXPECT_FALSE(image.LoadPicture_Resource(3, 2, &module));  // no cursor of that number
  EXPECT_FALSE(image.LoadPicture_Resource(std::string("LOGO"), std::string("IMAGES")));  // not in the program's module
  EXPECT_FALSE(image.LoadPicture_Resource(std::string("LOGO"), std::string("IMAGES"), &module, 0, 0, 0, 20));
}

}  // namespace
}  // namespace wl::imaging
