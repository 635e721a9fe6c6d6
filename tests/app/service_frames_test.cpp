/*
 * Checks the fixed read requests, the write frames with their two check bytes, and AddCheckSum on
 * frames of any length. It also checks conversions between bit texts and numbers and the parsing
 * of replies and user texts into optional values. Many cases fix the exact results for
 * out-of-range or malformed input, such as short replies, non-digits, multibyte UTF-8 and values
 * above a byte. Parameterized suites print only the input text, so a failing case is named by it.
 */
#include "app/service_frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wl::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies a std::array of any size into a vector so it can be compared with a vector literal.
template <std::size_t N>
Bytes AsBytes(const std::array<std::uint8_t, N>& frame) {
  return Bytes(frame.begin(), frame.end());
}

TEST(ServiceFrames, ReadRequestsAreFixed) {
  EXPECT_EQ(AsBytes(BuildGetIoFrame()), (Bytes{0x8F, 0x05, 0xB5, 0x00, 0x01, 0x4B, 0x01}));
  EXPECT_EQ(AsBytes(BuildGetUserCodeFrame()), (Bytes{0x8F, 0x05, 0xB6, 0x00, 0x01, 0x48, 0xFF}));
}

TEST(ServiceFrames, WriteFramesCarryTheirCheckBytes) {
  EXPECT_EQ(AsBytes(BuildSetIoFrame(0xA5)), (Bytes{0x8F, 0x06, 0xB5, 0x00, 0x02, 0xA5, 0xED, 0x49}));
  EXPECT_EQ(AsBytes(BuildSetHlFrame(1, 1)), (Bytes{0x8F, 0x07, 0xB5, 0x00, 0x03, 0x01, 0x01, 0x49, 0x03}));
  EXPECT_EQ(AsBytes(BuildSetUserCodeFrame(12, 34)),
            (Bytes{0x8F, 0x09, 0xB6, 0x00, 0x02, 0x0C, 0x22, 0x22, 0x0C, 0x4B, 0x5F}));
}

// AddCheckSum writes two check bytes into the last two positions and returns them in decimal as
// "X|S", so 0xED and 0x49 give "237|73". Only byte 2 up to the byte before the check bytes counts,
// which is why the second frame gives the same result.
TEST(ServiceFrames, AddCheckSumCoversCommandToLastDataByteAndReturnsBothInDecimal) {
  Bytes frame{0x8F, 0x06, 0xB5, 0x00, 0x02, 0xA5, 0x00, 0x00};
  EXPECT_EQ(AddCheckSum(frame), "237|73");
  EXPECT_EQ(frame, (Bytes{0x8F, 0x06, 0xB5, 0x00, 0x02, 0xA5, 0xED, 0x49}));
  // Bytes 0 and 1 and the old check bytes do not count.
  Bytes other{0x00, 0x99, 0xB5, 0x00, 0x02, 0xA5, 0x12, 0x34};
  EXPECT_EQ(AddCheckSum(other), "237|73");
  // Too short to hold data: X stays 0xFF and S becomes 0xFF; one byte is left alone.
  Bytes bare{0x8F, 0x02};
  EXPECT_EQ(AddCheckSum(bare), "255|255");
  EXPECT_EQ(bare, (Bytes{0xFF, 0xFF}));
  Bytes one{0x8F};
  AddCheckSum(one);
  EXPECT_EQ(one, Bytes{0x8F});
}

struct BitCase {
  const char* text;
  std::int16_t value;
};

void PrintTo(const BitCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class BitStr2DecTest : public testing::TestWithParam<BitCase> {};

// Character i is worth its digit times 2^(7 - i), and only the first eight positions are read. "2"
// gives 256 and "99999999" gives 9 * 255 = 2295. In "-1" the '-' counts 0 and the 1 sits at bit
// six, giving 64. "1 1" is 128 + 32 = 160.
TEST_P(BitStr2DecTest, FirstCharacterIsBitSeven) {
  EXPECT_EQ(BitStr2Dec(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, BitStr2DecTest,
                         testing::Values(BitCase{"10100101", 165}, BitCase{"1", 128}, BitCase{"", 0},
                                         BitCase{"00000001", 1}, BitCase{"111111111", 255},  // ninth not read
                                         BitCase{"2", 256}, BitCase{"99999999", 2295},
                                         BitCase{"1x000001", 129},       // a non-digit counts 0
                                         BitCase{"1 1", 160}, BitCase{"-1", 64},
                                         BitCase{"\xE4\xB8\x80" "1000000", 64},  // one CJK character, one position
                                         BitCase{"\xEF\xBC\x91", 0}));          // a full-width digit is no digit

// The digits go into bits[0] to bits[7], bit seven first, and value is left holding the last one
// written. For 300 the first digit takes 300 / 128 = 2, and the remainder 44 gives 0101100. For -1
// the first seven digits are 0 and the last is -1.
TEST(ServiceFrames, Dec2BitStrWritesEightDigitsAndLeavesTheLastRemainder) {
  std::array<std::string, 8> bits;
  std::int16_t value = 165;
  EXPECT_EQ(Dec2BitStr(value, bits), "10100101");
  EXPECT_EQ(value, 1);
  EXPECT_EQ(bits[7], "1");
  EXPECT_EQ(bits[0], "1");
  EXPECT_EQ(bits[1], "0");
  value = 0;
  EXPECT_EQ(Dec2BitStr(value, bits), "00000000");
  value = 255;
  EXPECT_EQ(Dec2BitStr(value, bits), "11111111");
  // Outside 0 to 255 the same steps run: no digit is lost, none is made up.
  value = 300;
  EXPECT_EQ(Dec2BitStr(value, bits), "20101100");
  value = -1;
  EXPECT_EQ(Dec2BitStr(value, bits), "0000000-1");
}

// Each byte from 0 to 255 must give exactly eight characters and read back unchanged.
TEST(ServiceFrames, BitTextRoundTripsEveryByte) {
  std::array<std::string, 8> bits;
  for (int byte = 0; byte <= 255; ++byte) {
    std::int16_t value = static_cast<std::int16_t>(byte);
    const std::string text = Dec2BitStr(value, bits);
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(BitStr2Dec(text), byte) << text;
  }
}

// Reply bytes 5 and 6 become the io and flags texts. A six-byte reply fills only io, and five
// bytes or fewer fill neither.
TEST(ServiceFrames, GetIoReplyFillsBothBoxesAsFarAsItReaches) {
  const Bytes reply{0x8F, 0x07, 0xB5, 0x00, 0x01, 0xA5, 0x0F, 0x00, 0x00};
  const IoReplyTexts texts = ReadIoReply(reply);
  EXPECT_EQ(texts.io, "10100101");
  EXPECT_EQ(texts.flags, "00001111");

  const IoReplyTexts six = ReadIoReply(Bytes{0, 0, 0, 0, 0, 0x80});
  EXPECT_EQ(six.io, "10000000");
  EXPECT_FALSE(six.flags);
  const IoReplyTexts five = ReadIoReply(Bytes{1, 2, 3, 4, 5});
  EXPECT_FALSE(five.io);
  EXPECT_FALSE(five.flags);
  EXPECT_FALSE(ReadIoReply({}).io);
}

// Bytes 5 and 6 are joined by a space, and any later bytes are ignored.
TEST(ServiceFrames, UserCodeReplyNeedsSevenBytes) {
  EXPECT_EQ(ReadUserCodeReply(Bytes{0x8F, 0x07, 0xB6, 0x00, 0x01, 12, 34}), "12 34");
  EXPECT_EQ(ReadUserCodeReply(Bytes{0, 0, 0, 0, 0, 255, 0, 9, 9}), "255 0");
  EXPECT_FALSE(ReadUserCodeReply(Bytes{0x8F, 0x07, 0xB6, 0x00, 0x01, 12}));
  EXPECT_FALSE(ReadUserCodeReply({}));
}

// The same digit weights apply, but results above 255 are refused: "2" and "11111112" both come to
// 256.
TEST(ServiceFrames, IoByteRefusesBitTextsAboveAByte) {
  EXPECT_EQ(IoByte("10100101"), 0xA5);
  EXPECT_EQ(IoByte(""), 0);
  EXPECT_EQ(IoByte("11111111"), 255);
  EXPECT_FALSE(IoByte("2"));
  EXPECT_FALSE(IoByte("11111112"));
}

struct FlagCase {
  const char* text;
  std::optional<std::array<std::uint8_t, 8>> flags;
};

void PrintTo(const FlagCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class OutputFlagsTest : public testing::TestWithParam<FlagCase> {};

// The first eight characters must each be a digit from 0 to 9, and each becomes one byte. A ninth
// character is ignored, while fewer than eight characters or any non-digit among them gives
// nullopt.
TEST_P(OutputFlagsTest, EightDigitsOrNothing) { EXPECT_EQ(OutputFlags(GetParam().text), GetParam().flags); }

using Flags = std::array<std::uint8_t, 8>;
INSTANTIATE_TEST_SUITE_P(Texts, OutputFlagsTest,
                         testing::Values(FlagCase{"10000001", Flags{1, 0, 0, 0, 0, 0, 0, 1}},
                                         FlagCase{"01234567", Flags{0, 1, 2, 3, 4, 5, 6, 7}},
                                         FlagCase{"111111119", Flags{1, 1, 1, 1, 1, 1, 1, 1}},
                                         FlagCase{"1000000", std::nullopt}, FlagCase{"", std::nullopt},
                                         FlagCase{"1000x001", std::nullopt}, FlagCase{"1000 001", std::nullopt},
                                         FlagCase{"0000000-", std::nullopt}));

struct UserCodeCase {
  const char* text;
  std::optional<std::array<std::uint8_t, 2>> numbers;
};

void PrintTo(const UserCodeCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class UserCodeNumbersTest : public testing::TestWithParam<UserCodeCase> {};

// Two whitespace-separated whole numbers from 0 to 255 are needed, and text after the second is
// ignored. A single number, 256, a negative number, a letter or a decimal point gives nullopt.
TEST_P(UserCodeNumbersTest, TwoByteNumbersOrNothing) {
  EXPECT_EQ(UserCodeNumbers(GetParam().text), GetParam().numbers);
}

using Pair = std::array<std::uint8_t, 2>;
INSTANTIATE_TEST_SUITE_P(Texts, UserCodeNumbersTest,
                         testing::Values(UserCodeCase{"12 34", Pair{12, 34}}, UserCodeCase{"  0 255 ", Pair{0, 255}},
                                         UserCodeCase{"12  34", Pair{12, 34}}, UserCodeCase{"1 2 x", Pair{1, 2}},
                                         UserCodeCase{"12", std::nullopt}, UserCodeCase{"", std::nullopt},
                                         UserCodeCase{"   ", std::nullopt}, UserCodeCase{"12 256", std::nullopt},
                                         UserCodeCase{"12 -3", std::nullopt}, UserCodeCase{"a 34", std::nullopt},
                                         UserCodeCase{"1.5 2", std::nullopt}));

}  // namespace
}  // namespace wl::app
