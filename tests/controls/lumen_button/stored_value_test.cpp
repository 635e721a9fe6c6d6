/*
 * Checks the readers that turn a stored property value into a 32-bit integer, a 16-bit integer, a
 * flag, text or a font. One table drives the numeric readers: every stored value, whether a
 * number, a boolean, a string or a font, goes through all three, and an empty expectation means
 * that reader must refuse it. Text and fonts are checked apart, because only numbers, booleans and
 * strings give text, and only a non-empty font reference gives a font.
 */
#include "controls/lumen_button/stored_value.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace wl::controls {
namespace {

using ui::PropertyValue;

TEST(StoredValue, NumbersFromEveryKindOfStoredValue) {
  struct Case {
    PropertyValue stored;
    std::optional<std::int32_t> int32;
    std::optional<std::int16_t> int16;
    std::optional<bool> flag;
  };
  // Traced cases: 70000 fits 32 bits but not 16, so only StoredInt16 refuses it. true reads as -1.
  // "&HFFFFFFFF" wraps to -1, while "&H1FFFFFFFF" needs 33 bits and is refused. "2147483648" is
  // one past the 32-bit maximum. Whenever StoredInt32 refuses, StoredBool refuses too.
  const Case cases[] = {
      {PropertyValue(12), 12, 12, true},
      {PropertyValue(0), 0, 0, false},
      {PropertyValue(70000), 70000, std::nullopt, true},
      {PropertyValue(-32768), -32768, -32768, true},
      {PropertyValue(true), -1, -1, true},
      {PropertyValue(false), 0, 0, false},
      {PropertyValue(std::string("  -15\t")), -15, -15, true},
      {PropertyValue(std::string("+7")), 7, 7, true},
      {PropertyValue(std::string("&HC8C8C8")), 0xC8C8C8, std::nullopt, true},
      {PropertyValue(std::string("&hff&")), 255, 255, true},
      {PropertyValue(std::string("&HFFFFFFFF")), -1, -1, true},
      {PropertyValue(std::string("&H1FFFFFFFF")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(std::string("TRUE")), -1, -1, true},
      {PropertyValue(std::string("false")), 0, 0, false},
      {PropertyValue(std::string("2147483648")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(std::string("12abc")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(std::string("")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(std::string("&H")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(std::string("- 3")), std::nullopt, std::nullopt, std::nullopt},
      {PropertyValue(gdi::MakeFont("Arial", 12)), std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // A font has no text, so its failures are labelled "(font)".
    const std::string label = StoredText(c.stored).value_or("(font)");
    EXPECT_EQ(StoredInt32(c.stored), c.int32) << label;
    EXPECT_EQ(StoredInt16(c.stored), c.int16) << label;
    EXPECT_EQ(StoredBool(c.stored), c.flag) << label;
  }
}

TEST(StoredValue, TextAndFonts) {
  EXPECT_EQ(StoredText(PropertyValue(std::string("Modify"))), "Modify");
  EXPECT_EQ(StoredText(PropertyValue(-5)), "-5");
  EXPECT_EQ(StoredText(PropertyValue(true)), "True");
  EXPECT_EQ(StoredText(PropertyValue(gdi::MakeFont("Arial", 12))), std::nullopt);

  const auto font = gdi::MakeFont("Arial", 12);
  EXPECT_EQ(StoredFont(PropertyValue(font)), font);
  EXPECT_EQ(StoredFont(PropertyValue(gdi::FontRef{})), std::nullopt);
  EXPECT_EQ(StoredFont(PropertyValue(std::string("Arial"))), std::nullopt);
  EXPECT_EQ(StoredFont(PropertyValue(3)), std::nullopt);
}

}  // namespace
}  // namespace wl::controls
