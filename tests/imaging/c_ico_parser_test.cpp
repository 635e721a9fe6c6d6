// The icon and cursor reader: the entry choice, the AND mask and 32-bit alpha,
// PNG entries, the header checks and damaged files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <array>
#include <vector>

#include "imaging/c_ico_parser.h"
#include "platform/gdi/gdi.h"
#include "support/ico_builder.h"
#include "support/loaded_image.h"

namespace wl::imaging {
namespace {

using Entry = cICOparser::IconDirEntry;

// Only size and bit count are set; the other fields keep their defaults.
Entry Dir(std::uint8_t width, std::uint8_t height, std::int16_t bits) {
  Entry e;
  e.bWidth = width;
  e.bHeight = height;
  e.wBitCount = bits;
  return e;
}

// chosen is the expected one-based entry number; 0 means no entry.
struct ChoiceCase {
  const char* name;
  std::vector<Entry> entries;
  std::int32_t cx, cy;
  std::int32_t chosen;
};

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, PicksTheEntryOfTheScores) {
  cICOparser parser;
  parser.SetEntries(GetParam().entries);
  EXPECT_EQ(parser.SelectBestIconEntry(GetParam().cx, GetParam().cy), GetParam().chosen);
}

// Outcomes at the requested size: an exact match wins. With no exact match, a larger entry beats a
// smaller one, and among smaller ones 24 beats 16. At one size, 8 bits beat 4, and identical
// entries keep the first. Bit counts above 32 lose to any other, but give entry 1 when every entry
// has them. A size byte of 0 matches 256. A bit count of 0 is passed over when another entry
// exists. A lone entry is taken whatever its size, unless its bit count is 0, which gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"exact_size_at_once", {Dir(16, 16, 32), Dir(32, 32, 32)}, 32, 32, 2},
        ChoiceCase{"larger_scores_its_excess", {Dir(16, 16, 32), Dir(48, 48, 32)}, 32, 32, 2},
        ChoiceCase{"both_smaller_second_pass_prefers_24", {Dir(16, 16, 32), Dir(24, 24, 32)}, 32, 32, 2},
        ChoiceCase{"second_pass_tie_keeps_the_higher_numbered", {Dir(16, 16, 32), Dir(8, 24, 32), Dir(8, 8, 32)},
                   32, 32, 2},
        ChoiceCase{"more_colours_win", {Dir(32, 32, 8), Dir(32, 32, 4)}, 32, 32, 1},
        ChoiceCase{"wide_and_short_scores_zero", {Dir(64, 16, 32), Dir(32, 32, 32)}, 32, 32, 1},
        ChoiceCase{"equal_scores_keep_the_first", {Dir(48, 48, 32), Dir(48, 48, 32)}, 32, 32, 1},
        ChoiceCase{"above_32_bits_never_over_another", {Dir(32, 32, 64), Dir(16, 16, 32)}, 32, 32, 2},
        ChoiceCase{"only_above_32_bits_gives_entry_1", {Dir(32, 32, 64), Dir(16, 16, 64)}, 32, 32, 1},
        ChoiceCase{"byte_0_is_256", {Dir(0, 0, 32), Dir(48, 48, 32)}, 256, 256, 1},
        ChoiceCase{"zero_bit_count_skipped_first", {Dir(32, 32, 0), Dir(48, 48, 32)}, 32, 32, 2},
        ChoiceCase{"single_entry", {Dir(48, 48, 8)}, 16, 16, 1},
        ChoiceCase{"single_entry_without_bit_count", {Dir(48, 48, 0)}, 16, 16, 0}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::uint32_t> Fill(std::int32_t width, std::int32_t height, std::uint32_t word) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), word);
}

// The size is cast to a byte, as the directory stores it, so 256 would become 0.
test::IcoEntrySpec Entry32(std::int32_t size, std::uint32_t word) {
  return {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size), 32,
          test::IconEntry32(size, size, Fill(size, size, word))};
}

// Encodes a solid ARGB image into memory through Qt's PNG writer.
std::vector<std::uint8_t> PngBytes(std::int32_t width, std::int32_t height, std::uint32_t argb) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(argb);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}

// The directory bit count is 0 and the sizes are cast to bytes, so 256 becomes 0 and 300 becomes
// 44.
test::IcoEntrySpec PngEntry(std::int32_t width, std::int32_t height, std::uint32_t argb) {
  return {static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(height), 0, PngBytes(width, height, argb)};
}

using Loaded = test::LoadedImage;
using test::PixelAt;

// want is passed as both the wanted width and the wanted height; length runs from offset to the
// array's end.
Loaded Load(const std::vector<std::uint8_t>& bytes, std::int32_t want = 32, std::int32_t offset = 0) {
  cBitmap32 image;
  std::int32_t length = static_cast<std::int32_t>(bytes.size()) - offset;
  const bool result = cICOparser().LoadStream(bytes, want, want, image, offset, length);
  return test::Capture(result, image);
}

// Requests of zero and of a negative size both pick the 32 x 32 entry over the 16 x 16 one, while
// 16 still picks 16.
TEST(IcoLoadTest, WantedSizeZeroMeans32AndNegativeLikewise) {
  const auto file = test::BuildIco({Entry32(16, 0xFF0000FF), Entry32(32, 0xFF00FF00)});
  EXPECT_EQ(Load(file, 0).width, 32);
  EXPECT_EQ(Load(file, -7).width, 32);
  EXPECT_EQ(Load(file, 16).width, 16);
}

TEST(IcoLoadTest, AlphaOf32BitEntriesIsPremultipliedAndTheMaskIsIgnored) {
  // Colour (200, 100, 50) at alpha 128, a transparent pixel with colour, and an AND mask saying "all transparent".
  std::vector<std::uint32_t> words = Fill(2, 2, 0x80C86432);
  words[1] = 0x00FFFFFF;
  test::IcoEntrySpec entry{2, 2, 32, test::IconEntry32(2, 2, words, std::vector<bool>(4, true))};
  const Loaded l = Load(test::BuildIco({entry}));
  ASSERT_TRUE(l.result);
  EXPECT_EQ(l.type, ImageTypeAlphaIcon);
  EXPECT_TRUE(l.alpha);
  // 0x80C86432 is alpha 128 over R 200, G 100, B 50. Premultiplying scales each channel by 128 /
  // 255, so 200 gives 100, 100 gives 50 and 50 gives 25, stored as B, G, R, A.
  EXPECT_EQ(PixelAt(l, 0, 0), (std::array<std::uint8_t, 4>{25, 50, 100, 128}));
  // Alpha 0 zeroes the colour too, so the white of 0x00FFFFFF does not survive.
  EXPECT_EQ(PixelAt(l, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  // Header type 2 turns the same entry into a cursor.
  EXPECT_EQ(Load(test::BuildIco({entry}, 2)).type, ImageTypeAlphaCursor);
}

TEST(IcoLoadTest, AllAlphaZeroComesOutTransparent) {
  const Loaded l = Load(test::BuildIco({Entry32(4, 0x00123456)}));
  ASSERT_TRUE(l.result);
  // Every byte, colour included, is 0 when all alpha bytes are 0.
  EXPECT_TRUE(std::all_of(l.pixels.begin(), l.pixels.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(IcoLoadTest, PaletteEntriesTakeAlphaFromTheAndMask) {
  const std::vector<std::uint32_t> palette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  const std::vector<std::uint8_t> indexes{1, 2, 3, 1};
  const std::vector<bool> mask{false, true, false, false};
  for (const std::uint16_t bits : {std::uint16_t{4}, std::uint16_t{8}}) {
    test::IcoEntrySpec entry{2, 2, bits, test::IconEntryIndexed(2, 2, bits, palette, indexes, mask)};
    const Loaded icon = Load(test::BuildIco({entry}));
    ASSERT_TRUE(icon.result) << bits;
    EXPECT_EQ(icon.type, ImageTypeIcon);
    EXPECT_TRUE(icon.alpha);
    // Indexes run top row first. Pixel 0, 0 is index 1 (red), its right neighbour is hidden by the
    // mask's second bit, and 0, 1 is index 3 (blue).
    EXPECT_EQ(PixelAt(icon, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(icon, 1, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(PixelAt(icon, 0, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Load(test::BuildIco({entry}, 2)).type, ImageTypeCursor);
  }
  test::IcoEntrySpec opaque{2, 2, 4, test::IconEntryIndexed(2, 2, 4, palette, indexes)};
  // With no mask given, the alpha flag stays off.
  EXPECT_FALSE(Load(test::BuildIco({opaque})).alpha);
}

TEST(IcoLoadTest, DirectoryBitCountStandsInForAHeaderOfZero) {
  const std::vector<std::uint32_t> palette(256, 0x336699);
  auto data = test::IconEntryIndexed(2, 2, 8, palette, {0, 0, 0, 0});
  // Byte 14 of the entry's 40-byte bitmap header is its bit count field.
  data[14] = 0;  // header bit count 0
  const Loaded l = Load(test::BuildIco({{2, 2, 8, data}}));
  ASSERT_TRUE(l.result);
  // 0x336699 reads back as B 0x99, G 0x66, R 0x33 at full alpha, so the directory's 8 bits were
  // used.
  EXPECT_EQ(PixelAt(l, 1, 1), (std::array<std::uint8_t, 4>{0x99, 0x66, 0x33, 255}));
  // When the directory's count is also 0, no bit count is left and the file is refused.
  EXPECT_FALSE(Load(test::BuildIco({{2, 2, 0, data}})).result);
}

TEST(IcoLoadTest, PngEntriesGoToThePngReader) {
  const Loaded l = Load(test::BuildIco({PngEntry(16, 16, 0x8000FF00)}));
  ASSERT_TRUE(l.result);
  EXPECT_EQ(l.type, ImageTypePngIcon);
  EXPECT_EQ(l.width, 16);
  // The PNG's alpha of 0x80 comes through unchanged as 128.
  EXPECT_EQ(PixelAt(l, 3, 3)[3], 128);
}

TEST(IcoLoadTest, PngWidthsOf256AndAbove) {
  // 256 wide is stored as byte 0 and chosen as 256 wide.
  const Loaded wide = Load(test::BuildIco({PngEntry(256, 4, 0xFF0000FF), Entry32(16, 0xFF00FF00)}), 256);
  EXPECT_EQ(wide.width, 256);
  // A 300-wide stream is invalid: before a valid one the valid one loads; after it, the file is refused.
  const auto big = PngEntry(300, 4, 0xFF0000FF);
  const auto small = PngEntry(32, 32, 0xFF00FF00);
  // The 300-wide stream is stored as byte 44. Listed first, it is passed over for the 32 x 32
  // entry; listed second, it makes the whole load fail.
  const Loaded second = Load(test::BuildIco({big, small}));
  EXPECT_TRUE(second.result);
  EXPECT_EQ(second.width, 32);
  EXPECT_FALSE(Load(test::BuildIco({small, big})).result);
}

TEST(IcoLoadTest, HeaderAndDirectoryChecks) {
  const auto good = test::BuildIco({Entry32(4, 0xFF000000)});
  ASSERT_TRUE(Load(good).result);
  // The header holds the reserved word at 0, the type at 2 and the count at 4, with 16-byte
  // entries from byte 6. Byte 6 + 8 is the first entry's byte size, set here to the whole file's
  // length so the image would run past the end.
  auto reserved = good;
  reserved[0] = 1;
  auto type3 = good;
  type3[2] = 3;
  auto count0 = good;
  count0[4] = 0;
  auto oversized = good;
  test::PutU32(oversized, 6 + 8, static_cast<std::uint32_t>(good.size()));  // bytes in resource past the end
  for (const auto* bytes : {&reserved, &type3, &count0, &oversized}) {
    cBitmap32 image;
    EXPECT_FALSE(Load(*bytes).result);
  }
}

TEST(IcoLoadTest, DamagedDataNeverReadsOutsideTheBytes) {
  const auto good = test::BuildIco({Entry32(8, 0xFF102030)});
  // An image offset past the end: the pre-scan cannot read it, the file is refused.
  auto offset = good;
  // Byte 6 + 12 is the first entry's image offset.
  test::PutU32(offset, 6 + 12, 100000);
  EXPECT_FALSE(Load(offset).result);
  // Cut inside the pixels with the directory adjusted: accepted, but no image.
  auto cut = std::vector<std::uint8_t>(good.begin(), good.begin() + 6 + 16 + 40 + 20);
  test::PutU32(cut, 6 + 8, 60);
  const Loaded l = Load(cut);
  EXPECT_TRUE(l.result);
  EXPECT_EQ(l.width, 0);
  // Every shorter prefix of a file is handled without harm.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    // Results are not checked: each prefix only has to load and return.
    Load(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)));
  }
}

TEST(IcoLoadTest, OffsetInsideALargerArrayAndTheCallersBytesUnchanged) {
  // One 32-bit entry and one PNG entry, so both decoding paths run from an offset.
  const auto file = test::BuildIco({Entry32(16, 0xFF0000FF), PngEntry(32, 32, 0xFF00FF00)});
  std::vector<std::uint8_t> padded(100, 0xAB);
  padded.insert(padded.end(), file.begin(), file.end());
  const auto copy = padded;
  for (const std::int32_t want : {16, 32}) {
    const Loaded at0 = Load(file, want);
    const Loaded at100 = Load(padded, want, 100);
    EXPECT_EQ(at0.width, want);
    EXPECT_EQ(at100.pixels, at0.pixels);
    EXPECT_EQ(at100.type, at0.type);
  }
  EXPECT_EQ(padded, copy);
}

TEST(IcoConvertTest, IconPicturesTakeTheirMaskAsAlpha) {
  auto colour = gdi::Bitmap::Create(2, 1, 32, false, true);
  colour->SetPixelWord(0, 0, 0x00FF0000);
  colour->SetPixelWord(1, 0, 0x000000FF);
  auto mask = gdi::Bitmap::Create(2, 1, 1, false, true);
  // Mask bits run from the most significant down, so 0x40 is the second pixel's bit.
  mask->Row(0)[0] = 0x40;  // second pixel transparent
  gdi::IconInfo info;
  // fIcon false makes the result a cursor.
  info.fIcon = false;
  info.hbmColor = std::move(colour);
  info.hbmMask = std::move(mask);
  auto picture = ole::Picture::FromIcon(gdi::CreateIconIndirect(info));
  ASSERT_NE(picture, nullptr);
  cBitmap32 image;
  ASSERT_TRUE(cICOparser().ConvertstdPicTo32bpp(picture.get(), image));
  EXPECT_EQ(image.ImageType(), ImageTypeCursor);
  EXPECT_TRUE(image.Alpha());
  const auto pixels = image.Pixels();
  // The colour words carry alpha 0, so alpha comes from the mask alone: red is opaque, and the
  // masked pixel is all zero.
  EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
            (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 0, 0}));

  auto bitmap = ole::Picture::FromBitmap(gdi::Bitmap::Create(2, 2, 32, false, true));
  // A plain bitmap picture and a null picture are both refused.
  EXPECT_FALSE(cICOparser().ConvertstdPicTo32bpp(bitmap.get(), image));
  EXPECT_FALSE(cICOparser().ConvertstdPicTo32bpp(nullptr, image));
}

// A monochrome icon has no colour bitmap; its mask bitmap holds the AND rows
// above the XOR rows. The image is half the mask's height, drawn by the
// picture (XOR bit 1 white, 0 black) and made transparent where AND is 1.
TEST(IcoConvertTest, MonochromeIconPictureIsHalfTheMaskHigh) {
  auto mask = gdi::Bitmap::Create(2, 4, 1, true, true);
  mask->Row(0)[0] = 0x40;  // AND, top row: the right pixel transparent
  mask->Row(1)[0] = 0x00;
  mask->Row(2)[0] = 0xC0;  // XOR, top row: both white
  mask->Row(3)[0] = 0x40;  // XOR, bottom row: black, white
  gdi::IconInfo info;
  info.hbmMask = std::move(mask);
  auto picture = ole::Picture::FromIcon(gdi::CreateIconIndirect(info));
  ASSERT_NE(picture, nullptr);
  cBitmap32 image;
  ASSERT_TRUE(cICOparser().ConvertstdPicTo32bpp(picture.get(), image));
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.ImageType(), ImageTypeIcon);
  EXPECT_TRUE(image.Alpha());
  const auto pixels = image.Pixels();
  // Pixels come bottom row first: the bottom XOR row (black, white), then the top row, white and,
  // under the AND bit, clear.
  EXPECT_EQ(std::vector<std::uint8_t>(pixels.begin(), pixels.end()),
            (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255, 255, 255,     // bottom row
                                       255, 255, 255, 255, 0, 0, 0, 0}));  // top row
}

}  // namespace
}  // namespace wl::imaging
