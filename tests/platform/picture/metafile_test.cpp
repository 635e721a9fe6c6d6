// Windows and enhanced metafiles: loading, sizes, and playing onto a bitmap.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/picture/metafile.h"
#include "support/metafile_records.h"

namespace wl::gdi {
namespace {

std::vector<std::uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(std::string(WIRELARK_PICTURE_DATA_DIR) + "/metafile/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using test::EmfRecord;
using test::Put16;
using test::Put32;
using test::WmfRecord;

// An enhanced metafile of a 100 x 100 device-pixel frame (1 pixel per mm
// reference device, frame in 0.01 mm) that fills (20, 30)-(60, 70) with a
// solid brush of colour and no pen.
std::vector<std::uint8_t> RectangleEmf(Colour colour) {
  std::vector<std::uint8_t> out;
  EmfRecord(out, 1, {0, 0, 99, 99, 0, 0, 10000, 10000, 0x464D4520, 0x10000, 0, 0, 3, 0, 0, 0, 100, 100, 100, 100});
  EmfRecord(out, 39, {1, 0, colour, 0});          // CREATEBRUSHINDIRECT 1: solid
  EmfRecord(out, 37, {1});                        // SELECTOBJECT brush
  EmfRecord(out, 37, {0x80000008});               // SELECTOBJECT NULL_PEN
  EmfRecord(out, 43, {20, 30, 60, 70});           // RECTANGLE
  EmfRecord(out, 14, {0, 16, 20});                // EOF
  const auto size = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

// A placeable Windows metafile, bounds (0, 0)-(100, 100) at 100 units per
// inch, that fills (20, 30)-(60, 70) with a solid brush and no pen.
std::vector<std::uint8_t> RectangleWmf(Colour colour) {
  std::vector<std::uint8_t> out;
  Put32(out, 0x9AC6CDD7);
  for (const std::uint16_t w : {0, 0, 0, 100, 100, 100}) Put16(out, w);
  Put32(out, 0);
  Put16(out, 0);  // checksum, not checked
  for (const std::uint16_t w : {1, 9, 0x300, 0, 0, 2, 0, 0, 0}) Put16(out, w);
  WmfRecord(out, 0x02FC, {0, static_cast<std::uint16_t>(colour & 0xFFFF), static_cast<std::uint16_t>(colour >> 16), 0});
  WmfRecord(out, 0x012D, {0});
  WmfRecord(out, 0x02FA, {5, 0, 0, 0, 0});  // null pen
  WmfRecord(out, 0x012D, {1});
  WmfRecord(out, 0x041B, {70, 60, 30, 20});  // RECTANGLE: bottom, right, top, left
  WmfRecord(out, 0x0000, {});
  return out;
}

struct Surface {
  std::unique_ptr<Bitmap> bitmap;
  DeviceContext dc{DeviceContext::Kind::Memory};
  Surface(int width, int height, std::uint32_t fill) : bitmap(Bitmap::Create(width, height, 32, false, true)) {
    bitmap->Fill(fill);
    dc.SelectBitmap(bitmap.get());
  }
  ~Surface() { dc.SelectBitmap(nullptr); }
};

TEST(Metafile, PaintedPixelsGetAlphaZeroAndTheBackgroundKeepsItsBytes) {
  constexpr std::uint32_t kBackground = 0xFF336699;  // alpha 255 under a colour
  const Colour colour = MakeColour(200, 100, 50);
  for (const auto& bytes : {RectangleEmf(colour), RectangleWmf(colour)}) {
    const auto metafile = Metafile::Load(bytes);
    ASSERT_NE(metafile, nullptr);
    Surface surface(100, 100, kBackground);
    ASSERT_TRUE(metafile->Play(surface.dc, 0, 0, 100, 100));
    int painted = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        const std::uint32_t pixel = surface.bitmap->Pixel(x, y);
        const bool inside = x >= 21 && x < 59 && y >= 31 && y < 69;
        const bool outside = x < 19 || x > 61 || y < 29 || y > 71;
        if (inside) { EXPECT_EQ(pixel, PixelFromColour(colour, 0)) << x << "," << y; }
        if (outside) { EXPECT_EQ(pixel, kBackground) << x << "," << y; }
        if ((pixel >> 24) == 0) ++painted;
      }
    }
    // 40 x 40 logical units at one pixel each, give or take the edges.
    EXPECT_NEAR(painted, 1600, 90);
  }
}

TEST(Metafile, PlayStretchesTheWholePictureOntoTheRectangle) {
  const Colour colour = MakeColour(10, 20, 30);
  for (const auto& bytes : {RectangleEmf(colour), RectangleWmf(colour)}) {
    const auto metafile = Metafile::Load(bytes);
    ASSERT_NE(metafile, nullptr);
    Surface surface(60, 40, 0xFFFFFFFF);
    // Half size at (10, 0): the rectangle lands on (20, 15)-(40, 35).
    ASSERT_TRUE(metafile->Play(surface.dc, 10, 0, 50, 50));
    EXPECT_EQ(surface.bitmap->Pixel(30, 25), PixelFromColour(colour, 0));
    EXPECT_EQ(surface.bitmap->Pixel(18, 25), 0xFFFFFFFFu);
    EXPECT_EQ(surface.bitmap->Pixel(42, 25), 0xFFFFFFFFu);
    EXPECT_EQ(surface.bitmap->Pixel(30, 13), 0xFFFFFFFFu);
  }
}

// A PAINTRGN record without region data whose region header still names
// four thousand million rectangles: the region is empty and nothing is
// painted, at once.
TEST(Metafile, RegionRecordWithoutItsDataPaintsNothing) {
  std::vector<std::uint8_t> bytes = RectangleEmf(MakeColour(10, 20, 30));
  std::vector<std::uint8_t> paintRegion;
  EmfRecord(paintRegion, 74, {0, 0, 99, 99, 0, 32, 1, 0xFFFFFFFF, 0, 0, 0, 99, 99});
  bytes.insert(bytes.end() - 20, paintRegion.begin(), paintRegion.end());  // before the end record
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  const auto metafile = Metafile::Load(bytes);
  ASSERT_NE(metafile, nullptr);
  Surface surface(100, 100, 0xFFFFFFFF);
  ASSERT_TRUE(metafile->Play(surface.dc, 0, 0, 100, 100));
  EXPECT_EQ(surface.bitmap->Pixel(5, 5), 0xFFFFFFFFu);
  EXPECT_EQ(surface.bitmap->Pixel(40, 50), PixelFromColour(MakeColour(10, 20, 30), 0));
}

TEST(Metafile, PlayNeedsAThirtyTwoBitTarget) {
  const auto metafile = Metafile::Load(RectangleEmf(0));
  ASSERT_NE(metafile, nullptr);
  DeviceContext dc(DeviceContext::Kind::Memory);  // only its 1 x 1 monochrome stock bitmap
  EXPECT_FALSE(metafile->Play(dc, 0, 0, 10, 10));
}

struct SizeCase {
  const char* file;
  Metafile::Kind kind;
  std::int32_t himetricWidth;
  std::int32_t himetricHeight;
};

// Placeable: bounds x 2540 / units per inch; enhanced: the frame; plain:
// the first window extent as 96-dpi pixels (the longer side at most 4096),
// else one inch square.
TEST(Metafile, CorpusFilesLoadWithTheSizeTheirHeadersGive) {
  using K = Metafile::Kind;
  const SizeCase cases[] = {
      {"anim0002.wmf", K::Windows, 10441, 9636},     {"ant.wmf", K::Windows, 5590, 3633},
      {"arrow01.wmf", K::Windows, 4481, 4183},       {"cell.wmf", K::Windows, 27918, 21628},
      {"fjftest.wmf", K::Windows, 21001, 29700},     {"formula2.wmf", K::Windows, 4630, 1614},
      {"formula3.wmf", K::Windows, 17357, 1535},     {"formula4.wmf", K::Windows, 6482, 1852},
      {"fulltest.wmf", K::Windows, 27940, 21590},    {"sample.wmf", K::Windows, 8004, 7183},
      {"sample2.wmf", K::Windows, 7927, 3416},       {"telescope_01.wmf", K::Windows, 12977, 17298},
      {"test.wmf", K::Windows, 20361, 17160},        {"gdiwmfboundariesbug.wmf", K::Windows, 8573, 6668},
      {"p0000001.wmf", K::Windows, 108373, 40459},   {"text.wmf", K::Windows, 2540, 2540},
      {"EA-test-file-003.emf", K::Enhanced, 10117, 13995}, {"drawing.emf", K::Enhanced, 2899, 2899},
      {"fulltest.emf", K::Enhanced, 27940, 20955},   {"milkmateya01.emf", K::Enhanced, 19972, 28332},
      {"test-001.emf", K::Enhanced, 16494, 12363},   {"test-124.emf", K::Enhanced, 4166, 2934},
      {"test-133.emf", K::Enhanced, 1446, 1561},     {"test-152.emf", K::Enhanced, 7875, 6125},
      {"test-166.emf", K::Enhanced, 25033, 17375},   {"test-180.emf", K::Enhanced, 3846, 2859},
      {"test-182.emf", K::Enhanced, 841, 232},       {"test-186.emf", K::Enhanced, 3961, 1346},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.file);
    const auto metafile = Metafile::Load(ReadFile(c.file));
    ASSERT_NE(metafile, nullptr);
    EXPECT_EQ(metafile->MetafileKind(), c.kind);
    EXPECT_EQ(metafile->HimetricWidth(), c.himetricWidth);
    EXPECT_EQ(metafile->HimetricHeight(), c.himetricHeight);
    Surface surface(64, 64, 0xFFFFFFFF);
    EXPECT_TRUE(metafile->Play(surface.dc, 0, 0, 64, 64));
  }
}

TEST(Metafile, DamagedFilesGiveNothing) {
  // Header damage, a text length past its record, a point count past its
  // record, a bad description offset, a foreign header, a broken EMF+ record.
  for (const char* name : {"bad_corrupted_2014-12-02-215338.emf", "bad_corrupted_2014-12-02-215358.emf",
                           "bad_corrupted_2014-12-02-215400.emf", "bad_corrupted_2014-12-02-215425.emf",
                           "bad_corrupted_2014-12-02-215428.emf", "bad_corrupted_2017-02-12-010400.emf"}) {
    EXPECT_EQ(Metafile::Load(ReadFile(name)), nullptr) << name;
  }
  // Its one changed byte lies after the zero that ends a font's face name:
  // nothing a reader uses is damaged, so it loads.
  EXPECT_NE(Metafile::Load(ReadFile("bad_corrupted_2014-12-07-140817.emf")), nullptr);
}

TEST(Metafile, CutShortOrFoldedHeadersGiveNothing) {
  for (const char* name : {"drawing.emf", "sample2.wmf", "gdiwmfboundariesbug.wmf"}) {
    const auto bytes = ReadFile(name);
    ASSERT_NE(Metafile::Load(bytes), nullptr) << name;
    for (std::size_t length = 0; length + 2 < bytes.size(); length += 1 + length / 64) {
      const auto metafile = Metafile::Load(std::span(bytes).first(length));
      if (metafile) {
        Surface surface(16, 16, 0xFFFFFFFF);
        metafile->Play(surface.dc, 0, 0, 16, 16);
      }
      // An enhanced metafile needs its end record; a Windows metafile cut
      // between records plays what it has.
      if (std::string(name).ends_with(".emf")) { EXPECT_EQ(metafile, nullptr) << name << " " << length; }
    }
  }
  auto emf = RectangleEmf(0);
  emf[56] = 1;  // a handle table of one entry: brush 1 lies outside it
  EXPECT_EQ(Metafile::Load(emf), nullptr);
  auto wmf = RectangleWmf(0);
  wmf[14] = 0;  // no units per inch
  EXPECT_EQ(Metafile::Load(wmf), nullptr);
  EXPECT_EQ(Metafile::Load({}), nullptr);
}

// How many pixels of a playback at the reference's size lie within a
// tolerance of the reference (renderers differ in fonts and edges).
double Agreement(const std::string& file, const std::string& reference) {
  const QImage ref = QImage(QString::fromStdString(std::string(WIRELARK_PICTURE_DATA_DIR) + "/metafile/" + reference))
                         .convertToFormat(QImage::Format_ARGB32);
  const auto metafile = Metafile::Load(ReadFile(file));
  if (!metafile || ref.isNull()) return 0;
  Surface surface(ref.width(), ref.height(), 0xFFFFFFFF);
  metafile->Play(surface.dc, 0, 0, ref.width(), ref.height());
  long close = 0;
  for (int y = 0; y < ref.height(); ++y) {
    for (int x = 0; x < ref.width(); ++x) {
      const QRgb expected = ref.pixel(x, y);
      const std::uint32_t actual = surface.bitmap->Pixel(x, y);
      const int d = std::max({std::abs(qRed(expected) - static_cast<int>((actual >> 16) & 0xFF)),
                              std::abs(qGreen(expected) - static_cast<int>((actual >> 8) & 0xFF)),
                              std::abs(qBlue(expected) - static_cast<int>(actual & 0xFF))});
      if (d <= 48) ++close;
    }
  }
  return static_cast<double>(close) / (ref.width() * ref.height());
}

TEST(Metafile, PlaybackComesCloseToTheReferenceRenderings) {
  struct Case {
    const char* file;
    const char* reference;
    double atLeast;
  };
  for (const Case& c : {Case{"fulltest.emf", "fulltest.emf.ref.png", 0.90}, Case{"drawing.emf", "drawing.emf.ref.png", 0.95},
                        Case{"gdiwmfboundariesbug.wmf", "gdiwmfboundariesbug.wmf.ref.png", 0.90}}) {
    const double agreement = Agreement(c.file, c.reference);
    std::printf("%s: %.1f %% of pixels within 48 of the reference\n", c.file, agreement * 100);
    EXPECT_GE(agreement, c.atLeast) << c.file;
  }
}

}  // namespace
}  // namespace wl::gdi
