// JPEG decoding through libjpeg-turbo into a picture bitmap.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <jpeglib.h>

#include "platform/picture/jpeg_picture.h"

namespace wl::gdi {
namespace {

// A flat picture of one sample (grey, RGB, or CMYK with cmyk) encoded with
// the given options: progressive scans, restart markers every few MCUs, CMYK
// with or without the Adobe marker.
struct EncodeOptions {
  bool progressive = false;
  unsigned restartInterval = 0;
  bool cmyk = false;
  bool adobeMarker = true;
  int quality = 95;
};

// The sample's length is the component count: one byte for grey, three for RGB, four with cmyk
// set. Every pixel gets the same sample, so any decoded pixel can be checked against it. The
// encoder writes into a buffer that jpeg_mem_dest allocates, and the function returns a copy of
// it.
std::vector<std::uint8_t> EncodeWith(int width, int height, const std::vector<std::uint8_t>& sample,
                                     const EncodeOptions& options) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Because buffer starts as null, jpeg_mem_dest allocates it and reports its length in size when
  // compression finishes. That is why the buffer is released with std::free after the copy.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = static_cast<int>(sample.size());
  // With cmyk set, CMYK is chosen whatever the sample's length. Otherwise a one-byte sample is
  // grey and any other length is RGB. The colour space must be set before jpeg_set_defaults, which
  // bases its choices on it.
  info.in_color_space = options.cmyk ? JCS_CMYK : sample.size() == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults resets the restart interval and, for CMYK input, turns the Adobe marker on.
  // The options are therefore applied after this call, or it would undo them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, options.quality, TRUE);
  if (options.progressive) jpeg_simple_progression(&info);
  info.restart_interval = options.restartInterval;
  if (options.cmyk) info.write_Adobe_marker = options.adobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row;
  // One row of width copies of the sample is built once and written for every scanline.
  for (int x = 0; x < width; ++x) row.insert(row.end(), sample.begin(), sample.end());
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Encodes width x height pixels of (r, g, b) or grey into a JPEG in memory.
std::vector<std::uint8_t> Encode(int width, int height, int components, std::uint8_t r, std::uint8_t g,
                                 std::uint8_t b) {
  // For a grey picture only r is used; g and b are ignored.
  const std::vector<std::uint8_t> sample =
      components == 1 ? std::vector<std::uint8_t>{r} : std::vector<std::uint8_t>{r, g, b};
  return EncodeWith(width, height, sample, EncodeOptions{.quality = 100});
}

// The pixel is read as 0xAARRGGBB. Each colour channel may be off by up to 3 from the wanted value
// because of lossy coding, but alpha must be exactly zero.
void ExpectNear(std::uint32_t pixel, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), r, 3);
  EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), g, 3);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), b, 3);
  EXPECT_EQ(pixel >> 24, 0u);  // a picture's bitmap carries no alpha
}

// At 37 x 21 neither side is a multiple of the block size, so the corner at (36, 20) lies in a
// partial block at the right and bottom edges.
TEST(JpegPictureTest, DecodesColourAndGreyIntoABottomUp32BitSection) {
  const auto colour = DecodeJpeg(Encode(37, 21, 3, 200, 40, 90));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->Width(), 37);
  EXPECT_EQ(colour->Height(), 21);
  EXPECT_EQ(colour->BitsPerPixel(), 32);
  EXPECT_FALSE(colour->TopDown());
  EXPECT_TRUE(colour->IsDibSection());
  ExpectNear(colour->Pixel(0, 0), 200, 40, 90);
  ExpectNear(colour->Pixel(36, 20), 200, 40, 90);

  const auto grey = DecodeJpeg(Encode(8, 8, 1, 77, 0, 0));
  ASSERT_NE(grey, nullptr);
  ExpectNear(grey->Pixel(3, 3), 77, 77, 77);
}

TEST(JpegPictureTest, KeepsRowOrderTopToBottom) {
  // Top half white, bottom half black, in one picture.
  std::vector<std::uint8_t> bytes;
  {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 16;
    info.image_height = 32;
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(16);
    while (info.next_scanline < info.image_height) {
      // next_scanline counts rows from the first one written, so rows 0 to 15 are white and rows
      // 16 to 31 are black.
      std::fill(row.begin(), row.end(), info.next_scanline < 16 ? 255 : 0);
      JSAMPROW rows[1] = {row.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bytes.assign(buffer, buffer + size);
    std::free(buffer);
  }
  const auto picture = DecodeJpeg(bytes);
  ASSERT_NE(picture, nullptr);
  // Rows 2 and 29 lie well away from the edge at row 16, where blocks may blur. A decode with its
  // rows flipped would swap the two colours.
  ExpectNear(picture->Pixel(5, 2), 255, 255, 255);
  ExpectNear(picture->Pixel(5, 29), 0, 0, 0);
}

TEST(JpegPictureTest, RefusesWhatIsNoJpegWithoutCrashing) {
  const std::vector<std::uint8_t> empty;
  EXPECT_EQ(DecodeJpeg(empty), nullptr);
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  EXPECT_EQ(DecodeJpeg(png), nullptr);
  // A start-of-image marker followed at once by end-of-image, with no frame between them.
  const std::vector<std::uint8_t> markerOnly = {0xFF, 0xD8, 0xFF, 0xD9};
  EXPECT_EQ(DecodeJpeg(markerOnly), nullptr);

  // Every truncation of a real picture either decodes at its full size or
  // fails; none reads outside the data (the sanitizer build checks).
  const auto whole = Encode(24, 24, 3, 10, 120, 240);
  // Lengths 0, 7, 14 and so on, always short of the whole file. A truncated picture that still
  // decodes must keep its full 24 x 24 size.
  for (std::size_t length = 0; length < whole.size(); length += 7) {
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const auto picture = DecodeJpeg(part);
    if (picture) {
      EXPECT_EQ(picture->Width(), 24);
      EXPECT_EQ(picture->Height(), 24);
    }
  }
}

TEST(JpegPictureTest, RefusesPicturesTooLargeToHold) {
  auto bytes = Encode(8, 8, 1, 0, 0, 0);
  // Patch the frame header (SOF0: FF C0, length, precision, height, width).
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      // Height sits at i + 5 and i + 6, width at i + 7 and i + 8, both big-endian. Both become
      // 0xFFF0, which is 65520. A 65520 x 65520 picture at 4 bytes per pixel needs about 17 GB, so
      // decoding must refuse it rather than try.
      bytes[i + 5] = bytes[i + 7] = 0xFF;
      bytes[i + 6] = bytes[i + 8] = 0xF0;
      break;
    }
  }
  EXPECT_EQ(DecodeJpeg(bytes), nullptr);
}

TEST(JpegPictureTest, ReducesByThePowerOfTwoThatStillCoversTheWantedSize) {
  const auto bytes = Encode(160, 120, 3, 30, 60, 90);
  struct Case {
    std::int32_t minWidth, minHeight, width, height;
  };
  // The picture is reduced to 1/2, 1/4 or 1/8 of 160 x 120. For example, {79, 31}: the quarter is
  // 40 x 30, whose 30 rows fall short of 31, so the half (80 x 60) is used. {161, 0}: no reduction
  // is wide enough, so the full size is kept. {0, 16}: the eighth is 15 rows, too short, so the
  // quarter (40 x 30) is used. A zero on one side puts no limit on that side, while {0, 0} keeps
  // the full size.
  const Case cases[] = {
      {0, 0, 160, 120},   {161, 0, 160, 120}, {80, 60, 80, 60}, {81, 10, 160, 120},
      {79, 31, 80, 60},   {40, 30, 40, 30},   {1, 1, 20, 15},   {20, 0, 20, 15},  {0, 16, 40, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minWidth << " x " << c.minHeight);
    const auto picture = DecodeJpeg(bytes, c.minWidth, c.minHeight);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), c.width);
    EXPECT_EQ(picture->Height(), c.height);
    ExpectNear(picture->Pixel(c.width / 2, c.height / 2), 30, 60, 90);
  }
}

TEST(JpegPictureTest, DecodesProgressiveAndRestartMarkedPictures) {
  const std::vector<std::uint8_t> colour{20, 140, 230};
  // In field order these are: progressive with no restarts, baseline with a restart marker every 2
  // MCUs, and progressive with a restart every MCU.
  for (const EncodeOptions& options : {EncodeOptions{true, 0}, EncodeOptions{false, 2}, EncodeOptions{true, 1}}) {
    SCOPED_TRACE(testing::Message() << "progressive " << options.progressive << " restart " << options.restartInterval);
    const auto picture = DecodeJpeg(EncodeWith(45, 33, colour, options));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 45);
    EXPECT_EQ(picture->Height(), 33);
    ExpectNear(picture->Pixel(0, 0), 20, 140, 230);
    ExpectNear(picture->Pixel(44, 32), 20, 140, 230);
  }
}

TEST(JpegPictureTest, ConvertsCmykBothWaysOfStoringIt) {
  // With the Adobe marker the samples are inverted (255 = no ink): 255, 0,
  // 255, 255 is full magenta ink. Without it they are ink amounts.
  struct Case {
    std::vector<std::uint8_t> cmyk;
    bool adobe;
    std::uint8_t r, g, b;
  };
  const Case cases[] = {
      {{255, 0, 255, 255}, true, 255, 0, 255},
      {{0, 255, 0, 0}, false, 255, 0, 255},
      {{255, 255, 255, 128}, true, 128, 128, 128},
      {{0, 0, 0, 255}, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The fields are progressive off, no restart interval, cmyk on and the case's Adobe marker;
    // quality stays at 95.
    const auto picture = DecodeJpeg(EncodeWith(16, 16, c.cmyk, {false, 0, true, c.adobe}));
    ASSERT_NE(picture, nullptr);
    ExpectNear(picture->Pixel(8, 8), c.r, c.g, c.b);
  }
}

TEST(JpegPictureTest, DecodesTheWindowBackground) {
  std::ifstream file(WIRELARK_ASSETS_DIR "/background.jpg", std::ios::binary);
  ASSERT_TRUE(file);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto picture = DecodeJpeg(bytes);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), 1600);
  EXPECT_EQ(picture->Height(), 1200);
}

std::vector<std::uint8_t> ReadBackground() {
  std::ifstream file(WIRELARK_ASSETS_DIR "/background.jpg", std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A top-down 0xFFRRGGBB image with rows padded to a stride of its own.
struct OpaqueImage {
  std::int32_t width = 0, height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> bytes;
  // The decoder calls the returned callback once it knows the output size. The callback pads each
  // row with 12 bytes, so a width of 37 gives a stride of 160, and fills everything with 0x5A so
  // untouched bytes can be seen. The lambda captures this, so the OpaqueImage must outlive the
  // decode.
  JpegRowsFor Target() {
    return [this](std::int32_t w, std::int32_t h) {
      width = w;
      height = h;
      stride = std::size_t(w) * 4 + 12;
      bytes.assign(stride * std::size_t(h), 0x5A);
      return JpegRows{bytes.data(), stride};
    };
  }
  std::uint32_t Pixel(std::int32_t x, std::int32_t y) const {
    std::uint32_t word;
    std::memcpy(&word, &bytes[std::size_t(y) * stride + std::size_t(x) * 4], 4);
    return word;
  }
};

// Straight into the caller's memory: the picture bitmap's size and colours
// exactly, rows top-down, every fourth byte 255, the row padding untouched.
TEST(JpegPictureTest, OpaqueDecodingGivesThePictureBitmapsPixels) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::int32_t minWidth, minHeight;
  };
  // The 160 x 120 case asks for at least 79 x 31, which the reduction rule meets at 80 x 60. The
  // background case at 631 x 445 likewise exercises a reduced size.
  const Case cases[] = {
      {ReadBackground(), 631, 445}, {ReadBackground(), 0, 0}, {Encode(37, 21, 3, 200, 40, 90), 0, 0},
      {Encode(8, 8, 1, 77, 0, 0), 0, 0}, {Encode(160, 120, 3, 30, 60, 90), 79, 31},
  };
  for (const Case& c : cases) {
    const auto picture = DecodeJpeg(c.bytes, c.minWidth, c.minHeight);
    ASSERT_NE(picture, nullptr);
    OpaqueImage image;
    ASSERT_TRUE(DecodeJpegOpaque(c.bytes, c.minWidth, c.minHeight, image.Target()));
    ASSERT_EQ(image.width, picture->Width());
    ASSERT_EQ(image.height, picture->Height());
    for (std::int32_t y = 0; y < image.height; ++y) {
      for (std::int32_t x = 0; x < image.width; ++x) {
        // Opaque output must match the picture bitmap exactly, apart from its alpha byte being
        // forced to 255.
        ASSERT_EQ(image.Pixel(x, y), picture->Pixel(x, y) | 0xFF000000u) << x << ", " << y;
      }
      // The bytes from width * 4 up to the stride must still hold 0x5A, so nothing was written
      // past a row's pixels.
      for (std::size_t pad = std::size_t(image.width) * 4; pad < image.stride; ++pad) {
        ASSERT_EQ(image.bytes[std::size_t(y) * image.stride + pad], 0x5A);
      }
    }
  }
}

TEST(JpegPictureTest, OpaqueDecodingFailsWhereThePictureDoes) {
  const auto whole = Encode(24, 24, 3, 10, 120, 240);
  for (std::size_t length = 0; length < whole.size(); length += 7) {
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    OpaqueImage image;
    // For every truncation, opaque decoding must succeed exactly when DecodeJpeg succeeds.
    EXPECT_EQ(DecodeJpegOpaque(part, 0, 0, image.Target()), DecodeJpeg(part) != nullptr) << length;
  }
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
  OpaqueImage image;
  EXPECT_FALSE(DecodeJpegOpaque(png, 0, 0, image.Target()));
  // A target that cannot be had ends the decoding.
  EXPECT_FALSE(DecodeJpegOpaque(whole, 0, 0, [](std::int32_t, std::int32_t) { return JpegRows{}; }));
}

}  // namespace
}  // namespace wl::gdi
