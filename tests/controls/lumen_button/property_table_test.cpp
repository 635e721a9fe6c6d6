// The property browser's texts of the button, and render_button's --help,
// which lists the value names from them.
#include "controls/lumen_button/property_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace wl::controls {
namespace {

// Each description must match the control's text exactly, including its spelling. A name that is
// not a property gives nullopt.
TEST(PropertyTableTest, DescriptionsAreTheControlsOwnTexts) {
  EXPECT_EQ(PropertyDescription("CaptionAlignment"), "Button Caption Alignment.");
  EXPECT_EQ(PropertyDescription("Icon"), "Button Icon.");
  EXPECT_EQ(PropertyDescription("IconSource"), "Icon Picture Source/Path.Example(C:\\my.ico)");
  EXPECT_EQ(PropertyDescription("CaptionEffectColor"),
            "If You Apply Caption Effect(Shadow,Engraved,etc).This Colour used in Effect.");
  EXPECT_EQ(PropertyDescription("ShadowOffsetY"), "If You apply Shadow in Captioneffects.Shadow Offset Y.");
  EXPECT_EQ(PropertyDescription("TransparencyICO"), "For Icon Picture Transparncy Value.");
  EXPECT_EQ(PropertyDescription("Enabled"), "Button Enabled/Disable.");
  EXPECT_EQ(PropertyDescription("BackColor"), std::nullopt);

  // The set drops duplicates, so a size of 19 means 19 distinct names, each with a non-empty
  // description.
  std::set<std::string_view> names;
  for (const PropertyEntry& entry : kPropertyTable) {
    EXPECT_FALSE(entry.description.empty()) << entry.name;
    names.insert(entry.name);
  }
  EXPECT_EQ(names.size(), 19u) << "every property once";
}

// This is a linear search of the table for a value. It returns an empty view when the value is
// absent.
std::string_view NameOf(std::span<const ValueName> names, std::int32_t value) {
  for (const auto& entry : names) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

TEST(PropertyTableTest, ValueNamesOfTheAlignmentsAndEffects) {
  struct Case {
    std::span<const ValueName> names;
    std::size_t count;  // values 1 to count
    std::int32_t value;
    std::string_view name;
  };
  const Case cases[] = {
      {kCaptionAlignmentNames, 9, 1, "TopLeft"},      {kCaptionAlignmentNames, 9, 4, "TopCentre"},
      {kCaptionAlignmentNames, 9, 5, "MiddleCentre"}, {kCaptionAlignmentNames, 9, 9, "BottomRight"},
      {kCaptionEffectNames, 5, 1, "EffectNone"},      {kCaptionEffectNames, 5, 3, "EffectEngraved"},
      {kCaptionEffectNames, 5, 5, "EffectShadow"},    {kIconAlignmentNames, 2, 1, "IconLeft"},
      {kIconAlignmentNames, 2, 2, "IconRight"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameOf(c.names, c.value), c.name) << c.value;
    ASSERT_EQ(c.names.size(), c.count) << c.name;
    // Each table must be dense and ordered, holding values 1 to count at positions 0 to count-1.
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(c.names[i].value, static_cast<std::int32_t>(i + 1)) << c.name;
  }
}

// This runs the built render_button through popen, with the path quoted so that spaces in it
// survive the shell. On failure it returns an empty text, which then fails the "Usage" assertion.
std::string HelpText() {
  const std::string command = std::string("\"") + RENDER_BUTTON_PATH + "\" --help";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  char buffer[4096];
  // The loop reads until fread returns 0, at end of output or on an error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
  return text;
}

// The help of one option, its lines joined by single blanks.
std::string OptionParagraph(const std::string& help, const std::string& option) {
  // The match needs a leading newline and two spaces and a trailing blank, so an option whose name
  // is a prefix of another's does not match the longer one.
  const std::size_t start = help.find("\n  " + option + " ");
  if (start == std::string::npos) return {};
  // The paragraph ends at the next option line, or at the end of the text when this option is the
  // last.
  const std::size_t end = std::min(help.find("\n  --", start + 1), help.size());
  std::string paragraph;
  for (std::size_t i = start + 1; i < end; ++i) {
    const bool blank = help[i] == ' ' || help[i] == '\n';
    // Runs of spaces and newlines become one blank, and leading blanks are dropped. For example,
    // "--align N    Caption\n      Alignment" becomes "--align N Caption Alignment".
    if (!blank || (!paragraph.empty() && paragraph.back() != ' ')) paragraph += blank ? ' ' : help[i];
  }
  return paragraph;
}

TEST(PropertyTableTest, RenderButtonHelpListsTheValueNames) {
  const std::string help = HelpText();
  ASSERT_NE(help.find("Usage: render_button"), std::string::npos);
  struct Option {
    const char* option;
    std::span<const ValueName> values;
  };
  const Option options[] = {{"--effect", kCaptionEffectNames},
                            {"--align", kCaptionAlignmentNames},
                            {"--icon-alignment", kIconAlignmentNames}};
  for (const Option& o : options) {
    std::string listed;
    // This builds "1 EffectNone, 2 ..." in the format of render_button's ValueNames. Lines the
    // help wrapped are joined again by OptionParagraph.
    for (const ValueName& v : o.values) listed += (listed.empty() ? "" : ", ") + std::to_string(v.value) + " " + std::string(v.name);
    EXPECT_NE(OptionParagraph(help, o.option).find(listed), std::string::npos)
        << o.option << ": " << OptionParagraph(help, o.option) << "\nshould list " << listed;
  }
}

}  // namespace
}  // namespace wl::controls
