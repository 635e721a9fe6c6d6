// The eight buttons as they report themselves after the window has restored
// their stored values, and the design data they come from.
#include <QFile>
#include <set>

#include "app/design_data.h"
#include "window_fixture.h"

namespace wl::app::testing {
namespace {

// One row per button holds what it must report once its stored values are restored. The order
// matches the control order the design text gives in the last test of this file.
struct StoredRow {
  const char* name;
  const char* caption;
  gdi::Colour foreColor;
  gdi::Colour disableColor;
  std::int32_t theme;
  double fontPoints;
};

constexpr gdi::Colour kGreyB7B6BA = 12236471;
constexpr gdi::Colour kBlue9AB6C8 = 13153946;
constexpr gdi::Colour kRed = 255;
constexpr gdi::Colour kGreen = 49152;

const StoredRow kButtons[] = {
    {"lbCaption", "Wirelark", 0, kGreyB7B6BA, 1, 12},
    {"buttonExit", "X", kRed, kBlue9AB6C8, 3, 12},
    {"buttonGet", "Get Device", kGreen, kGreyB7B6BA, 5, 12},
    {"buttonModify", "Modify", kRed, kGreyB7B6BA, 1, 12},
    {"LumenButton1", "V3416.11", kGreen, kGreyB7B6BA, 5, 8.25},
    {"LumenButton2", "X", kGreen, kGreyB7B6BA, 1, 12},
    {"lbJTAG", "QK JTAG", kGreen, kGreyB7B6BA, 1, 12},
    {"buttonModifyMAC", "Modify", kRed, kGreyB7B6BA, 1, 12},
};

class ButtonsTest : public WindowFixture {};

TEST_F(ButtonsTest, EachButtonReportsItsStoredValuesAndDefaults) {
  // Collects each button's font pointer so the count at the end shows whether any two share an
  // object.
  std::set<const gdi::StdFont*> fonts;
  for (const StoredRow& row : kButtons) {
    SCOPED_TRACE(row.name);
    controls::LumenButton* button = window->FindButton(row.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), row.caption);
    EXPECT_EQ(button->ForeColor(), row.foreColor);
    EXPECT_EQ(button->CaptionDisableColor(), row.disableColor);
    // Every button has the same effect colour, so it is not a column of the table.
    EXPECT_EQ(button->CaptionEffectColor(), 16777215u);
    EXPECT_EQ(button->Theme(), row.theme);
    ASSERT_TRUE(button->Font());
    EXPECT_EQ(button->Font()->Name, "Arial");
    EXPECT_DOUBLE_EQ(button->Font()->Size, row.fontPoints);
    EXPECT_TRUE(button->Font()->Bold);
    // The set keys on the raw pointer only; the font stays owned by the button.
    fonts.insert(button->Font().get());
    // Not stored: the defaults of a stored instance.
    EXPECT_EQ(button->CaptionOffsetX(), 0);
    EXPECT_EQ(button->CaptionOffsetY(), 0);
    EXPECT_EQ(button->ShadowOffsetX(), 2);
    EXPECT_EQ(button->ShadowOffsetY(), 2);
    EXPECT_EQ(button->CaptionEffect(), 1);
    EXPECT_EQ(button->CaptionAlignment(), 5);
    EXPECT_EQ(button->IconAlignment(), 1);
    EXPECT_EQ(button->Icon(), controls::kFalse);
    EXPECT_EQ(button->IconSource(), "");
    EXPECT_EQ(button->TransparencyICO(), 100);
    EXPECT_EQ(button->RoundedValue(), 5);
    EXPECT_EQ(button->Enabled(), controls::kTrue);
    EXPECT_EQ(button->FocusDottedRect(), controls::kTrue);
  }
  EXPECT_EQ(fonts.size(), std::size(kButtons));  // no two buttons share a font object
  // Loading and reading the buttons must leave the fixture's boxes with nothing shown.
  EXPECT_TRUE(boxes.AllShown().empty());
}

TEST_F(ButtonsTest, HoverPollRunsAndTheAmbientFontIsTheWindowFont) {
  for (const StoredRow& row : kButtons) {
    SCOPED_TRACE(row.name);
    // Host returns the hosting widget for a button, not the button itself. The timer and the
    // ambient values below are read from that widget.
    ui::ControlWidget* host = Host(row.name);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->CheckTimer().Enabled());
    EXPECT_TRUE(host->AmbientUserMode());
    ASSERT_TRUE(host->AmbientFont());
    EXPECT_EQ(host->AmbientFont()->Name, "細明體");
    // 12 points is 16 pixels at 96 dots per inch, the pixel size the layout test expects of the
    // window font in the same face.
    EXPECT_DOUBLE_EQ(host->AmbientFont()->Size, 12);
    EXPECT_EQ(host->AmbientFont()->Charset, 136);
  }
}

TEST(DesignDataTest, TheWindowsDesignTextReadsWithoutErrors) {
  QFile file(QStringLiteral(":/wirelark/frm_broadcase.design"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // toStdString copies the bytes of the resource as they are, so the UTF-8 text reaches Parse
  // unchanged.
  const DesignData design = DesignData::Parse(file.readAll().toStdString());
  EXPECT_TRUE(design.Errors().empty());
  const std::vector<std::string> expected = {"lbCaption",    "buttonExit",   "buttonGet", "buttonModify",
                                             "LumenButton1", "LumenButton2", "lbJTAG",    "buttonModifyMAC"};
  // The names must come in the order they appear in the text, not sorted; this is the same order
  // as kButtons.
  EXPECT_EQ(design.ControlNames(), expected);
}

}  // namespace
}  // namespace wl::app::testing
