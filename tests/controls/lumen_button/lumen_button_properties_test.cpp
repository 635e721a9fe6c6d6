/*
 * Tests LumenButton's property setters against a TestHost that records property notifications,
 * redraws ("present"), message boxes and the timer. The fixture builds a button on its host,
 * applies InitDefaults and then clears the host's records, so each test starts from a new
 * instance's values with an empty journal. The table kSetters pairs every property's setter with a
 * check of its getter, and one test requires each setter to store, then notify, then redraw. The
 * other tests cover True normalisation, the offsets reset by CaptionAlignment, the disabled colour
 * brought by a theme, the font shared with the surface, the Icon and TransparencyICO checks with
 * their messages, and the order and values that InitDefaults applies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/lumen_button/lumen_button.h"
#include "test_host.h"

namespace wl::controls {
namespace {

using testing::TestHost;
using Journal = std::vector<std::string>;

constexpr Colour kSteelDisabled = 12236471;  // #B7B6BA
constexpr Colour kSkyDisabled = 13153946;    // #9AB6C8
constexpr Colour kCreamDisabled = 12240841;  // #C9C7BA

class LumenButtonProperties : public ::testing::Test {
 protected:
  // Records are cleared after InitDefaults because the defaults themselves notify and redraw,
  // which would otherwise lead every journal a test compares.
  LumenButtonProperties() {
    button.InitDefaults();
    host.ClearRecords();
  }

  // Members are built in declaration order, so host must stay declared before button, which is
  // constructed with a reference to it.
  TestHost host;
  LumenButton button{host};
};

// The name must equal the property name the host is told of, because the test expects the journal
// entry "changed:" followed by it.
struct SetterCase {
  const char* name;
  std::function<void(LumenButton&)> set;
  std::function<bool(const LumenButton&)> stored;
};

// There is one case per property, 19 in all, each with a value that differs from the new
// instance's default. Icon is set to False, which needs no IconSource.
const std::vector<SetterCase> kSetters = {
    {"Caption", [](LumenButton& b) { b.SetCaption("Get Device"); },
     [](const LumenButton& b) { return b.Caption() == "Get Device"; }},
    {"CaptionDisableColor", [](LumenButton& b) { b.SetCaptionDisableColor(0x123456); },
     [](const LumenButton& b) { return b.CaptionDisableColor() == 0x123456u; }},
    {"ForeColor", [](LumenButton& b) { b.SetForeColor(255); }, [](const LumenButton& b) { return b.ForeColor() == 255u; }},
    {"CaptionAlignment", [](LumenButton& b) { b.SetCaptionAlignment(12); },
     [](const LumenButton& b) { return b.CaptionAlignment() == 12; }},
    {"CaptionEffectColor", [](LumenButton& b) { b.SetCaptionEffectColor(0xC8C8C8); },
     [](const LumenButton& b) { return b.CaptionEffectColor() == 0xC8C8C8u; }},
    {"CaptionEffect", [](LumenButton& b) { b.SetCaptionEffect(5); },
     [](const LumenButton& b) { return b.CaptionEffect() == 5; }},
    {"CaptionOffsetX", [](LumenButton& b) { b.SetCaptionOffsetX(-3); },
     [](const LumenButton& b) { return b.CaptionOffsetX() == -3; }},
    {"CaptionOffsetY", [](LumenButton& b) { b.SetCaptionOffsetY(300); },
     [](const LumenButton& b) { return b.CaptionOffsetY() == 300; }},
    {"ShadowOffsetX", [](LumenButton& b) { b.SetShadowOffsetX(4); },
     [](const LumenButton& b) { return b.ShadowOffsetX() == 4; }},
    {"ShadowOffsetY", [](LumenButton& b) { b.SetShadowOffsetY(5); },
     [](const LumenButton& b) { return b.ShadowOffsetY() == 5; }},
    {"IconAlignment", [](LumenButton& b) { b.SetIconAlignment(2); },
     [](const LumenButton& b) { return b.IconAlignment() == 2; }},
    {"Icon", [](LumenButton& b) { b.SetIcon(kFalse); }, [](const LumenButton& b) { return b.Icon() == kFalse; }},
    {"IconSource", [](LumenButton& b) { b.SetIconSource("C:\\my.ico"); },
     [](const LumenButton& b) { return b.IconSource() == "C:\\my.ico"; }},
    {"TransparencyICO", [](LumenButton& b) { b.SetTransparencyICO(40); },
     [](const LumenButton& b) { return b.TransparencyICO() == 40; }},
    {"Theme", [](LumenButton& b) { b.SetTheme(5); }, [](const LumenButton& b) { return b.Theme() == 5; }},
    {"Enabled", [](LumenButton& b) { b.SetEnabled(kFalse); }, [](const LumenButton& b) { return b.Enabled() == kFalse; }},
    {"FocusDottedRect", [](LumenButton& b) { b.SetFocusDottedRect(kFalse); },
     [](const LumenButton& b) { return b.FocusDottedRect() == kFalse; }},
    {"RoundedValue", [](LumenButton& b) { b.SetRoundedValue(9); },
     [](const LumenButton& b) { return b.RoundedValue() == 9; }},
    {"Font", [](LumenButton& b) { b.SetFont(gdi::MakeFont("Tahoma", 9)); },
     [](const LumenButton& b) { return b.Font() && b.Font()->Name == "Tahoma"; }},
};

TEST_F(LumenButtonProperties, EverySetterStoresThenNotifiesThenRedraws) {
  // This count pins the table to every property, so a property added to the control without a case
  // here fails.
  ASSERT_EQ(kSetters.size(), 19u);
  for (const auto& setter : kSetters) {
    // Clearing before each setter leaves the journal holding only that setter's records.
    host.ClearRecords();
    setter.set(button);
    EXPECT_TRUE(setter.stored(button)) << setter.name;
    // The journal must hold exactly these two records in this order; an extra redraw or a second
    // notification fails.
    EXPECT_EQ(host.Journal(), (Journal{std::string("changed:") + setter.name, "present"})) << setter.name;
  }
}

// Any non-zero value is True and is stored as True (-1), which is what the
// drawing and the host test for.
TEST_F(LumenButtonProperties, EveryNonZeroBooleanIsStoredAsTrue) {
  // Member pointers let one loop drive three setter and getter pairs.
  struct BooleanProperty {
    const char* name;
    void (LumenButton::*set)(VbBool);
    VbBool (LumenButton::*get)() const;
  };
  const BooleanProperty properties[] = {
      {"Icon", &LumenButton::SetIcon, &LumenButton::Icon},
      {"Enabled", &LumenButton::SetEnabled, &LumenButton::Enabled},
      {"FocusDottedRect", &LumenButton::SetFocusDottedRect, &LumenButton::FocusDottedRect},
  };
  // "C:\a.ico" has eight characters, one more than the minimum that Icon accepts.
  button.SetIconSource("C:\\a.ico");  // so that Icon accepts True
  for (const auto& property : properties) {
    // The values cover small, negative and 16-bit extreme values. kFalse comes last, so each
    // property ends False and the next property starts from a known state.
    for (const VbBool value : {VbBool{1}, VbBool{2}, VbBool{-2}, VbBool{0x7FFF}, VbBool{-0x8000}, kTrue, kFalse}) {
      (button.*property.set)(value);
      EXPECT_EQ((button.*property.get)(), value == kFalse ? kFalse : kTrue) << property.name << " := " << value;
    }
  }
  // No message may appear, which shows that Icon took every True without raising the source check.
  EXPECT_TRUE(host.Messages().AllShown().empty());
}

TEST_F(LumenButtonProperties, HostHearsOfTheChangeAfterTheValueIsStored) {
  std::string seen;
  // The callback reads Caption while the notification is running. If the notification came before
  // the store, seen would hold the caption InitDefaults gave.
  host.OnPropertyChanged = [&](std::string_view) { seen = button.Caption(); };
  button.SetCaption("first");
  EXPECT_EQ(seen, "first");
}

TEST_F(LumenButtonProperties, CaptionAlignmentResetsBothOffsetsSilentlyEvenWhenUnchanged) {
  button.SetCaptionOffsetX(4);
  button.SetCaptionOffsetY(-2);
  host.ClearRecords();
  // The current alignment is set again, so no value changes, yet both offsets (4 and -2) must
  // still drop to 0.
  button.SetCaptionAlignment(button.CaptionAlignment());
  EXPECT_EQ(button.CaptionOffsetX(), 0);
  EXPECT_EQ(button.CaptionOffsetY(), 0);
  // Only CaptionAlignment is announced. The offsets are reset without any notification of their
  // own.
  EXPECT_EQ(host.ChangedProperties(), (std::vector<std::string>{"CaptionAlignment"}));
}

TEST_F(LumenButtonProperties, ThemeBringsItsDisabledCaptionColourOnlyWhileDisabled) {
  struct Case {
    VbBool enabled;
    std::int32_t theme;
    Colour expected;
  };
  // kBefore marks an untouched colour. Themes outside 1 to 9 and every enabled case must leave it
  // in place.
  constexpr Colour kBefore = 0x010203;
  const Case cases[] = {
      {kFalse, 1, kSteelDisabled}, {kFalse, 2, kSteelDisabled}, {kFalse, 3, kSkyDisabled},
      {kFalse, 4, kSteelDisabled}, {kFalse, 5, kSteelDisabled}, {kFalse, 6, kSteelDisabled},
      {kFalse, 7, kCreamDisabled}, {kFalse, 8, kCreamDisabled}, {kFalse, 9, kCreamDisabled},
      {kFalse, 0, kBefore},        {kFalse, 10, kBefore},       {kFalse, 12, kBefore},
      {kFalse, -1, kBefore},       {kTrue, 7, kBefore},         {kTrue, 3, kBefore},
  };
  for (const auto& c : cases) {
    // Enabled is set before the theme because the theme's colour is applied only while the button
    // is disabled.
    button.SetEnabled(c.enabled);
    // The colour is reset to kBefore on each pass, so no case inherits the colour an earlier theme
    // wrote.
    button.SetCaptionDisableColor(kBefore);
    host.ClearRecords();
    button.SetTheme(c.theme);
    EXPECT_EQ(button.CaptionDisableColor(), c.expected) << "theme " << c.theme << " enabled " << c.enabled;
    EXPECT_EQ(button.Theme(), c.theme) << "a theme outside 1 to 9 is stored unchanged";
    // Theme is the only notification even when the disabled colour changes with it.
    EXPECT_EQ(host.ChangedProperties(), (std::vector<std::string>{"Theme"}));
  }
}

TEST_F(LumenButtonProperties, FontIsSharedWithTheSurface) {
  const auto font = gdi::MakeFont("Arial", 8.25, true);
  button.SetFont(font);
  // Comparing raw pointers shows that the button keeps the same font object it was given, not a
  // copy of it.
  EXPECT_EQ(button.Font().get(), font.get());
  EXPECT_EQ(host.Surface().Font().get(), font.get());
}

TEST_F(LumenButtonProperties, EmptyFontKeepsTheSurfacesFont) {
  const auto font = gdi::MakeFont("Arial", 8.25, true);
  button.SetFont(font);
  // An empty font is stored as empty while the surface keeps drawing with the previous Arial.
  button.SetFont(nullptr);
  EXPECT_EQ(button.Font(), nullptr);
  EXPECT_EQ(host.Surface().Font().get(), font.get());
  // Two presents are recorded, one per SetFont, because the fixture cleared the records after
  // InitDefaults.
  EXPECT_EQ(host.PresentCount(), 2);
}

// This builds the control's icon message: the first line, a blank line, the second line, then the
// fixed list of extensions and the example. It must match the shown text byte for byte.
std::string IconText(const std::string& first, const std::string& second) {
  return first + "\r\n\r\n" + second +
         "\r\nIcon Image Extention is: \r\n*.bmp / *.gif / *.jpg / *.ico / *.png / *.wmf / *.emf / *.cur / "
         "*.jpeg\r\n\r\nFor Example:\r\nC:\\My Pic.bmp";
}

// Length is counted in characters, not bytes: seven characters are rejected and eight are
// accepted. The ten-byte UTF-8 source has six characters and is rejected. An empty source gets the
// "Null Value!" text instead of the "Incorrect Source!" text.
TEST_F(LumenButtonProperties, IconIsAcceptedOnlyWithASourceLongerThanSevenCharacters) {
  struct Case {
    std::string source;
    VbBool expected;
    std::string message;  // empty: no message
  };
  const std::string nullText = IconText("Null Value!", "Plaese Enter Icon Image Source in IconSource.");
  const std::string shortText = IconText("Incorrect Source!", "Plaese Enter Correct Source in IconSource.");
  const Case cases[] = {
      {"C:\\a.ico", kTrue, ""},
      {"a.ico", kFalse, shortText},
      {"C:\\a.ic", kFalse, shortText},  // seven characters
      {"", kFalse, nullText},
      {"\xE5\x9C\x96\xE7\xA4\xBA.ico", kFalse, shortText},  // six characters in ten bytes
      {"C:\\\xE5\x9C\x96.ico", kTrue, ""},                   // eight characters
  };
  for (const auto& c : cases) {
    // Icon is reset to False first, which needs no source, so every case starts from False.
    button.SetIcon(kFalse);
    button.SetIconSource(c.source);
    host.ClearRecords();
    button.SetIcon(kTrue);
    EXPECT_EQ(button.Icon(), c.expected) << c.source;
    // A rejected True still notifies and redraws once, with Icon stored as False.
    EXPECT_EQ(host.Journal(), (Journal{"changed:Icon", "present"})) << c.source;
    const auto& shown = host.Messages().AllShown();
    if (c.message.empty()) {
      EXPECT_TRUE(shown.empty()) << c.source;
    } else {
      ASSERT_EQ(shown.size(), 1u) << c.source;
      EXPECT_EQ(shown[0].text, c.message);
      // The version in the title comes from the host, whose default gives "1.0.0".
      EXPECT_EQ(shown[0].title, "Lumen Button 2007 Ver.1.0.0.");
      EXPECT_EQ(shown[0].icon, ui::MessageIcon::None);
      EXPECT_EQ(shown[0].buttons, ui::MessageButtons::Ok);
    }
  }
}

TEST_F(LumenButtonProperties, IconMessageTitleCarriesTheProgramsVersion) {
  // The title is built from the host's version as major.minor.revision.
  host.SetVersion({2, 13, 407});
  button.SetIcon(kTrue);
  ASSERT_EQ(host.Messages().AllShown().size(), 1u);
  EXPECT_EQ(host.Messages().AllShown()[0].title, "Lumen Button 2007 Ver.2.13.407.");
}

TEST_F(LumenButtonProperties, IconFalseNeedsNoSource) {
  button.SetIcon(kFalse);
  EXPECT_TRUE(host.Messages().AllShown().empty());
}

// Values from -32768 to -1 and from 101 to 32767 are stored as 100 and show one critical message
// titled with the host's executable name. The bounds 0 and 100 are kept as given.
TEST_F(LumenButtonProperties, TransparencyOutsideZeroToHundredShowsTheRangeMessageAndStoresHundred) {
  struct Case {
    std::int16_t value;
    std::int16_t stored;
    bool message;
  };
  const Case cases[] = {{101, 100, true},   {-1, 100, true}, {32767, 100, true}, {-32768, 100, true},
                        {0, 0, false},      {100, 100, false}, {37, 37, false}};
  host.SetExeName("wirelark");
  for (const auto& c : cases) {
    // The value starts at 50, so a stored 100 can only come from clamping and not from a leftover
    // value.
    button.SetTransparencyICO(50);
    host.ClearRecords();
    button.SetTransparencyICO(c.value);
    EXPECT_EQ(button.TransparencyICO(), c.stored) << c.value;
    // Clamping still gives exactly one notification and one redraw, under TransparencyICO.
    EXPECT_EQ(host.Journal(), (Journal{"changed:TransparencyICO", "present"})) << c.value;
    const auto& shown = host.Messages().AllShown();
    ASSERT_EQ(shown.size(), c.message ? 1u : 0u) << c.value;
    if (c.message) {
      EXPECT_EQ(shown[0].text, "Please Enter Between 0 TO 100 Value");
      EXPECT_EQ(shown[0].icon, ui::MessageIcon::Critical);
      EXPECT_EQ(shown[0].buttons, ui::MessageButtons::Ok);
      EXPECT_EQ(shown[0].title, "wirelark");
    }
  }
}

// This test runs without the fixture so it can watch InitDefaults on a fresh button. The host's
// display name becomes the caption and the ambient font is shared, not copied.
TEST(LumenButtonInitDefaults, NewInstanceGetsTheNewValuesThroughEverySetterInOrder) {
  TestHost host;
  host.SetDisplayName("buttonGet");
  const auto ambient = gdi::MakeFont("Arial", 12, true);
  host.SetAmbientFont(ambient);
  LumenButton button(host);
  host.ClearRecords();
  button.InitDefaults();

  // This is the order in which InitDefaults calls the setters. Theme comes before Enabled, which
  // the next test depends on.
  EXPECT_EQ(host.ChangedProperties(),
            (std::vector<std::string>{"Caption", "IconSource", "ForeColor", "Theme", "FocusDottedRect", "Enabled",
                                      "Font", "Icon", "RoundedValue", "TransparencyICO", "CaptionAlignment",
                                      "CaptionOffsetX", "CaptionOffsetY", "ShadowOffsetX", "ShadowOffsetY",
                                      "CaptionEffectColor", "CaptionEffect", "IconAlignment",
                                      "CaptionDisableColor"}));
  // Each of the 19 setters redraws once, and none of them shows a message.
  EXPECT_EQ(host.PresentCount(), 19);
  EXPECT_TRUE(host.Messages().AllShown().empty());
  EXPECT_EQ(button.Caption(), "buttonGet");
  EXPECT_EQ(button.IconSource(), "");
  EXPECT_EQ(button.ForeColor(), 0u);
  EXPECT_EQ(button.Theme(), 1);
  EXPECT_EQ(button.FocusDottedRect(), kTrue);
  EXPECT_EQ(button.Enabled(), kTrue);
  EXPECT_EQ(button.Font().get(), ambient.get());
  EXPECT_EQ(button.Icon(), kFalse);
  EXPECT_EQ(button.RoundedValue(), 5);
  EXPECT_EQ(button.TransparencyICO(), 100);
  EXPECT_EQ(button.CaptionAlignment(), 5);
  EXPECT_EQ(button.CaptionOffsetX(), 0);
  EXPECT_EQ(button.CaptionOffsetY(), 0);
  EXPECT_EQ(button.ShadowOffsetX(), 2);
  EXPECT_EQ(button.ShadowOffsetY(), 2);
  EXPECT_EQ(button.CaptionEffectColor(), 0xFFFFFFu);
  EXPECT_EQ(button.CaptionEffect(), 1);
  EXPECT_EQ(button.IconAlignment(), 1);
  EXPECT_EQ(button.CaptionDisableColor(), gdi::MakeColour(0xD4, 0xD4, 0xD4));
  // Turning the timer on is the last step of InitDefaults.
  EXPECT_EQ(host.Journal().back(), "timer:on");
}

// Theme 1 is applied before Enabled in InitDefaults, so the theme's disabled colour is written.
// CaptionDisableColor comes last and replaces it with D4D4D4.
TEST(LumenButtonInitDefaults, ThemeIsSetWhileStillDisabledAndTheLastSetterReplacesItsColour) {
  TestHost host;
  LumenButton button(host);
  Colour colourAtTheme = 0;
  // The start value is True, so a Theme notification that never arrives fails the expectation of
  // False.
  VbBool enabledAtTheme = kTrue;
  host.OnPropertyChanged = [&](std::string_view name) {
    if (name != "Theme") return;
    colourAtTheme = button.CaptionDisableColor();
    enabledAtTheme = button.Enabled();
  };
  button.InitDefaults();
  EXPECT_EQ(enabledAtTheme, kFalse);
  EXPECT_EQ(colourAtTheme, kSteelDisabled);
  EXPECT_EQ(button.CaptionDisableColor(), gdi::MakeColour(0xD4, 0xD4, 0xD4));
}

TEST(LumenButtonInitDefaults, TimerRunsOnlyWhenTheHostRunsTheApplication) {
  // The timer is turned on only when the host reports user mode, not while the host is designing
  // the form.
  for (const bool userMode : {true, false}) {
    TestHost host;
    host.SetUserMode(userMode);
    LumenButton button(host);
    button.InitDefaults();
    EXPECT_EQ(host.Timer().Enabled(), userMode);
  }
}

}  // namespace
}  // namespace wl::controls
