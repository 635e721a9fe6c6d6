// Reading the design text into property bags.
#include <gtest/gtest.h>

#include "app/design_data.h"

namespace wl::app {
namespace {

// The input packs one of each value form into a single text: a comment line, a CRLF line end,
// blanks around a key and after a value, escaped quotes and backslash inside text, a decimal, an
// &H hexadecimal, a negative number, False and true in different letter cases, and font() calls
// with and without flags.
TEST(DesignDataTest, ReadsEveryKindOfValue) {
  const DesignData design = DesignData::Parse(
      "# comment\n"
      "[one]\r\n"
      "  Caption = \"Say \\\"hi\\\" \\\\ there\"  \n"
      "ForeColor = 255\n"
      "BackColor = &HB7B6BA\n"
      "Offset = -3\n"
      "Enabled = False\n"
      "Icon = true\n"
      "Font = font(\"Arial\", 8.25, bold)\n"
      "\n"
      "[two]\n"
      "Font = font(\"新細明體\", 9, italic, underline, strikethrough, charset 136)\n");
  // An empty error list shows that none of these forms, including the CRLF line and the trailing
  // blanks, was taken as a fault.
  ASSERT_TRUE(design.Errors().empty());
  const ui::MemoryPropertyBag* one = design.Properties("one");
  ASSERT_NE(one, nullptr);
  // The default is a string, so a missing key returns "absent" rather than a value of the kind
  // that was asked for.
  const ui::PropertyValue none{std::string("absent")};
  EXPECT_EQ(std::get<std::string>(one->ReadProperty("caption", none)), "Say \"hi\" \\ there");
  EXPECT_EQ(std::get<std::int32_t>(one->ReadProperty("FORECOLOR", none)), 255);
  EXPECT_EQ(std::get<std::int32_t>(one->ReadProperty("BackColor", none)), 0xB7B6BA);
  EXPECT_EQ(std::get<std::int32_t>(one->ReadProperty("Offset", none)), -3);
  EXPECT_EQ(std::get<bool>(one->ReadProperty("Enabled", none)), false);
  EXPECT_EQ(std::get<bool>(one->ReadProperty("Icon", none)), true);
  const auto font = std::get<gdi::FontRef>(one->ReadProperty("Font", none));
  // The font is compared by value against one that MakeFont builds from the same face, size and
  // bold flag, not by pointer.
  EXPECT_EQ(*font, *gdi::MakeFont("Arial", 8.25, true));
  EXPECT_EQ(std::get<std::string>(one->ReadProperty("Missing", none)), "absent");

  // Section two's font has a non-ASCII face name and every flag except bold, plus a charset
  // number.
  const auto wide = std::get<gdi::FontRef>(design.Properties("two")->ReadProperty("font", none));
  EXPECT_EQ(wide->Name, "新細明體");
  EXPECT_DOUBLE_EQ(wide->Size, 9);
  EXPECT_FALSE(wide->Bold);
  EXPECT_TRUE(wide->Italic && wide->Underline && wide->Strikethrough);
  EXPECT_EQ(wide->Charset, 136);
  // A section the text never opened gives a null bag, not an empty one.
  EXPECT_EQ(design.Properties("three"), nullptr);
}

TEST(DesignDataTest, BadLinesAreSkippedAndReportedTheRestLoads) {
  struct Case {
    const char* line;
    const char* why;
  };
  // Each entry is one bad line. The why text is used only as the trace label.
  const Case cases[] = {
      {"Caption = \"open", "unclosed text"},
      {"Caption = \"a\" b", "text followed by more"},
      {"Caption = \"bad \\n escape\"", "unknown escape"},
      {"ForeColor = 12abc", "not a number"},
      {"ForeColor = 99999999999", "number out of range"},
      {"ForeColor = &H", "empty hexadecimal"},
      {"= 5", "no key"},
      {"no equals sign", "no value"},
      {"Font = font(\"Arial\")", "no size"},
      {"Font = font(\"Arial\", 0)", "size 0"},
      {"Font = font(\"Arial\", 12, heavy)", "unknown flag"},
      {"Font = font(\"Arial\", 12, charset 999)", "charset out of range"},
      {"Font = font(\"\", 12)", "empty face"},
      {"Font = font(Arial, 12)", "unquoted face"},
      {"[bad name]", "blank in a section name"},
      {"[]", "empty section name"},
      {"[ok", "unclosed section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const DesignData design = DesignData::Parse(std::string("[ok]\nTheme = 3\n") + c.line + "\nRoundedValue = 7\n");
    ASSERT_EQ(design.Errors().size(), 1u);
    EXPECT_EQ(design.Errors().front().line, 3);
    const ui::MemoryPropertyBag* ok = design.Properties("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(ok->ReadProperty("Theme", std::int32_t{0})), 3);
    EXPECT_EQ(std::get<std::int32_t>(ok->ReadProperty("RoundedValue", std::int32_t{0})), 7);
  }
}

TEST(DesignDataTest, DuplicatesAndEntriesOutsideSectionsAreErrors) {
  const DesignData design = DesignData::Parse("Theme = 1\n[a]\nTheme = 2\ntheme = 3\n[a]\n");
  ASSERT_EQ(design.Errors().size(), 3u);
  EXPECT_EQ(design.Errors()[0].line, 1);
  EXPECT_EQ(design.Errors()[1].line, 4);
  EXPECT_EQ(design.Errors()[2].line, 5);
  // The first Theme (2) is kept; the later duplicate (3) is dropped.
  EXPECT_EQ(std::get<std::int32_t>(design.Properties("a")->ReadProperty("THEME", std::int32_t{0})), 2);
}

TEST(DesignDataTest, EmptyAndBinaryInputNeverCrash) {
  // Empty text parses to no controls at all.
  EXPECT_TRUE(DesignData::Parse("").ControlNames().empty());
  std::string junk;
  // 131 shares no factor with 256, so each run of 256 values of i hits every byte value once. The
  // 4096 bytes hold each byte, NUL included, 16 times.
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 131 + 7) % 256);
  const DesignData design = DesignData::Parse(junk);
  EXPECT_FALSE(design.Errors().empty());
}

}  // namespace
}  // namespace wl::app
