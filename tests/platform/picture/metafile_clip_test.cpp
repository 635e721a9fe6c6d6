// Drawing through clips: each kind of drawing call through a clip of a few
// spans (handed to the paint engine) and of many (kept from it) paints the
// pixels the same drawing paints without the clip, where the clip holds
// them, and nothing elsewhere.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/picture/metafile.h"
#include "support/clip_bombs.h"

namespace wl::gdi {
namespace {

using test::EmfRecord;
using test::Put16;
using test::Put32;

constexpr std::uint32_t kPage = 96;
constexpr std::uint32_t kBackground = 0xFF808080;

// EXTTEXTOUTW of text at (x, y), no rectangle, no advances.
void Text(std::vector<std::uint8_t>& out, std::uint32_t x, std::uint32_t y, const std::u16string& text) {
  const auto chars = static_cast<std::uint32_t>(text.size());
  const std::uint32_t size = 76 + (chars * 2 + 3) / 4 * 4;
  Put32(out, 84);
  Put32(out, size);
  for (const std::uint32_t w : {0u, 0u, kPage, kPage, 1u, 0u, 0u, x, y, chars, 76u, 0u, 0u, 0u, 0u, 0u, 0u}) Put32(out, w);
  for (const char16_t c : text) Put16(out, c);
  if (chars % 2 != 0) Put16(out, 0);
}

// Shapes, a wide pen's outline, level and upright text, pixels and a colour
// ramp over the page.
void Drawing(std::vector<std::uint8_t>& out) {
  EmfRecord(out, 38, {3, 0, 7, 0, 0x000000CC});  // CREATEPEN 3: solid, 7 wide
  EmfRecord(out, 37, {3});
  EmfRecord(out, 42, {5, 40, 90, 80});            // ELLIPSE
  EmfRecord(out, 37, {0x80000008});               // NULL_PEN
  Put32(out, 86);                                 // POLYGON16: a star of crossing edges
  Put32(out, 28 + 5 * 4);
  for (const std::uint32_t w : {0u, 0u, kPage, kPage, 5u}) Put32(out, w);
  for (const std::uint32_t w : {48u, 10u, 80u, 90u, 4u, 35u, 92u, 35u, 16u, 90u}) Put16(out, w);
  Text(out, 10, 14, u"Clip Wg");
  // Object 3 again: a 16-pixel italic, underlined Arial at 90 degrees (record of 104 bytes).
  EmfRecord(out, 40, {3});  // DELETEOBJECT
  EmfRecord(out, 82, {3, 0xFFFFFFF0, 0, 900, 900, 700, 0x00000101, 0, 0x00720041, 0x00610069, 0x0000006C, 0, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 0, 0, 0});  // EXTCREATEFONTINDIRECTW
  EmfRecord(out, 37, {3});
  Text(out, 80, 94, u"Upright line");
  for (std::uint32_t i = 0; i < 40; ++i) EmfRecord(out, 15, {(i * 37) % kPage, 10 + (i * 11) % 80, 0x0000FF00});
  // GRADIENTFILL: two vertices, one rectangle, vertical
  EmfRecord(out, 118, {0, 84, kPage, kPage, 2, 1, 1, 0, 84, 0xFF000000, 0x0000FF00, kPage, kPage, 0x00FF0000,
                       0xFF000000, 0, 1});
}

std::unique_ptr<Bitmap> Play(const std::vector<std::uint8_t>& bytes) {
  const auto metafile = Metafile::Load(bytes);
  EXPECT_NE(metafile, nullptr);
  auto bitmap = Bitmap::Create(kPage, kPage, 32, false, true);
  bitmap->Fill(kBackground);
  if (metafile == nullptr) return bitmap;
  DeviceContext dc(DeviceContext::Kind::Memory);
  dc.SelectBitmap(bitmap.get());
  EXPECT_TRUE(metafile->Play(dc, 0, 0, kPage, kPage));
  dc.SelectBitmap(nullptr);
  return bitmap;
}

struct ClipCase {
  std::string name;
  int columns;  // one-pixel columns excluded: 3 or fewer are handed to the engine
};

void PrintTo(const ClipCase& c, std::ostream* out) { *out << c.name; }

class MetafileClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(MetafileClipTest, ClippedDrawingIsTheUnclippedOneWithinTheClip) {
  const int columns = GetParam().columns;
  const auto excluded = [&](std::uint32_t x) { return x % 3 == 1 && static_cast<int>(x / 3) < columns; };
  const auto clipped = Play(test::clip_bombs::ClipEmf(kPage, 0, [&](std::vector<std::uint8_t>& out) {
    for (int i = 0; i < columns; ++i) EmfRecord(out, 29, {3u * i + 1, 0, 3u * i + 2, kPage});  // EXCLUDECLIPRECT
    Drawing(out);
  }));
  const auto unclipped = Play(test::clip_bombs::ClipEmf(kPage, 0, Drawing));
  int differences = 0;
  int paintedOutside = 0;
  for (std::uint32_t y = kPage / 8; y < kPage; ++y) {
    for (std::uint32_t x = 0; x < kPage; ++x) {
      const std::uint32_t pixel = clipped->Pixel(static_cast<int>(x), static_cast<int>(y));
      const std::uint32_t expected = excluded(x) ? kBackground : unclipped->Pixel(static_cast<int>(x), static_cast<int>(y));
      if (pixel != expected && ++differences <= 5) ADD_FAILURE() << x << ", " << y << std::hex << " " << pixel << " " << expected;
      if (!excluded(x) && expected != kBackground) ++paintedOutside;
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_GT(paintedOutside, 2000) << "the drawing covers much of the page";
}

INSTANTIATE_TEST_SUITE_P(Clips, MetafileClipTest,
                         ::testing::Values(ClipCase{"few_spans", 3}, ClipCase{"many_spans", 30}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.name; });

}  // namespace
}  // namespace wl::gdi
