// Small JPEG and run-length BMP files that describe very large pictures,
// through the load front end: progressive JPEGs whose coefficients or scans
// pass the decoder's bounds are refused as damaged ones, pictures wider or
// taller than an image can be are refused (before they are decoded, with the
// outcome they always had), and normal files of the same builds load.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "imaging/c_bitmap32.h"
#include "imaging/c_bmp_parser.h"
#include "platform/picture/bmp_picture.h"
#include "platform/picture/jpeg_picture.h"
#include "platform/picture/picture.h"
#include "support/jpeg_bombs.h"
#include "support/metafile_records.h"

namespace wl::imaging {
namespace {

using test::JpegCoding;
using test::JpegColours;
using test::ProgressiveJpeg;

enum class Cut { None, LastByte, Half };

struct BombCase {
  std::string name;
  std::function<std::vector<std::uint8_t>()> file;
  Cut cut;
  std::int32_t width;  // 0: no image
  std::int32_t height;
};

void PrintTo(const BombCase& c, std::ostream* out) { *out << c.name; }

class JpegBombTest : public ::testing::TestWithParam<BombCase> {};

TEST_P(JpegBombTest, LoadsOrIsRefused) {
  const BombCase& c = GetParam();
  std::vector<std::uint8_t> bytes = c.file();
  if (c.cut == Cut::LastByte) bytes.pop_back();
  if (c.cut == Cut::Half) bytes.resize(bytes.size() / 2);
  cBitmap32 image;
  const bool loaded = image.LoadPicture_Stream(bytes);
  if (c.width == 0) {
    EXPECT_FALSE(loaded);
    EXPECT_EQ(image.Handle(), nullptr);
    return;
  }
  ASSERT_TRUE(loaded);
  EXPECT_EQ(image.Width(), c.width);
  EXPECT_EQ(image.Height(), c.height);
}

std::function<std::vector<std::uint8_t>()> Progressive(ProgressiveJpeg p) {
  return [p] { return test::ProgressiveJpegFile(p); };
}

// An enhanced metafile of no drawing whose frame is himetricWidth wide and
// about a pixel high.
std::vector<std::uint8_t> EmptyEmf(std::uint32_t himetricWidth) {
  std::vector<std::uint8_t> out;
  test::EmfRecord(out, 1, {0, 0, himetricWidth / 100, 0, 0, 0, himetricWidth, 27, 0x464D4520, 0x10000, 0, 2, 1, 0,
                           0, 0, 1000, 1000, 1000, 1000});
  test::EmfRecord(out, 14, {0, 16, 20});  // EOF
  const auto size = static_cast<std::uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[48 + i] = static_cast<std::uint8_t>(size >> (8 * i));
  return out;
}

constexpr std::uint32_t kPage = test::jpeg_bombs::kPage;
// The widest and tallest picture that an image can be made of: one pixel more
// does not fit the picture's size in HIMETRIC units.
constexpr std::int32_t kWidest = 56364;

std::vector<BombCase> Cases() {
  using namespace test::jpeg_bombs;
  std::vector<BombCase> cases{
      // The reported files: refused, and so are their halves.
      {"cmyk_4_scans", [] { return FourScans(JpegColours::Cmyk); }, Cut::None, 0, 0},
      {"ycck_4_scans", [] { return FourScans(JpegColours::Ycck); }, Cut::None, 0, 0},
      {"ycbcr_444_progressive", YCbCr444, Cut::None, 0, 0},
      {"grey_100_scans", GreyHundredScans, Cut::None, 0, 0},
      {"arithmetic_grey_99_scans", [] { return Arithmetic(JpegColours::Grey); }, Cut::None, 0, 0},
      {"arithmetic_cmyk_99_scans", [] { return Arithmetic(JpegColours::Cmyk); }, Cut::None, 0, 0},
      {"wide_baseline", WideBaseline, Cut::None, 0, 0},
      {"tall_rle8", TallRle8, Cut::None, 0, 0},
      {"cmyk_4_scans_half", [] { return FourScans(JpegColours::Cmyk); }, Cut::Half, 0, 0},
      {"grey_100_scans_less_one_byte", GreyHundredScans, Cut::LastByte, 0, 0},
      {"arithmetic_grey_99_scans_half", [] { return Arithmetic(JpegColours::Grey); }, Cut::Half, 0, 0},
      {"wide_baseline_half", WideBaseline, Cut::Half, 0, 0},
      {"tall_rle8_half", TallRle8, Cut::Half, 0, 0},
      // Small files of the same builds load.
      {"cmyk_4_scans_small", Progressive({64, 48, JpegColours::Cmyk, JpegCoding::Huffman, false, 4}), Cut::None, 64, 48},
      {"ycck_4_scans_small", Progressive({64, 48, JpegColours::Ycck, JpegCoding::Huffman, false, 4}), Cut::None, 64, 48},
      {"ycbcr_444_small", Progressive({64, 48, JpegColours::YCbCr, JpegCoding::Huffman, true, 9}), Cut::None, 64, 48},
      {"grey_100_scans_small", Progressive({64, 48, JpegColours::Grey, JpegCoding::Huffman, true, 99}), Cut::None, 64, 48},
      {"arithmetic_grey_small", Progressive({64, 48, JpegColours::Grey, JpegCoding::Arithmetic, true, 98}), Cut::None,
       64, 48},
      {"arithmetic_cmyk_small", Progressive({64, 48, JpegColours::Cmyk, JpegCoding::Arithmetic, true, 98}), Cut::None,
       64, 48},
      {"arithmetic_grey_small_less_one_byte",
       Progressive({64, 48, JpegColours::Grey, JpegCoding::Arithmetic, true, 98}), Cut::LastByte, 64, 48},
      // Cut inside a scan's header: damaged.
      {"arithmetic_grey_small_half", Progressive({64, 48, JpegColours::Grey, JpegCoding::Arithmetic, true, 98}),
       Cut::Half, 0, 0},
      {"baseline_small", [] { return test::BaselineGreyJpeg(650, 10); }, Cut::None, 650, 10},
      {"rle8_skips_small", [] { return test::RleSkipsBmp(3, 6000); }, Cut::None, 3, 6000},
      {"rle4_page_small", [] { return test::RlePageBmp(300, 200, 4); }, Cut::None, 300, 200},
      {"rle8_page_small", [] { return test::RlePageBmp(300, 200, 8); }, Cut::None, 300, 200},
      // A progressive file whose coefficients fit beside its picture loads.
      {"cmyk_4_scans_fits", Progressive({4096, 4096, JpegColours::Cmyk, JpegCoding::Huffman, false, 4}), Cut::None,
       4096, 4096},
  };
  // The edge of the picture's size, on each side and in each direction.
  for (const std::int32_t edge : {kWidest, kWidest + 1}) {
    const std::int32_t expected = edge == kWidest ? 1 : 0;
    const std::string side = edge == kWidest ? "widest" : "one_wider";
    cases.push_back({"rle8_" + side, [edge] { return test::RleSkipsBmp(edge, 1); }, Cut::None, expected * edge,
                     expected});
    cases.push_back({"rle8_" + side + "_tall", [edge] { return test::RleSkipsBmp(1, edge); }, Cut::None, expected,
                     expected * edge});
    cases.push_back({"baseline_" + side,
                     [edge] { return test::BaselineGreyJpeg(static_cast<std::uint32_t>(edge), 8); }, Cut::None,
                     expected * edge, expected * 8});
    cases.push_back({"baseline_" + side + "_tall",
                     [edge] { return test::BaselineGreyJpeg(8, static_cast<std::uint32_t>(edge)); }, Cut::None,
                     expected * 8, expected * edge});
  }
  // A frame of 1491308 HIMETRIC units is 56364 pixels; one unit more does
  // not fit the conversion.
  cases.push_back({"emf_widest", [] { return EmptyEmf(1491308); }, Cut::None, kWidest, 1});
  cases.push_back({"emf_one_unit_wider", [] { return EmptyEmf(1491309); }, Cut::None, 0, 0});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Files, JpegBombTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BombCase>& info) { return info.param.name; });

// The loader asks the size check with the very size that the picture would
// report, and a refusal gives no picture: so the conversion's own size rule,
// asked early, refuses exactly what it refused after decoding.
TEST(PictureSizeCheckTest, AskedWithTheSizeThePictureReports) {
  struct File {
    std::vector<std::uint8_t> bytes;
    std::int32_t himetricWidth;
    std::int32_t himetricHeight;
  };
  // Damaged past its header: a first run one pixel wider than the rows. Only
  // a check made before decoding is asked about it.
  std::vector<std::uint8_t> damaged = test::RleSkipsBmp(3, 6000);
  damaged[damaged[10] | (damaged[11] << 8)] = 4;
  ASSERT_EQ(gdi::DecodeBmp(damaged), nullptr);
  const File files[] = {
      {test::jpeg_bombs::TallRle8(), ole::PixelsToHimetric(1), ole::PixelsToHimetric(67108864)},
      {damaged, ole::PixelsToHimetric(3), ole::PixelsToHimetric(6000)},
      {test::RlePageBmp(300, 200, 4), ole::PixelsToHimetric(300), ole::PixelsToHimetric(200)},
      {test::BaselineGreyJpeg(65000, 1024), ole::PixelsToHimetric(65000), ole::PixelsToHimetric(1024)},
      {test::BaselineGreyJpeg(650, 10), ole::PixelsToHimetric(650), ole::PixelsToHimetric(10)},
      {EmptyEmf(1491309), 1491309, 27},
  };
  for (const File& file : files) {
    std::vector<std::pair<std::int32_t, std::int32_t>> asked;
    const auto refuse = [&asked](std::int32_t w, std::int32_t h) {
      asked.emplace_back(w, h);
      return false;
    };
    EXPECT_EQ(ole::LoadPictureFromBytes(file.bytes, refuse), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(file.himetricWidth, file.himetricHeight));
  }
  const auto picture = ole::LoadPictureFromBytes(test::BaselineGreyJpeg(650, 10), [](std::int32_t, std::int32_t) {
    return true;
  });
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width(), ole::PixelsToHimetric(650));
}

// The largest pictures still decode: a baseline JPEG at the pixel bound, and
// progressive YCbCr ones of normal scans there with their colours
// subsampled, 4:2:2 being the most coefficients that fit beside the picture.
TEST(JpegBoundTest, LargestPicturesDecode) {
  for (const auto& bytes :
       {test::BaselineGreyJpeg(kPage, kPage),
        test::ProgressiveJpegFile({kPage, kPage, JpegColours::YCbCr, JpegCoding::Huffman, true, 9, 0x21}),
        test::ProgressiveJpegFile({kPage, kPage, JpegColours::YCbCr, JpegCoding::Huffman, true, 9, 0x22})}) {
    const auto bitmap = gdi::DecodeJpeg(bytes);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), static_cast<std::int32_t>(kPage));
    EXPECT_EQ(bitmap->Height(), static_cast<std::int32_t>(kPage));
  }
}

// What decides is the blocks all scans visit, not the count of scans: 21
// scans are too many over the largest grey picture, and 80 are fine over a
// quarter of it, right up to the bound.
TEST(JpegBoundTest, ScanWorkCountsBlocks) {
  const auto scans = [](std::uint32_t pixels, std::uint32_t acScans) {
    return test::ProgressiveJpegFile({pixels, pixels, JpegColours::Grey, JpegCoding::Arithmetic, true, acScans});
  };
  static_assert(80 * (kPage / 16) * (kPage / 16) == gdi::kMaxJpegScanBlocks);
  EXPECT_EQ(gdi::DecodeJpeg(scans(kPage, 20)), nullptr);
  EXPECT_NE(gdi::DecodeJpeg(scans(kPage / 2, 79)), nullptr);
  EXPECT_EQ(gdi::DecodeJpeg(scans(kPage / 2, 80)), nullptr);
}

// The run-length decoder gives every pixel of its runs, of both depths and
// with deltas, as the palette's colour word with a 0 fourth byte.
TEST(RleBmpTest, PixelsOfRunsAndSkips) {
  const std::vector<std::uint32_t> palette = test::RleBombPalette(16);
  const std::int32_t width = 600, height = 5;
  const auto bitmap = gdi::DecodeBmp(test::RlePageBmp(width, height, 4));
  ASSERT_NE(bitmap, nullptr);
  for (std::int32_t y = 0; y < height; ++y) {
    // Bottom-up: row 0 of the file is the bottom row of the picture.
    const std::int32_t fileRow = height - 1 - y;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t inRun = x % 255;
      const std::uint32_t index = inRun % 2 == 0 ? fileRow % 16 : (x / 255) % 16;
      ASSERT_EQ(bitmap->Pixel(x, y), palette[index]) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace wl::imaging
