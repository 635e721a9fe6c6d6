// The shared routines: row sizes, byte order, the unset test and the picture loader.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/mdl_gdi.h"
#include "support/bmp_builder.h"

namespace wl::imaging {
namespace {

// Each row is padded to a multiple of 4 bytes: 5 pixels of 24 bits are 15 bytes, padded to 16, and
// 33 pixels of 1 bit are 5 bytes, padded to 8. A width of 0 gives 0. Width 0x3FFFFFF at 32 bits
// gives 0x0FFFFFFC bytes, while 0x4000000 gives nullopt: its row is 0x80000000 bits, one past the
// int32 range.
TEST(mdlGDITest, RowBytesAligned) {
  struct Case {
    std::uint8_t bits;
    std::int32_t width;
    std::int32_t bytes;
  };
  const Case cases[] = {{1, 1, 4}, {1, 33, 8}, {4, 3, 4}, {24, 3, 12}, {24, 5, 16}, {32, 10, 40}, {8, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(mdlGDI::RowBytesAligned(c.bits, c.width), c.bytes) << int{c.bits} << " " << c.width;
  EXPECT_EQ(mdlGDI::RowBytesAligned(255, 0x7FFFFFFF), std::nullopt);
  EXPECT_EQ(mdlGDI::RowBytesAligned(32, 0x4000000), std::nullopt);
  EXPECT_EQ(mdlGDI::RowBytesAligned(32, 0x3FFFFFF), 0x0FFFFFFC);
}

// The four bytes are reversed and the result is read as a signed value: 255 (0x000000FF) becomes
// 0xFF000000, which is -16777216, and INT32_MIN (0x80000000) becomes 0x80, which is 128.
TEST(mdlGDITest, SwapByteOrder32) {
  EXPECT_EQ(mdlGDI::SwapByteOrder32(0x01020304), 0x04030201);
  EXPECT_EQ(mdlGDI::SwapByteOrder32(255), -16777216);
  EXPECT_EQ(mdlGDI::SwapByteOrder32(INT32_MIN), 128);
  EXPECT_EQ(mdlGDI::SwapByteOrder32(-1), -1);
  EXPECT_EQ(mdlGDI::SwapByteOrder32(0), 0);
}

TEST(mdlGDITest, IsArrayUnset) {
  // An empty array is unset, but a single zero byte is not: the test goes by size, not by content.
  EXPECT_TRUE(mdlGDI::IsArrayUnset(std::vector<std::uint8_t>{}));
  EXPECT_FALSE(mdlGDI::IsArrayUnset(std::vector<std::uint8_t>(1)));
}

TEST(mdlGDITest, PictureFromBytesReadsOnlyItsRange) {
  test::BmpSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.bitCount = 24;
  spec.pixelData = {1, 2, 3, 4, 5, 6, 0, 0};
  const std::vector<std::uint8_t> bmp = test::BuildBmp(spec);
  // The bitmap sits at offset 7, with 0xAA filler before it and one filler byte after it, so a
  // correct read must start and stop exactly at the range it is given.
  std::vector<std::uint8_t> bytes(7 + bmp.size() + 1, 0xAA);
  std::copy(bmp.begin(), bmp.end(), bytes.begin() + 7);

  const auto picture = mdlGDI::PictureFromBytes(bytes, 7, static_cast<std::int32_t>(bmp.size()));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Type(), ole::PictureType::Bitmap);
  EXPECT_EQ(picture->Width(), ole::PixelsToHimetric(2));

  const auto size = static_cast<std::int32_t>(bytes.size());
  EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, 0, size), nullptr) << "not a picture at index 0";
  // From offset 7, the whole buffer's size reaches 7 bytes past the end, so the range is refused
  // instead of being clipped.
  EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, 7, size), nullptr) << "runs past the end";
  EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, -1, 10), nullptr);
  EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, size + 1, 0), nullptr);
  EXPECT_EQ(mdlGDI::PictureFromBytes(bytes, 7, -5), nullptr);
}

}  // namespace
}  // namespace wl::imaging
