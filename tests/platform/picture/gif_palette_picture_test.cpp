// GIF decoding into a palette bitmap of the first image's colour indexes.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gif_lib.h>

#include "platform/picture/gif_palette_picture.h"

namespace wl::gdi {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& name) {
  // If the file won't open, the stream yields nothing and the vector is empty.
  std::ifstream in(std::string(WIRELARK_PICTURE_DATA_DIR) + "/gif/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One image of a GIF written for a test: its table, its rows of indexes.
struct FrameSpec {
  int width = 0;
  int height = 0;
  std::vector<Rgb> localTable;  // empty: none
  bool interlaced = false;
  std::vector<std::uint8_t> indexes;  // rows top first
  int transparentIndex = -1;
};

// giflib's output callback: appends each block to the vector passed as UserData to EGifOpen and
// reports all bytes written.
int WriteToVector(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

ColorMapObject* MakeMap(const std::vector<Rgb>& table) {
  std::vector<GifColorType> colours;
  for (const Rgb& c : table) colours.push_back(GifColorType{c.r, c.g, c.b});
  return GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
}

// GIF's four interlace passes: every 8th row from 0, every 8th from 4, every 4th from 2, then odd
// rows; height 9 gives 0,8,4,2,6,1,3,5,7.
std::vector<int> InterlacedRows(int height) {
  std::vector<int> rows;
  const int start[] = {0, 4, 2, 1};
  const int step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  }
  return rows;
}

// Encodes a GIF through the library's own encoder.
std::vector<std::uint8_t> EncodeGif(int screenWidth, int screenHeight, const std::vector<Rgb>& globalTable,
                                    const std::vector<FrameSpec>& frames) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  // true asks for GIF89, which the graphic control extensions need.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = globalTable.empty() ? nullptr : MakeMap(globalTable);
  EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global);
  for (const FrameSpec& frame : frames) {
    if (frame.transparentIndex >= 0) {
      // Flag 1 marks a transparent index; the delay is 0.
      const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(frame.transparentIndex)};
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    }
    ColorMapObject* local = frame.localTable.empty() ? nullptr : MakeMap(frame.localTable);
    EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, frame.interlaced, local);
    std::vector<int> rows;
    if (frame.interlaced) {
      rows = InterlacedRows(frame.height);
    } else {
      for (int y = 0; y < frame.height; ++y) rows.push_back(y);
    }
    // Lines are written in stored order, so an interlaced frame is written pass by pass.
    for (const int y : rows) {
      std::vector<GifPixelType> line(frame.indexes.begin() + y * frame.width,
                                     frame.indexes.begin() + (y + 1) * frame.width);
      EGifPutLine(gif, line.data(), frame.width);
    }
    GifFreeMapObject(local);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  return out;
}

// Greys(4, 10) gives levels 10..13, so palette entry 3 is 13.
std::vector<Rgb> Greys(int count, int offset) {
  std::vector<Rgb> table;
  for (int i = 0; i < count; ++i) {
    const auto v = static_cast<std::uint8_t>(offset + i);
    table.push_back({v, v, v});
  }
  return table;
}

// With 4 colours, x = 1, y = 0 gives 7 % 4 = 3.
std::vector<std::uint8_t> Pattern(int width, int height, int colours) {
  std::vector<std::uint8_t> indexes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) indexes.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % colours));
  }
  return indexes;
}

// Row(y) is in image coordinates, whatever the order in memory.
std::uint8_t IndexAt(const Bitmap& bitmap, int x, int y) { return bitmap.Row(y)[static_cast<std::size_t>(x)]; }

void ExpectIndexes(const Bitmap& bitmap, int width, int height, const std::vector<std::uint8_t>& indexes) {
  ASSERT_EQ(bitmap.Width(), width);
  ASSERT_EQ(bitmap.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(IndexAt(bitmap, x, y), indexes[static_cast<std::size_t>(y * width + x)]) << x << "," << y;
    }
  }
}

Rgb PaletteColour(const Bitmap& bitmap, int x, int y) {
  // at() throws on an index past the palette, turning it into a test failure.
  const RgbQuad q = bitmap.Palette().at(IndexAt(bitmap, x, y));
  return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

TEST(GifPalettePicture, BitmapIsBottomUpEightBitSectionWithTheTableAsPalette) {
  const auto indexes = Pattern(5, 3, 4);
  const auto bytes = EncodeGif(5, 3, Greys(4, 10), {{5, 3, {}, false, indexes}});
  const auto bitmap = DecodeGifToPalette(bytes);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->BitsPerPixel(), 8);
  EXPECT_FALSE(bitmap->TopDown());
  EXPECT_TRUE(bitmap->IsDibSection());
  ASSERT_EQ(bitmap->Palette().size(), 4u);
  EXPECT_EQ(bitmap->Palette()[3], (RgbQuad{13, 13, 13, 0}));
  ExpectIndexes(*bitmap, 5, 3, indexes);
  // Bottom-up: the first bytes in memory are the image's last row.
  EXPECT_EQ(bitmap->Bits()[0], indexes[2 * 5]);
}

TEST(GifPalettePicture, InterlacedRowsComeOutInImageOrder) {
  // Heights from a single row up to partial passes of every interlace step.
  for (const int height : {1, 2, 3, 5, 8, 9, 17}) {
    const auto indexes = Pattern(6, height, 16);
    const auto bytes = EncodeGif(6, height, Greys(16, 0), {{6, height, {}, true, indexes}});
    const auto bitmap = DecodeGifToPalette(bytes);
    ASSERT_NE(bitmap, nullptr) << height;
    ExpectIndexes(*bitmap, 6, height, indexes);
  }
}

TEST(GifPalettePicture, LocalTableWinsOverTheGlobalOne) {
  const auto indexes = Pattern(4, 4, 8);
  const std::vector<Rgb> local = Greys(8, 100);
  // The two-colour global table would not cover indexes up to 7, so only the local table can give
  // these colours.
  const auto bytes = EncodeGif(4, 4, Greys(2, 0), {{4, 4, local, false, indexes}});
  const auto bitmap = DecodeGifToPalette(bytes);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->Palette().size(), 8u);
  EXPECT_EQ(bitmap->Palette()[7], (RgbQuad{107, 107, 107, 0}));
  ExpectIndexes(*bitmap, 4, 4, indexes);
}

TEST(GifPalettePicture, AnimationGivesItsFirstImageAtThatImagesSize) {
  const auto first = Pattern(3, 2, 4);
  const std::vector<std::uint8_t> second(4 * 4, 1);
  // The larger second frame fills the 4x4 screen, but the result has the first frame's 3x2 size.
  const auto bytes = EncodeGif(4, 4, Greys(4, 0), {{3, 2, {}, false, first}, {4, 4, {}, false, second}});
  const auto bitmap = DecodeGifToPalette(bytes);
  ASSERT_NE(bitmap, nullptr);
  ExpectIndexes(*bitmap, 3, 2, first);
}

TEST(GifPalettePicture, RefusesWhatIsNoUsableGif) {
  const auto indexes = Pattern(4, 4, 4);
  const auto good = EncodeGif(4, 4, Greys(4, 0), {{4, 4, {}, false, indexes}});
  ASSERT_NE(DecodeGifToPalette(good), nullptr);
  const auto noTable = EncodeGif(4, 4, {}, {{4, 4, {}, false, indexes}});
  std::vector<std::uint8_t> badSignature = good;
  badSignature[0] = 'X';
  // 6 signature bytes, the 7-byte screen descriptor and a 4-colour global table of 12 bytes: the
  // data end before any image.
  const std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 13 + 12);
  const auto noImage = EncodeGif(4, 4, Greys(4, 0), {});
  // Indexes beyond a table of two colours.
  const auto outsideTable = EncodeGif(4, 4, Greys(2, 0), {{4, 4, {}, false, indexes}});
  const std::vector<const std::vector<std::uint8_t>*> refused = {&noTable, &badSignature, &headerOnly, &noImage, &outsideTable};
  for (const auto* bytes : refused) {
    EXPECT_EQ(DecodeGifToPalette(*bytes), nullptr);
  }
  EXPECT_EQ(DecodeGifToPalette({}), nullptr);
}

TEST(GifPalettePicture, FileCutShortAnywhereGivesNothing) {
  const auto bytes = ReadFile("static_nontransparent.gif");
  ASSERT_NE(DecodeGifToPalette(bytes), nullptr);
  // Every cut before the image's closing block leaves its data short.
  for (std::size_t length = 0; length + 2 < bytes.size(); ++length) {
    EXPECT_EQ(DecodeGifToPalette(std::span(bytes).first(length)), nullptr) << length;
  }
}

// Reference frames: palette[index] must give frame 0's colours.
struct ReferenceCase {
  const char* gif;
  const char* reference;  // PNG, or raw RGBA with rawWidth x rawHeight
  int rawWidth = 0;
  int rawHeight = 0;
};

QImage LoadReference(const ReferenceCase& c) {
  const std::string path = std::string(WIRELARK_PICTURE_DATA_DIR) + "/gif/" + c.reference;
  // A zero rawWidth marks a PNG reference, converted to RGBA bytes.
  if (c.rawWidth == 0) return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGBA8888);
  const auto raw = ReadFile(c.reference);
  QImage image(c.rawWidth, c.rawHeight, QImage::Format_RGBA8888);
  // A raw file of the wrong size gives a null image, which then fails the size assertions.
  if (raw.size() != static_cast<std::size_t>(c.rawWidth * c.rawHeight * 4)) return {};
  for (int y = 0; y < c.rawHeight; ++y) std::memcpy(image.scanLine(y), raw.data() + y * c.rawWidth * 4, c.rawWidth * 4);
  return image;
}

TEST(GifPalettePicture, PaletteColoursReproduceTheReferenceFrames) {
  const ReferenceCase cases[] = {
      {"interlaced.gif", "interlaced.gif.ref.png"},
      {"sample_1.gif", "sample_1.gif.ref.png"},
      {"static_nontransparent.gif", "static_nontransparent.gif.ref.png"},
      {"animated_loop.gif", "animated_loop.gif.ref.frame0.png"},
      {"four-colors.gif", "four-colors.rgba", 2, 2},
      {"local-color-table.gif", "white-dot.rgba", 1, 1},
  };
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.gif);
    const auto bitmap = DecodeGifToPalette(ReadFile(c.gif));
    ASSERT_NE(bitmap, nullptr);
    const QImage reference = LoadReference(c);
    ASSERT_EQ(bitmap->Width(), reference.width());
    ASSERT_EQ(bitmap->Height(), reference.height());
    int differing = 0;
    for (int y = 0; y < reference.height(); ++y) {
      const uchar* line = reference.constScanLine(y);
      for (int x = 0; x < reference.width(); ++x) {
        const Rgb expected{line[x * 4], line[x * 4 + 1], line[x * 4 + 2]};
        // Only fully opaque reference pixels are compared; transparent ones carry no colour to
        // check.
        if (line[x * 4 + 3] == 255 && PaletteColour(*bitmap, x, y) != expected) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(GifPalettePicture, DamagedCorpusFilesGiveNothing) {
  for (const char* name : {"invalid-colors.gif", "max-size.gif", "invalid.1.gif"}) {
    EXPECT_EQ(DecodeGifToPalette(ReadFile(name)), nullptr) << name;
  }
}

// A 2 x 2 image whose data end after one pixel (index 1) with an end code,
// with or without a graphic control extension naming transparent index 3.
std::vector<std::uint8_t> EarlyEndGif(bool transparent) {
  // 0xF1 sets a global table of 2^(1+1) = 4 colours, hence 12 table bytes.
  std::vector<std::uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0xF1, 0, 0};
  for (int i = 0; i < 12; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 20));
  // Extension 0x21 0xF9 of 4 bytes: flags 1 (transparent), delay 0, index 3, terminator.
  if (transparent) bytes.insert(bytes.end(), {0x21, 0xF9, 4, 1, 0, 0, 3, 0});
  // Descriptor; minimum code size 2; codes clear (4), 1, end (5) in 3 bits each.
  bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x4C, 0x01, 0, 0x3B});
  return bytes;
}

TEST(GifPalettePicture, PixelsMissingFromCompleteDataGetTheTransparentIndexElseZero) {
  for (const bool transparent : {false, true}) {
    const auto bitmap = DecodeGifToPalette(EarlyEndGif(transparent));
    ASSERT_NE(bitmap, nullptr) << transparent;
    const std::uint8_t fill = transparent ? 3 : 0;
    // Only the first pixel, index 1, is decoded; the other three take the fill.
    ExpectIndexes(*bitmap, 2, 2, {1, fill, fill, fill});
  }
}

}  // namespace
}  // namespace wl::gdi
