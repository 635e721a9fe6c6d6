// The control table of the main window: positions and sizes (15 twips per
// pixel), visibility, tab stops, fonts, texts and the window itself.
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "platform/ui/list_box.h"
#include "platform/ui/stretched_image.h"
#include "window_fixture.h"

namespace wl::app::testing {
namespace {

// Visible rows must report isVisible true once the window is shown. Hidden rows are the service
// panel, which lies below the window's 400-pixel height.
enum class Shown { Visible, Hidden };
// Stop means the focus policy includes TabFocus; None means it does not.
enum class Tab { Stop, None };

struct ControlRow {
  const char* name;
  QRect pixels;
  Shown shown;
  Tab tab;
};

// Pixels worked out by hand from the twips of the design.
const std::vector<ControlRow> kControls = {
    {"Image1", {0, 0, 631, 397}, Shown::Visible, Tab::None},
    {"lbCaption", {8, 8, 585, 25}, Shown::Visible, Tab::Stop},
    {"buttonExit", {597, 8, 25, 25}, Shown::Visible, Tab::Stop},
    {"buttonGet", {8, 40, 201, 25}, Shown::Visible, Tab::Stop},
    {"Label1", {8, 72, 177, 25}, Shown::Visible, Tab::None},
    {"Label2", {184, 72, 201, 25}, Shown::Visible, Tab::None},
    {"Label3", {384, 72, 233, 25}, Shown::Visible, Tab::None},
    {"listIP", {8, 96, 609, 257}, Shown::Visible, Tab::Stop},
    {"Label5", {8, 360, 33, 25}, Shown::Visible, Tab::None},
    {"txtGetIP", {48, 360, 193, 25}, Shown::Visible, Tab::Stop},
    {"Label4", {248, 360, 97, 25}, Shown::Visible, Tab::None},
    {"txtGetMask", {352, 360, 169, 25}, Shown::Visible, Tab::Stop},
    {"buttonModify", {528, 360, 89, 25}, Shown::Visible, Tab::Stop},
    {"LumenButton1", {0, 387, 632, 15}, Shown::Visible, Tab::Stop},
    // The MAC row lies below the client area and takes no focus outside the
    // service mode.
    {"LumenButton2", {8, 408, 25, 25}, Shown::Visible, Tab::None},
    {"lbJTAG", {48, 408, 113, 25}, Shown::Visible, Tab::None},
    {"chkRandom", {184, 408, 17, 25}, Shown::Visible, Tab::None},
    {"Label10", {200, 408, 81, 25}, Shown::Visible, Tab::None},
    {"Label9", {296, 408, 49, 25}, Shown::Visible, Tab::None},
    {"txtGetMAC", {352, 408, 169, 25}, Shown::Visible, Tab::None},
    {"buttonModifyMAC", {528, 408, 89, 25}, Shown::Visible, Tab::None},
    // The service panel.
    {"cmdConnect", {464, 472, 113, 24}, Shown::Hidden, Tab::Stop},
    {"lblStatus", {584, 472, 25, 25}, Shown::Hidden, Tab::None},
    {"Label7", {16, 496, 89, 25}, Shown::Hidden, Tab::None},
    {"txtIO", {104, 496, 209, 25}, Shown::Hidden, Tab::Stop},
    {"cmdGetIO", {320, 496, 137, 24}, Shown::Hidden, Tab::Stop},
    {"cmdSetIO", {464, 496, 137, 24}, Shown::Hidden, Tab::Stop},
    {"Label6", {16, 528, 89, 25}, Shown::Hidden, Tab::None},
    {"txtHL", {104, 528, 209, 25}, Shown::Hidden, Tab::Stop},
    {"cmdSetHL", {320, 528, 137, 24}, Shown::Hidden, Tab::Stop},
    {"Label8", {16, 560, 89, 25}, Shown::Hidden, Tab::None},
    {"txtUserCode", {104, 560, 209, 25}, Shown::Hidden, Tab::Stop},
    {"cmdGetUserCode", {320, 560, 137, 24}, Shown::Hidden, Tab::Stop},
    {"cmdSetUserCode", {464, 560, 137, 24}, Shown::Hidden, Tab::Stop},
    {"lblOldMAC", {16, 592, 89, 25}, Shown::Hidden, Tab::None},
    {"txtOldMAC", {104, 592, 209, 25}, Shown::Hidden, Tab::Stop},
};

class LayoutTest : public WindowFixture {};

TEST_F(LayoutTest, EveryControlHasItsPlaceVisibilityAndTabStop) {
  // Children report isVisible as false until the window itself is shown, so the window has to be
  // shown before the visibility checks.
  ShowAt({40, 40});
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    // Each control is a direct child of the window, so its geometry is in window coordinates, as
    // the table gives them.
    EXPECT_EQ(control->parentWidget(), window.get());
    EXPECT_EQ(control->geometry(), row.pixels);
    EXPECT_EQ(control->isVisible(), row.shown == Shown::Visible);
    // Only the TabFocus bit is checked; click focus is free to differ.
    EXPECT_EQ((control->focusPolicy() & Qt::TabFocus) != 0, row.tab == Tab::Stop);
  }
}

TEST_F(LayoutTest, WindowIsFixedTitledAndWithoutSystemButtons) {
  // Equal minimum and maximum sizes make the window fixed, so the user cannot resize it.
  EXPECT_EQ(window->size(), QSize(631, 400));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Wirelark"));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::Window);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // The window type, masked out of the hints, must be a plain Window and not, for example, a Tool
  // or Dialog.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);  // a plain window: listed in the task bar
  const QList<QSize> iconSizes = window->windowIcon().availableSizes();
  EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
  EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
}

// Read by the program's own reader, the icon's entries come out as the
// toolkit's own reader shows them.
TEST_F(LayoutTest, ProgramIconHasTheIconFilesPixels) {
  // ProgramIcon decodes the .ico with the program's own code. The reference below loads the same
  // resource through Qt's image reader.
  const QIcon ours = FrmBroadcase::ProgramIcon();
  const QIcon toolkits(QStringLiteral(":/wirelark/wirelark.ico"));
  for (const int size : {16, 32}) {
    SCOPED_TRACE(size);
    // Both images are converted to one format, so QImage equality compares pixels and not the
    // formats each reader produced.
    const QImage expected = toolkits.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage actual = ours.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The size is checked first, so a missing entry shows up as a size mismatch and not as a pixel
    // mismatch.
    ASSERT_EQ(actual.size(), QSize(size, size));
    EXPECT_EQ(actual, expected);
  }
}

TEST_F(LayoutTest, BackgroundPictureIsStretchedOverImage1) {
  ShowAt({40, 40});
  auto* image = window->Image1();
  ASSERT_FALSE(image->Picture().isNull());
  // Decoded at the largest of the format's reductions that still covers the
  // tallest Image1 (631 x 445 in the service mode): half of 1600 x 1200.
  EXPECT_EQ(image->Picture().size(), QSize(800, 600));
  // Stretched is the picture scaled to Image1's current 631 x 397 pixels, whatever size it was
  // decoded at.
  const QImage& stretched = image->Stretched();
  EXPECT_EQ(stretched.size(), QSize(631, 397));
  // White at the top edge inside the frame, mid grey just above the middle,
  // a dark frame along the edges.
  EXPECT_GT(qGray(stretched.pixel(315, 6)), 235);
  // Two bounds, from below and above, pin the middle pixel to a mid grey rather than to an exact
  // value.
  EXPECT_LT(qGray(stretched.pixel(315, 178)), 150);
  EXPECT_GT(qGray(stretched.pixel(315, 178)), 105);
  EXPECT_LT(qGray(stretched.pixel(0, 200)), 80);
  // Behind every other control: first in the stacking order.
  QWidget* bottom = nullptr;
  // children() lists widgets bottom first in stacking order. qobject_cast skips any child that is
  // not a widget, so the first widget found is the bottom one.
  for (QObject* child : window->children()) {
    if ((bottom = qobject_cast<QWidget*>(child))) break;
  }
  EXPECT_EQ(bottom, image);
}

TEST_F(LayoutTest, TextsFontsColoursAndLimits) {
  // The lambda returns null for a missing name; the ASSERT in the loop stops at that row.
  const auto label = [&](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name)); };
  struct LabelRow {
    const char* name;
    const char* text;
    int pixelSize;
    bool bold;
    bool border;
    bool opaque;
    Qt::Alignment horizontal;
    QColor colour;
  };
  // lightBlue is 0x8080FF, a paler colour than the pure blue used for Label10.
  const QColor black(Qt::black), lightBlue(0x80, 0x80, 0xFF), blue(0, 0, 0xFF);
  const LabelRow rows[] = {
      {"Label1", "IP", 19, false, true, true, Qt::AlignHCenter, black},
      {"Label2", "Sub Mask", 19, false, true, true, Qt::AlignHCenter, black},
      {"Label3", "MAC Address", 19, false, true, true, Qt::AlignHCenter, black},
      {"Label5", "IP", 19, true, false, false, Qt::AlignRight, lightBlue},
      {"Label4", "Sub Mask", 19, true, false, false, Qt::AlignRight, lightBlue},
      {"Label10", "Random", 19, true, false, false, Qt::AlignRight, blue},
      {"Label9", "MAC", 19, true, false, false, Qt::AlignRight, lightBlue},
      {"lblStatus", "", 16, false, false, true, Qt::AlignHCenter, black},
      {"Label7", "I / O", 16, false, true, true, Qt::AlignHCenter, black},
      {"Label6", "Output Flag", 16, false, true, true, Qt::AlignHCenter, black},
      {"Label8", "User Code", 16, false, true, true, Qt::AlignHCenter, black},
      {"lblOldMAC", "MAC", 16, false, true, true, Qt::AlignHCenter, black},
  };
  for (const LabelRow& row : rows) {
    SCOPED_TRACE(row.name);
    QLabel* l = label(row.name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text(), QString::fromUtf8(row.text));
    // The fonts are set in pixels; a font set in points would report -1 here.
    EXPECT_EQ(l->font().pixelSize(), row.pixelSize);
    EXPECT_EQ(l->font().bold(), row.bold);
    EXPECT_EQ(l->frameShape() == QFrame::Box, row.border);
    // The transparent labels leave the background picture showing through behind their text.
    EXPECT_EQ(l->autoFillBackground(), row.opaque);
    // The vertical alignment bits are masked off, so only the horizontal placement is compared.
    EXPECT_EQ(l->alignment() & Qt::AlignHorizontal_Mask, row.horizontal);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), row.colour);
  }
  // A service-panel label takes the window's Chinese face, not a face of its own.
  EXPECT_EQ(label("Label7")->font().family(), QString::fromUtf8("細明體"));

  EXPECT_EQ(window->font().family(), QString::fromUtf8("細明體"));
  EXPECT_EQ(window->font().pixelSize(), 16);
  EXPECT_EQ(window->listIP()->font().family(), QStringLiteral("Arial Black"));
  EXPECT_EQ(window->listIP()->ListCount(), 0);
  // Unsorted: lines stay in the order they come, not in the order of their texts.
  const std::vector<std::string> lines = {"192.168.001.020", "010.000.000.005", "192.168.001.003", "010.000.000.005"};
  for (const std::string& line : lines) window->listIP()->AddItem(line);
  ASSERT_EQ(window->listIP()->ListCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(window->listIP()->List(i), lines[static_cast<std::size_t>(i)]) << i;
  EXPECT_TRUE(window->txtGetIP()->font().bold());
  EXPECT_EQ(window->txtGetIP()->text(), QString());
  EXPECT_EQ(window->txtGetMAC()->font().family(), QStringLiteral("Arial Black"));
  EXPECT_EQ(window->txtOldMAC()->text(), QStringLiteral("MAC"));
  // 1 << 20 is 1048576 characters, far above any address text, so these two fields are in effect
  // unlimited.
  EXPECT_GE(window->txtGetIP()->maxLength(), 1 << 20);
  EXPECT_GE(window->txtGetMask()->maxLength(), 1 << 20);
  // Only the three service fields are held to 8 characters.
  for (const char* limited : {"txtIO", "txtHL", "txtUserCode"}) {
    SCOPED_TRACE(limited);
    EXPECT_EQ(window->findChild<QLineEdit*>(QString::fromLatin1(limited))->maxLength(), 8);
  }
  auto* connect = window->findChild<QPushButton*>(QStringLiteral("cmdConnect"));
  // The two blanks inside the caption are kept as they are.
  EXPECT_EQ(connect->text(), QStringLiteral("TCP  Connect"));
  EXPECT_EQ(connect->font().family(), QString::fromUtf8("新細明體"));
  EXPECT_EQ(connect->font().pixelSize(), 12);
  EXPECT_FALSE(window->chkRandom()->isChecked());
  EXPECT_EQ(window->chkRandom()->text(), QStringLiteral("Random"));
}

TEST_F(LayoutTest, ChineseWindowFontResolvesToAnInstalledFace) {
  // Without the substitution, the face falls back to a Latin-only sans.
  EXPECT_NE(QFontInfo(window->font()).family(), QStringLiteral("DejaVu Sans"));
}

TEST_F(LayoutTest, TimersAndSocketAtStart) {
  EXPECT_TRUE(window->Timer1().Enabled());
  // Timer1 runs from the start every 500 ms. Timer2 is set to 3000 ms but stays off until
  // something enables it.
  EXPECT_EQ(window->Timer1().Interval(), 500);
  EXPECT_FALSE(window->Timer2().Enabled());
  EXPECT_EQ(window->Timer2().Interval(), 3000);
  EXPECT_EQ(window->Winsock3().State(), net::SocketState::Closed);
}

// Follows Tab from txtGetIP until the focus comes back.
std::vector<std::string> TabCycle(FrmBroadcase& window) {
  std::vector<std::string> names;
  // 40 is well above the 13 stops of the longest cycle. The cap ends a cycle that never returns to
  // txtGetIP.
  for (int i = 0; i < 40; ++i) {
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget, for example while the window is inactive, there is nothing to follow
    // and the names gathered so far are returned.
    if (!focus) break;
    names.push_back(focus->objectName().toStdString());
    QTest::keyClick(focus, Qt::Key_Tab);
    // The check comes after the key, so txtGetIP is recorded once, at the start, and not again
    // when the focus returns to it.
    if (QApplication::focusWidget() == window.txtGetIP()) break;
  }
  return names;
}

TEST_F(LayoutTest, TabOrderSkipsTheMacRowOutsideTheServiceMode) {
  ShowAt({40, 40});
  window->activateWindow();
  // QApplication gives a focus widget only while the window is active, so the test waits for that
  // before reading it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(QApplication::focusWidget(), window->txtGetIP());  // the focus starts there

  const std::vector<std::string> normal = {"txtGetIP", "txtGetMask", "buttonModify", "listIP",
                                           "lbCaption", "buttonExit", "buttonGet",   "LumenButton1"};
  EXPECT_EQ(TabCycle(*window), normal);

  // Making the MAC row reachable puts its controls, and txtGetMAC after buttonModify, into the
  // same cycle.
  window->SetMacRowReachable(true);
  const std::vector<std::string> service = {"txtGetIP",  "txtGetMask",     "buttonModify", "txtGetMAC",
                                            "listIP",    "lbCaption",      "buttonExit",   "buttonGet",
                                            "chkRandom", "buttonModifyMAC", "lbJTAG",      "LumenButton1",
                                            "LumenButton2"};
  EXPECT_EQ(TabCycle(*window), service);

  window->SetMacRowReachable(false);
  // Switching the MAC row back off restores exactly the shorter cycle.
  EXPECT_EQ(TabCycle(*window), normal);
}

}  // namespace
}  // namespace wl::app::testing
