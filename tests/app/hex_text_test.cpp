#include "app/hex_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace wl::app {
namespace {

struct HexCase {
  std::string text;
  std::int16_t value;
  std::string text_after;
};

void PrintTo(const HexCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class Hex2DecTest : public testing::TestWithParam<HexCase> {};

TEST_P(Hex2DecTest, ReadsTwoCharactersWithItsQuirks) {
  std::string text = GetParam().text;
  EXPECT_EQ(Hex2Dec(text), GetParam().value);
  EXPECT_EQ(text, GetParam().text_after);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Hex2DecTest,
    testing::Values(HexCase{"1A", 0x1A, "1A"}, HexCase{"FF", 255, "FF"}, HexCase{"00", 0, "00"},
                    HexCase{"A", 0x0A, "0A"},           // one character: "0" put before it
                    HexCase{"7", 7, "07"}, HexCase{"ABC", 0xAB, "ABC"},  // third character not read
                    HexCase{"0a", 42, "0a"},            // lower case is not folded: 'a' counts 97 - 55
                    HexCase{"aa", 714, "aa"}, HexCase{"G1", 257, "G1"}, HexCase{"", 0, ""},
                    HexCase{" 5", 5, " 5"},             // a blank counts 0
                    HexCase{"-1", 1, "-1"}, HexCase{":0", 48, ":0"},  // ':' is above '9': 58 - 55 = 3
                    HexCase{"0\xC3\xA9", 233 - 55, "0\xC3\xA9"},       // U+00E9 counts its code point
                    HexCase{"\xC3\xA9", 233 - 55, "0\xC3\xA9"},  // one (two-byte) character
                    HexCase{"0\xFF", 255 - 55, "0\xFF"},  // a stray byte counts its value
                    HexCase{"\xEF\xBF\xBF" "0", 0, "\xEF\xBF\xBF" "0"}));  // beyond 16 bits: 0

}  // namespace
}  // namespace wl::app
