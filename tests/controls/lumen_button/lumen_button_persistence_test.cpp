/*
 * Checks how LumenButton saves to and loads from a RecordingPropertyBag on a TestHost: the order
 * of keys written and read, the defaults and value types, which values get stored, how stored
 * values of another type convert, and what the read order does to later properties. It also checks
 * the side effects of loading: messages shown, the number of redraws and the timer state. The
 * fixture gives the host an ambient font before any button is built, and that font is what a
 * button takes when no Font is stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "controls/lumen_button/lumen_button.h"
#include "recording_property_bag.h"
#include "test_host.h"

namespace wl::controls {
namespace {

using testing::RecordingPropertyBag;
using testing::TestHost;
using ui::PropertyValue;
using Keys = std::vector<std::string>;

// Stored as captiondisablecolor in the main-window case, where loading theme 3 afterwards replaces
// it with the theme's colour.
constexpr Colour kNewDisabled = 0xD4D4D4;

// Saving writes ForeColor right after IconSource, while loading reads it after the shadow offsets
// and reads each offset pair Y before X. The tests compare whole sequences, so moving one key in
// either list fails them.
const Keys kWriteOrder = {"Caption",         "IconSource",    "ForeColor",     "CaptionDisableColor",
                          "CaptionEffectColor", "CaptionEffect", "CaptionOffsetX", "CaptionOffsetY",
                          "ShadowOffsetX",   "ShadowOffsetY", "Theme",         "FocusDottedRect",
                          "Enabled",         "Font",          "Icon",          "RoundedValue",
                          "TransparencyICO", "CaptionAlignment", "IconAlignment"};

const Keys kReadOrder = {"Caption",       "IconSource",    "CaptionDisableColor", "CaptionEffectColor",
                         "CaptionEffect", "CaptionOffsetY", "CaptionOffsetX",     "ShadowOffsetY",
                         "ShadowOffsetX", "ForeColor",     "Theme",               "FocusDottedRect",
                         "Enabled",       "Font",          "Icon",                "RoundedValue",
                         "TransparencyICO", "CaptionAlignment", "IconAlignment"};

// The key of each write, in the order SaveProperties made the writes.
Keys WrittenKeys(const RecordingPropertyBag& bag) {
  Keys keys;
  for (const auto& write : bag.Writes()) keys.push_back(write.key);
  return keys;
}

class LumenButtonPersistence : public ::testing::Test {
 protected:
  // Set in the constructor so the ambient font is in place before any test builds a LumenButton on
  // host.
  LumenButtonPersistence() { host.SetAmbientFont(ambient); }

  gdi::FontRef ambient = gdi::MakeFont("Arial", 12, true);
  TestHost host;
};

TEST_F(LumenButtonPersistence, SaveWritesEveryKeyInOrderWithItsTypeAndDefault) {
  LumenButton button(host);
  button.InitDefaults();
  RecordingPropertyBag bag;
  button.SaveProperties(bag);
  ASSERT_EQ(WrittenKeys(bag), kWriteOrder);
  // Parallel to kWriteOrder. The Font default is the ambient font object itself, and the written
  // value must hold the same variant alternative as its default, e.g. Enabled a bool and ForeColor
  // an int.
  const std::vector<PropertyValue> defaults = {
      std::string(), std::string(), 0, 13948116, 13158600, 1, 0, 0, 2, 2, 1, true, true, ambient, false, 5, 100, 5, 1};
  for (std::size_t i = 0; i < kWriteOrder.size(); ++i) {
    EXPECT_EQ(bag.Writes()[i].defaultValue, defaults[i]) << kWriteOrder[i];
    EXPECT_EQ(bag.Writes()[i].value.index(), defaults[i].index()) << kWriteOrder[i] << " value type";
  }
}

// Only values that differ from their write defaults are stored: Caption takes the display name
// "lbCaption" over the empty default, and InitDefaults gives the effect colour 16777215 where the
// default is 13158600. StoredKeys reports the keys in lower case.
TEST_F(LumenButtonPersistence, NewInstanceSavedUnchangedStoresOnlyItsNameAndEffectColour) {
  host.SetDisplayName("lbCaption");
  LumenButton button(host);
  button.InitDefaults();
  RecordingPropertyBag bag;
  button.SaveProperties(bag);
  EXPECT_EQ(bag.StoredKeys(), (Keys{"caption", "captioneffectcolor"}));
  EXPECT_EQ(*bag.Stored("Caption"), PropertyValue(std::string("lbCaption")));
  EXPECT_EQ(*bag.Stored("CaptionEffectColor"), PropertyValue(16777215));
}

// Caption "" and effect colour 0xC8C8C8 match their defaults, so they are left out of StoredKeys.
// Host records are cleared just before saving, so the empty journal covers SaveProperties alone.
TEST_F(LumenButtonPersistence, SaveStoresChangedValuesWithTheirTypes) {
  LumenButton button(host);
  button.InitDefaults();
  const auto font = gdi::MakeFont("Arial", 8.25, true);
  button.SetCaption("");
  button.SetCaptionEffectColor(0xC8C8C8);
  button.SetTheme(5);
  button.SetEnabled(kFalse);
  button.SetFocusDottedRect(kFalse);
  button.SetFont(font);
  button.SetShadowOffsetY(-7);
  button.SetTransparencyICO(0);
  button.SetForeColor(49152);
  host.ClearRecords();
  RecordingPropertyBag bag;
  button.SaveProperties(bag);
  EXPECT_EQ(bag.StoredKeys(),
            (Keys{"forecolor", "shadowoffsety", "theme", "focusdottedrect", "enabled", "font", "transparencyico"}));
  EXPECT_EQ(*bag.Stored("ForeColor"), PropertyValue(49152));
  EXPECT_EQ(*bag.Stored("ShadowOffsetY"), PropertyValue(-7));
  EXPECT_EQ(*bag.Stored("Theme"), PropertyValue(5));
  EXPECT_EQ(*bag.Stored("Enabled"), PropertyValue(false));
  EXPECT_EQ(*bag.Stored("FocusDottedRect"), PropertyValue(false));
  EXPECT_EQ(*bag.Stored("Font"), PropertyValue(font));
  EXPECT_EQ(*bag.Stored("TransparencyICO"), PropertyValue(0));
  EXPECT_TRUE(host.Journal().empty()) << "saving changes nothing and draws nothing";
}

// An empty bag still reads all 19 keys. The host sees each as a changed property in read order and
// presents 19 times, and the last journal entry turns the timer on.
TEST_F(LumenButtonPersistence, LoadReadsEveryKeyInOrderAndRedrawsNineteenTimes) {
  RecordingPropertyBag bag;
  LumenButton button(host);
  host.ClearRecords();
  button.LoadProperties(bag);
  EXPECT_EQ(bag.Reads(), kReadOrder);
  EXPECT_EQ(host.ChangedProperties(), kReadOrder);
  EXPECT_EQ(host.PresentCount(), 19);
  EXPECT_EQ(host.Journal().back(), "timer:on");
}

// With nothing stored, each property takes its write default. The effect colour comes back as
// 0xC8C8C8, not the white that InitDefaults sets. The font is compared by pointer, so it must be
// the ambient object itself.
TEST_F(LumenButtonPersistence, LoadOfNothingGivesTheStoredDefaults) {
  RecordingPropertyBag bag;
  LumenButton button(host);
  button.LoadProperties(bag);
  EXPECT_EQ(button.Caption(), "");
  EXPECT_EQ(button.CaptionEffectColor(), 0xC8C8C8u);
  EXPECT_EQ(button.Font().get(), ambient.get());
  EXPECT_EQ(button.Theme(), 1);
  EXPECT_EQ(button.Enabled(), kTrue);
  EXPECT_EQ(button.TransparencyICO(), 100);
  EXPECT_EQ(button.ShadowOffsetX(), 2);
  EXPECT_EQ(button.RoundedValue(), 5);
  // Theme 1 is set before Enabled, while the new instance is still disabled.
  EXPECT_EQ(button.CaptionDisableColor(), 12236471u);
}

// Keys are stored in lower case. Offsets 4 and 9 are read but end at 0, and theme 3 is read after
// CaptionDisableColor, so the stored kNewDisabled does not survive. The font also reaches the
// host's drawing surface.
TEST_F(LumenButtonPersistence, LoadOfAMainWindowButtonAppliesItsValuesAndTheReadOrdersConsequences) {
  RecordingPropertyBag bag;
  const auto font = gdi::MakeFont("Arial", 12, true);
  bag.Store("caption", std::string("X"));
  bag.Store("forecolor", 255);
  bag.Store("captiondisablecolor", static_cast<std::int32_t>(kNewDisabled));
  bag.Store("captioneffectcolor", 16777215);
  bag.Store("theme", 3);
  bag.Store("font", font);
  bag.Store("captionoffsetx", 4);
  bag.Store("captionoffsety", 9);
  bag.Store("shadowoffsetx", 6);
  LumenButton button(host);
  button.LoadProperties(bag);
  EXPECT_EQ(button.Caption(), "X");
  EXPECT_EQ(button.ForeColor(), 255u);
  EXPECT_EQ(button.CaptionEffectColor(), 16777215u);
  EXPECT_EQ(button.Theme(), 3);
  EXPECT_EQ(button.Font().get(), font.get());
  EXPECT_EQ(host.Surface().Font().get(), font.get());
  EXPECT_EQ(button.ShadowOffsetX(), 6);
  EXPECT_EQ(button.CaptionOffsetX(), 0) << "CaptionAlignment comes after the offsets";
  EXPECT_EQ(button.CaptionOffsetY(), 0);
  EXPECT_EQ(button.CaptionDisableColor(), 13153946u) << "the theme's colour replaces the stored one";
}

// Theme 12 is kept as stored, and the stored disabled colour survives because no theme colour
// replaces it.
TEST_F(LumenButtonPersistence, LoadKeepsAThemeOutsideOneToNineAndTheStoredDisabledColour) {
  RecordingPropertyBag bag;
  bag.Store("theme", 12);
  bag.Store("captiondisablecolor", 0x123456);
  LumenButton button(host);
  button.LoadProperties(bag);
  EXPECT_EQ(button.Theme(), 12);
  EXPECT_EQ(button.CaptionDisableColor(), 0x123456u);
}

TEST_F(LumenButtonPersistence, StoredIconIsTestedAgainstTheStoredSource) {
  struct Case {
    const char* source;
    VbBool icon;
    std::size_t messages;
  };
  // Icon stays on only with the absolute path. A relative path or no source leaves it off with one
  // message, and every case still presents 19 times.
  const Case cases[] = {{"C:\\a.ico", kTrue, 0}, {"a.ico", kFalse, 1}, {nullptr, kFalse, 1}};
  for (const auto& c : cases) {
    // A fresh host per case, so the message and present counts belong to that case alone.
    TestHost caseHost;
    RecordingPropertyBag bag;
    bag.Store("Icon", true);
    if (c.source != nullptr) bag.Store("IconSource", std::string(c.source));
    LumenButton button(caseHost);
    button.LoadProperties(bag);
    EXPECT_EQ(button.Icon(), c.icon) << (c.source ? c.source : "(none)");
    EXPECT_EQ(caseHost.Messages().AllShown().size(), c.messages);
    EXPECT_EQ(caseHost.PresentCount(), 19);
  }
}

// 250 is outside 0 to 100. The load shows exactly one message with this text and keeps 100 in
// place of the stored value.
TEST_F(LumenButtonPersistence, StoredOutOfRangeTransparencyShowsTheMessageAndLoadsAsHundred) {
  RecordingPropertyBag bag;
  bag.Store("TransparencyICO", 250);
  LumenButton button(host);
  button.LoadProperties(bag);
  EXPECT_EQ(button.TransparencyICO(), 100);
  ASSERT_EQ(host.Messages().AllShown().size(), 1u);
  EXPECT_EQ(host.Messages().AllShown()[0].text, "Please Enter Between 0 TO 100 Value");
}

// Each stored value has the wrong type for its key. Text and numbers convert where they can, and
// "&HFF&" reads as 255. Values that cannot convert, or that do not fit 16 bits, fall back to the
// default, and the load still presents 19 times.
TEST_F(LumenButtonPersistence, StoredValuesOfAnotherTypeConvertOrFallBackToTheDefault) {
  RecordingPropertyBag bag;
  bag.Store("Caption", 42);                       // number as text
  bag.Store("Theme", std::string(" 5 "));         // text as number
  bag.Store("ForeColor", std::string("&HFF&"));   // hexadecimal text
  bag.Store("Enabled", std::string("False"));     // text as boolean
  bag.Store("FocusDottedRect", 0);                // number as boolean
  bag.Store("RoundedValue", gdi::MakeFont("Arial", 9));  // no conversion: default 5
  bag.Store("ShadowOffsetX", 70000);              // too wide for 16 bits: default 2
  bag.Store("Font", std::string("Arial"));        // no conversion: the ambient font
  bag.Store("CaptionEffect", std::string("five"));  // no number: default 1
  LumenButton button(host);
  button.LoadProperties(bag);
  EXPECT_EQ(button.Caption(), "42");
  EXPECT_EQ(button.Theme(), 5);
  EXPECT_EQ(button.ForeColor(), 255u);
  EXPECT_EQ(button.Enabled(), kFalse);
  EXPECT_EQ(button.FocusDottedRect(), kFalse);
  EXPECT_EQ(button.RoundedValue(), 5);
  EXPECT_EQ(button.ShadowOffsetX(), 2);
  EXPECT_EQ(button.Font().get(), ambient.get());
  EXPECT_EQ(button.CaptionEffect(), 1);
  EXPECT_EQ(host.PresentCount(), 19);
}

// After LoadProperties the host's timer is enabled only when the host is in user mode.
TEST_F(LumenButtonPersistence, TimerAfterLoadFollowsTheHostsUserMode) {
  for (const bool userMode : {true, false}) {
    TestHost caseHost;
    caseHost.SetUserMode(userMode);
    RecordingPropertyBag bag;
    LumenButton button(caseHost);
    button.LoadProperties(bag);
    EXPECT_EQ(caseHost.Timer().Enabled(), userMode);
  }
}

// Saves a customised button and loads the bag into a new instance on another host with the same
// ambient font. Every changed value comes back, the unchanged effect colour comes back as white,
// and the absolute icon path lets Icon load without any message.
TEST_F(LumenButtonPersistence, SavedValuesLoadBackIntoANewInstance) {
  LumenButton original(host);
  original.InitDefaults();
  original.SetCaption("Get Device");
  original.SetForeColor(49152);
  original.SetTheme(5);
  original.SetCaptionEffect(4);
  original.SetShadowOffsetX(-3);
  original.SetIconSource("C:\\icons\\get.png");
  original.SetIcon(kTrue);
  original.SetTransparencyICO(60);
  original.SetRoundedValue(8);
  original.SetCaptionAlignment(9);
  original.SetIconAlignment(2);
  original.SetFocusDottedRect(kFalse);
  RecordingPropertyBag bag;
  original.SaveProperties(bag);

  TestHost otherHost;
  otherHost.SetAmbientFont(ambient);
  LumenButton copy(otherHost);
  copy.LoadProperties(bag);
  EXPECT_EQ(copy.Caption(), "Get Device");
  EXPECT_EQ(copy.ForeColor(), 49152u);
  EXPECT_EQ(copy.Theme(), 5);
  EXPECT_EQ(copy.CaptionEffect(), 4);
  EXPECT_EQ(copy.ShadowOffsetX(), -3);
  EXPECT_EQ(copy.IconSource(), "C:\\icons\\get.png");
  EXPECT_EQ(copy.Icon(), kTrue);
  EXPECT_EQ(copy.TransparencyICO(), 60);
  EXPECT_EQ(copy.RoundedValue(), 8);
  EXPECT_EQ(copy.CaptionAlignment(), 9);
  EXPECT_EQ(copy.IconAlignment(), 2);
  EXPECT_EQ(copy.FocusDottedRect(), kFalse);
  EXPECT_EQ(copy.CaptionEffectColor(), 0xFFFFFFu);
  EXPECT_EQ(copy.Font().get(), ambient.get());
  EXPECT_TRUE(otherHost.Messages().AllShown().empty());
}

}  // namespace
}  // namespace wl::controls
