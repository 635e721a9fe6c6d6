// The picture object: loading from a stream, creation from handles, its size
// in HIMETRIC units and drawing bitmaps and icons into a device context.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/memory/memory_stream.h"
#include "platform/picture/picture.h"
#include "support/bmp_builder.h"

namespace wl::ole {
namespace {

// A 32-bit top-down target filled with one word, in its own memory context.
struct Target {
  // A memory context made with no reference context; drawing through it reaches bitmap only once
  // the constructor selects that bitmap.
  std::unique_ptr<gdi::DeviceContext> dc = gdi::CreateCompatibleDC(nullptr);
  std::unique_ptr<gdi::Bitmap> bitmap;
  // Every pixel starts as fill, so a pixel that a render leaves alone can be told apart from one
  // it painted, provided fill differs from every colour the picture paints.
  Target(std::int32_t w, std::int32_t h, std::uint32_t fill) : bitmap(gdi::Bitmap::Create(w, h, 32, true, true)) {
    bitmap->Fill(fill);
    // Tests draw through dc and read the result straight from bitmap with Pixel or Bits.
    dc->SelectBitmap(bitmap.get());
  }
};

// A 24-bit row of 3 pixels is 9 bytes of colour padded to 12, so the two rows need the 24 bytes of
// pixelData, stored bottom row first.
std::vector<std::uint8_t> SmallBmp() {
  test::BmpSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.bitCount = 24;
  // Bottom row: red, green, blue; top row: white, black, grey.
  spec.pixelData = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};
  return test::BuildBmp(spec);
}

// The bytes are copied into a moveable global block, which is unlocked before being moved into the
// stream that then owns it.
std::unique_ptr<mem::Stream> StreamOf(const std::vector<std::uint8_t>& bytes) {
  auto block = mem::GlobalAlloc(mem::kGmemMoveable, bytes.size());
  std::copy(bytes.begin(), bytes.end(), mem::GlobalLock(block.get()));
  mem::GlobalUnlock(block.get());
  return mem::CreateStreamOnHGlobal(std::move(block));
}

// Names the whole picture in HIMETRIC as its source, starting at its bottom edge (y = Height) with
// a negative height; LoadsABmp... expects this to draw the picture the right way up.
bool RenderWhole(const Picture& picture, gdi::DeviceContext* dc, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h) {
  return picture.Render(dc, x, y, w, h, 0, picture.Height(), picture.Width(), -picture.Height(), nullptr);
}

// One inch is 2540 HIMETRIC and 96 pixels, so n pixels give n * 2540 / 96 rounded to nearest: 32
// gives 846.67, so 847; 1 gives 26.46, so 26.
TEST(PictureTest, HimetricSizeAt96DotsPerInch) {
  EXPECT_EQ(PixelsToHimetric(96), 2540);
  EXPECT_EQ(PixelsToHimetric(32), 847);
  EXPECT_EQ(PixelsToHimetric(1), 26);
  EXPECT_EQ(PixelsToHimetric(0), 0);
}

TEST(PictureTest, LoadsABmpFromAMemoryStreamAndDrawsItUpright) {
  const auto stream = StreamOf(SmallBmp());
  // A size of 0 still loads the whole file here; StreamSizeLimitsWhatIsRead shows that a nonzero
  // size caps what is read.
  const auto picture = OleLoadPicture(stream.get(), 0, false);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Type(), PictureType::Bitmap);
  EXPECT_EQ(picture->Width(), PixelsToHimetric(3));
  EXPECT_EQ(picture->Height(), PixelsToHimetric(2));
  gdi::BitmapDescription description;
  // The handle is a bitmap of the file's 3 x 2 pixels, while Width and Height report HIMETRIC.
  ASSERT_EQ(gdi::GetObjectA(picture->Handle(), description), 24);
  EXPECT_EQ(description.bmWidth, 3);
  EXPECT_EQ(description.bmHeight, 2);

  // A 5 x 4 target with the 3 x 2 picture drawn at (1, 1) leaves a one-pixel frame of fill around
  // it, which catches any spill past the destination rectangle.
  Target target(5, 4, 0xAB123456);
  ASSERT_TRUE(RenderWhole(*picture, target.dc.get(), 1, 1, 3, 2));
  // The top row of the file (white, black, grey) lands at y = 1 and the bottom row (red, green,
  // blue) at y = 2, which shows the flipped source rectangle draws upright.
  const std::vector<std::uint32_t> expected{
      0xAB123456, 0xAB123456, 0xAB123456, 0xAB123456, 0xAB123456,  //
      0xAB123456, 0x00FFFFFF, 0x00000000, 0x00808080, 0xAB123456,  //
      0xAB123456, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xAB123456,  //
      0xAB123456, 0xAB123456, 0xAB123456, 0xAB123456, 0xAB123456,
  };
  std::vector<std::uint32_t> got;
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) got.push_back(target.bitmap->Pixel(x, y));
  }
  EXPECT_EQ(got, expected) << "painted pixels get a 0 fourth byte, the others keep theirs";
}

TEST(PictureTest, StretchedRenderEqualsTheDrawingLayersStretch) {
  const auto picture = LoadPictureFromBytes(SmallBmp());
  ASSERT_NE(picture, nullptr);
  Target viaPicture(7, 5, 0);
  // Stretching 3 x 2 to 7 x 5 gives uneven scale factors, so the way rows and columns are picked
  // must match the drawing layer's own choice.
  ASSERT_TRUE(RenderWhole(*picture, viaPicture.dc.get(), 0, 0, 7, 5));

  Target direct(7, 5, 0);
  auto source = gdi::CreateCompatibleDC(nullptr);
  gdi::Bitmap* stock = source->SelectBitmap(static_cast<gdi::Bitmap*>(picture->Handle()));
  // Colour-on-colour stretching with a plain copy is the reference; Render must give the same
  // bytes across the whole target.
  gdi::SetStretchBltMode(direct.dc.get(), gdi::StretchMode::ColorOnColor);
  ASSERT_TRUE(gdi::StretchBlt(direct.dc.get(), 0, 0, 7, 5, source.get(), 0, 0, 3, 2, gdi::RasterOp::SrcCopy));
  // Putting the stock bitmap back removes the picture's bitmap from source before source is
  // destroyed.
  source->SelectBitmap(stock);
  EXPECT_TRUE(std::equal(viaPicture.bitmap->Bits().begin(), viaPicture.bitmap->Bits().end(),
                         direct.bitmap->Bits().begin()));
}

TEST(PictureTest, StreamSizeLimitsWhatIsRead) {
  const auto bytes = SmallBmp();
  const auto stream = StreamOf(bytes);
  EXPECT_EQ(OleLoadPicture(stream.get(), static_cast<std::int32_t>(bytes.size()) - 1, false), nullptr);
  EXPECT_EQ(stream->Position(), 0u);
  EXPECT_NE(OleLoadPicture(stream.get(), static_cast<std::int32_t>(bytes.size()), false), nullptr);
  // An exact size consumes the whole file and leaves the stream at its end.
  EXPECT_EQ(stream->Position(), bytes.size());
  EXPECT_EQ(OleLoadPicture(nullptr, 0, false), nullptr);
  const std::vector<std::uint8_t> noise(100, 0x5A);
  // 100 bytes of one repeated value are no known picture format, so loading fails rather than
  // making an empty picture.
  EXPECT_EQ(LoadPictureFromBytes(noise), nullptr);
}

TEST(PictureTest, CreatedFromHandlesWithAndWithoutOwnership) {
  const auto empty = Picture::Empty();
  EXPECT_EQ(empty->Type(), PictureType::None);
  EXPECT_EQ(empty->Width(), 0);
  Target target(2, 2, 0);
  // An empty picture has nothing to draw, so Render reports failure.
  EXPECT_FALSE(RenderWhole(*empty, target.dc.get(), 0, 0, 2, 2));

  std::unique_ptr<gdi::GdiObject> handle = gdi::Bitmap::Create(4, 2, 32, false, true);
  gdi::GdiObject* raw = handle.get();
  // The overload that takes the unique_ptr by reference releases it only on success; a type that
  // does not match the handle fails and leaves it with the caller.
  EXPECT_EQ(OleCreatePictureIndirect(PictureType::Icon, handle), nullptr) << "a bitmap is no icon";
  ASSERT_EQ(handle.get(), raw) << "a refused handle stays with the caller";
  {
    // The raw pointer overload borrows: the picture shows the same handle but does not free it
    // when it is destroyed at the end of this block.
    const auto borrowing = OleCreatePictureIndirect(PictureType::Bitmap, raw);
    ASSERT_NE(borrowing, nullptr);
    EXPECT_EQ(borrowing->Handle(), raw);
  }
  EXPECT_EQ(handle.get(), raw) << "a borrowing picture leaves the handle alone";
  const auto owning = OleCreatePictureIndirect(PictureType::Bitmap, handle);
  ASSERT_NE(owning, nullptr);
  EXPECT_EQ(handle, nullptr) << "the owning picture took it over";
  EXPECT_EQ(owning->Handle(), raw);
  EXPECT_EQ(owning->Width(), PixelsToHimetric(4));
  // handle is null by now, and a None picture needs no handle, so this still succeeds.
  EXPECT_EQ(OleCreatePictureIndirect(PictureType::None, handle)->Type(), PictureType::None);
  std::unique_ptr<gdi::GdiObject> none;
  // A Bitmap picture with a null handle is refused.
  EXPECT_EQ(OleCreatePictureIndirect(PictureType::Bitmap, none), nullptr);
}

// A 2 x 2 icon: colour red, green / blue, white (top row first); the AND mask
// keeps the screen under the top-right pixel.
std::unique_ptr<gdi::Icon> SmallIcon() {
  gdi::IconInfo info;
  info.fIcon = true;
  info.hbmColor = gdi::Bitmap::Create(2, 2, 32, true, false);
  info.hbmColor->SetPixelWord(0, 0, 0x00FF0000);
  info.hbmColor->SetPixelWord(1, 0, 0x00000000);
  info.hbmColor->SetPixelWord(0, 1, 0x000000FF);
  info.hbmColor->SetPixelWord(1, 1, 0x00FFFFFF);
  info.hbmMask = gdi::Bitmap::Create(2, 2, 1, true, true);
  // Mask row 0's second bit is set, so the AND mask keeps the screen at (1, 0); that pixel's
  // colour is black, so the XOR adds nothing.
  info.hbmMask->Row(0)[0] = 0b01000000;
  return gdi::CreateIconIndirect(info);
}

TEST(PictureTest, IconPicturesPaintThroughTheirMask) {
  std::unique_ptr<gdi::GdiObject> icon = SmallIcon();
  const auto picture = OleCreatePictureIndirect(PictureType::Icon, icon);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Type(), PictureType::Icon);
  EXPECT_EQ(picture->Width(), PixelsToHimetric(2));
  gdi::IconInfo info;
  ASSERT_TRUE(gdi::GetIconInfo(picture->Handle(), info));

  Target target(2, 2, 0x77445566);
  ASSERT_TRUE(RenderWhole(*picture, target.dc.get(), 0, 0, 2, 2));
  EXPECT_EQ(target.bitmap->Pixel(0, 0), 0x00FF0000u);
  // The mask cleared every other pixel, so those show their colour with a 0 fourth byte.
  EXPECT_EQ(target.bitmap->Pixel(1, 0), 0x77445566u) << "masked and black: untouched";
  EXPECT_EQ(target.bitmap->Pixel(0, 1), 0x000000FFu);
  EXPECT_EQ(target.bitmap->Pixel(1, 1), 0x00FFFFFFu);

  Target stretched(4, 4, 0x11000000);
  // Stretched to 4 x 4, each icon pixel covers a 2 x 2 block, so (3, 3) is the white pixel and (3,
  // 0) is the masked top-right one.
  ASSERT_TRUE(RenderWhole(*picture, stretched.dc.get(), 0, 0, 4, 4));
  EXPECT_EQ(stretched.bitmap->Pixel(3, 3), 0x00FFFFFFu);
  EXPECT_EQ(stretched.bitmap->Pixel(3, 0), 0x11000000u);
}

TEST(PictureTest, MonochromeIconsPaintTheirXorHalf) {
  // Mask of 1 x 4 for a 1 x 2 icon: AND half 0, 1; XOR half 1, 0 (top row first).
  gdi::IconInfo info;
  // A mask-only icon is twice as tall as its picture: rows 0 to 1 are the AND half and rows 2 to 3
  // the XOR half, so Height below is 2 pixels.
  info.hbmMask = gdi::Bitmap::Create(1, 4, 1, true, true);
  info.hbmMask->Row(1)[0] = 0x80;
  info.hbmMask->Row(2)[0] = 0x80;
  std::unique_ptr<gdi::GdiObject> icon = gdi::CreateIconIndirect(info);
  const auto picture = OleCreatePictureIndirect(PictureType::Icon, icon);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Height(), PixelsToHimetric(2));
  Target target(1, 2, 0x99123456);
  ASSERT_TRUE(RenderWhole(*picture, target.dc.get(), 0, 0, 1, 2));
  EXPECT_EQ(target.bitmap->Pixel(0, 0), 0x00FFFFFFu) << "AND 0, XOR 1: white";
  EXPECT_EQ(target.bitmap->Pixel(0, 1), 0x99123456u) << "AND 1, XOR 0: the screen stays";
}

// An ICO (type 1) or CUR (type 2) file with one entry of 4 bits per pixel.
std::vector<std::uint8_t> IcoFile(std::uint16_t type, std::uint8_t size) {
  // The 40-byte header gives width size and height size * 2, because an ICO image holds its colour
  // rows and its mask rows; it has 1 plane and 4 bits per pixel.
  std::vector<std::uint8_t> image(40, 0);
  test::PutU32(image, 0, 40);
  test::PutU32(image, 4, size);
  test::PutU32(image, 8, size * 2u);
  test::PutU16(image, 12, 1);
  test::PutU16(image, 14, 4);
  test::PutU32(image, 32, 2);  // two colours in the table
  const std::vector<std::uint8_t> palette{0, 0, 0, 0, 0, 0, 255, 0};  // black, red
  image.insert(image.end(), palette.begin(), palette.end());
  // 16 pixels at 4 bits make 8 bytes per row; the pixels begin at byte 48, after the header and
  // two 4-byte palette entries.
  image.insert(image.end(), 8u * size, 0);
  // 0x11 puts palette index 1 in both nibbles, so pixels 0 and 1 of each row are red and the rest
  // are index 0, black.
  for (std::size_t row = 0; row < size; ++row) image[48 + row * 8] = 0x11;  // first two pixels red
  // A 1-bit mask row of 16 pixels is 2 bytes padded to 4; all zero means every pixel is drawn.
  image.insert(image.end(), 4u * size, 0);                                  // AND mask: all opaque
  // A 6-byte file header (type, count) and one 16-byte entry come before the image, so the image
  // starts at byte 22, which is written at offset 18.
  std::vector<std::uint8_t> file(22 + image.size(), 0);
  test::PutU16(file, 2, type);
  test::PutU16(file, 4, 1);
  file[6] = size;
  file[7] = size;
  test::PutU16(file, 10, 1);  // planes, or a cursor's hot spot
  test::PutU16(file, 12, 4);  // bit count, or the hot spot's y
  test::PutU32(file, 14, static_cast<std::uint32_t>(image.size()));
  test::PutU32(file, 18, 22);
  std::copy(image.begin(), image.end(), file.begin() + 22);
  return file;
}

TEST(PictureTest, IconAndCursorFilesLoadAsIconPictures) {
  // Type 1 is an icon file and type 2 a cursor file; both must load as Icon pictures, and fIcon
  // tells them apart.
  for (std::uint16_t type : {1, 2}) {
    const auto picture = LoadPictureFromBytes(IcoFile(type, 16));
    ASSERT_NE(picture, nullptr) << type;
    EXPECT_EQ(picture->Type(), PictureType::Icon);
    EXPECT_EQ(picture->Width(), PixelsToHimetric(16));
    gdi::IconInfo info;
    ASSERT_TRUE(gdi::GetIconInfo(picture->Handle(), info));
    EXPECT_EQ(info.fIcon, type == 1);
    Target target(16, 16, 0);
    ASSERT_TRUE(RenderWhole(*picture, target.dc.get(), 0, 0, 16, 16));
    EXPECT_EQ(target.bitmap->Pixel(0, 0), 0x00FF0000u);
    // (5, 5) is past the first two columns, so it takes palette entry 0, black.
    EXPECT_EQ(target.bitmap->Pixel(5, 5), 0x00000000u);
  }
  auto damaged = IcoFile(1, 16);
  test::PutU32(damaged, 18, 0xFFFFFF00);  // image offset past the end
  EXPECT_EQ(LoadPictureFromBytes(damaged), nullptr);
  damaged = IcoFile(1, 16);
  // Cutting 10 bytes off the end leaves the mask short of its 16 rows of 4 bytes, so the load
  // fails.
  damaged.resize(damaged.size() - 10);  // mask cut short
  EXPECT_EQ(LoadPictureFromBytes(damaged), nullptr);
}

}  // namespace
}  // namespace wl::ole
