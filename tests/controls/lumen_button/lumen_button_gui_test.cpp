// LumenButtons of themes 1, 3 and 5 on a real window (offscreen platform),
// driven through Qt's own input: QTest's mouse and keys, and the cursor
// moved with QCursor::setPos, which the offscreen platform keeps as its
// cursor position and reports to the window under it. What the window shows
// is read back from the screen and compared with the look the control draws
// for the same state on a test host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "button_render.h"
#include "hosted_button.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/recording_message_boxes.h"

namespace wl::controls {
namespace {

using testing::ButtonSpec;
using testing::HostedButton;
using testing::Image;
using testing::StoredButton;
using Log = std::vector<std::string>;

// The main window's buttons of these themes, at their sizes.
const std::array<StoredButton, 3> kButtons{{
    {"buttonModify", 1, 89, 25, "Modify", 255},
    {"buttonExit", 3, 25, 25, "X", 255},
    {"buttonGet", 5, 201, 25, "Get Device", 49152},
}};

// In screen coordinates; OnScreen adds this top-left to window points, so button 0's centre (44,
// 12) is at (100+20+44, 100+60+12) = (164, 172) on the screen.
constexpr QRect kWindowGeometry{100, 100, 300, 200};
// SetUp parks the cursor here so no button starts hovered, and each cursor case returns it here
// before the next one.
constexpr QPoint kAway{5, 5};  // a screen point outside the window
// Painted by the window's palette in SetUp. Expected puts it wherever the widget's mask leaves a
// pixel out, and the corner test reads it back directly.
constexpr QRgb kBackground = 0x204060;
// WaitUntil stops as soon as its condition holds, so this bound only costs time when a condition
// never comes true.
constexpr int kTimeoutMs = 3000;

// Buttons stack 40 pixels apart from y 60: index 0 at (20, 60), 1 at (20, 100), 2 at (20, 140),
// all below the text box, which ends at y 40.
QPoint ButtonPosition(std::size_t index) { return {20, 60 + 40 * static_cast<int>(index)}; }

template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = kTimeoutMs) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

// Prints the low 24 bits as "#RRGGBB" in upper case, e.g. 0x204060 gives "#204060"; the top byte
// is masked off so screen and expected pixels print alike.
std::string Hex(std::uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}

// The three looks Expected can combine; all false is the resting look that SetUp waits for.
struct State {
  bool hover = false;
  bool focus = false;
  bool pressed = false;
};

// A window with a text box (which has the focus at first, as the main
// window's first box has) and one button of each theme below it.
class LumenButtonGui : public ::testing::Test {
 protected:
  // The buttons are added before show, so they are part of the first exposure, and the text box
  // gets the focus first. Once the window is active, SetUp waits until each button's pixels match
  // the resting look. It then clears the log, so events raised while starting up never reach a
  // test.
  void SetUp() override {
    QCursor::setPos(kAway);
    window_.setGeometry(kWindowGeometry);
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    window_.setPalette(palette);
    window_.setAutoFillBackground(true);
    textBox_ = new QLineEdit(&window_);
    textBox_->setGeometry(20, 15, 120, 25);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
      buttons_.push_back(std::make_unique<HostedButton>(window_, ButtonPosition(i), kButtons[i], boxes_));
      Record(*buttons_.back(), kButtons[i].name);
    }
    textBox_->setFocus();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    for (std::size_t i = 0; i < kButtons.size(); ++i)
      ASSERT_TRUE(WaitUntil([&] { return LookDifference(i, {}).empty(); })) << LookDifference(i, {});
    log_.clear();
  }

  // Each event but MouseMove (QTest's clicks and the cursor moves bring
  // those) goes into the log as "name Event arguments".
  void Record(HostedButton& hosted, const std::string& name) {
    // Every handler ends in note, which holds this and a copy of name, so lines land in the
    // fixture's log_ prefixed with the button's name.
    LumenButtonEvents& events = hosted.Button().Events;
    const auto note = [this, name](const std::string& line) { log_.push_back(name + " " + line); };
    const auto mouse = [note](const char* what) {
      // Writes button, shift and the position truncated to int, e.g. "MouseDown 1 0 44 12" for a
      // left press at button 0's centre.
      return [note, what](std::int16_t& b, std::int16_t& s, float& x, float& y) {
        note(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " +
             std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
      };
    };
    const auto key = [note](const char* what) {
      // Writes key code and shift, e.g. "KeyDown 13 0" for Return.
      return [note, what](std::int16_t& k, std::int16_t& s) {
        note(std::string(what) + " " + std::to_string(k) + " " + std::to_string(s));
      };
    };
    const auto cursor = [note](const char* what) {
      // Writes the coordinates the control reports; the cursor tests expect screen coordinates
      // here.
      return [note, what](std::int32_t x, std::int32_t y) {
        note(std::string(what) + " " + std::to_string(x) + " " + std::to_string(y));
      };
    };
    events.Click = [note] { note("Click"); };
    events.DoubleClick = [note] { note("DoubleClick"); };
    events.KeyDown = key("KeyDown");
    events.KeyPress = [note](std::int16_t& k) { note("KeyPress " + std::to_string(k)); };
    events.KeyUp = key("KeyUp");
    events.MouseDown = mouse("MouseDown");
    events.MouseUp = mouse("MouseUp");
    events.MouseEnters = cursor("MouseEnters");
    events.MouseLeaves = cursor("MouseLeaves");
  }

  ui::ControlWidget& Widget(std::size_t i) { return buttons_[i]->Widget(); }
  LumenButton& Button(std::size_t i) { return buttons_[i]->Button(); }
  // QTest input goes to this QWindow, so it passes through the window's own dispatch to the widget
  // under the point.
  QWindow* Handle() { return window_.windowHandle(); }
  // A point of button i in the window's coordinates, and on the screen.
  static QPoint InWindow(std::size_t i, QPoint p) { return ButtonPosition(i) + p; }
  static QPoint OnScreen(std::size_t i, QPoint p) { return kWindowGeometry.topLeft() + InWindow(i, p); }
  // Integer halves: 89x25 gives (44, 12), 25x25 gives (12, 12), 201x25 gives (100, 12).
  static QPoint Centre(std::size_t i) { return {kButtons[i].width / 2, kButtons[i].height / 2}; }
  static std::string Name(std::size_t i) { return kButtons[i].name; }
  // The line Record writes for a press or release at the centre with shift 0, e.g. MouseLine(0,
  // "MouseDown", 1) gives "buttonModify MouseDown 1 0 44 12".
  static std::string MouseLine(std::size_t i, const char* what, int button) {
    const QPoint c = Centre(i);
    return Name(i) + " " + what + " " + std::to_string(button) + " 0 " + std::to_string(c.x()) + " " +
           std::to_string(c.y());
  }

  // What the screen shows where button i is, as 0xRRGGBB words.
  Image Shown(std::size_t i) {
    const QPoint at = InWindow(i, {0, 0});
    // Grabs only the button's rectangle, in window coordinates. RGB32 and the 0xFFFFFF mask give
    // the same words Expected builds, row by row.
    const QImage shot = window_.screen()
                            ->grabWindow(window_.winId(), at.x(), at.y(), kButtons[i].width, kButtons[i].height)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    Image image{shot.width(), shot.height(), {}};
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) image.pixels.push_back(shot.pixel(x, y) & 0xFFFFFFu);
    return image;
  }

  // The look the control draws for the state (the test host's surface);
  // outside the widget's mask the window's background shows.
  Image Expected(std::size_t i, State state) {
    const StoredButton& b = kButtons[i];
    ButtonSpec spec;
    spec.theme = b.theme;
    spec.width = b.width;
    spec.height = b.height;
    spec.caption = b.caption;
    spec.foreColour = b.foreColour;
    spec.hover = state.hover;
    spec.focus = state.focus;
    spec.pressed = state.pressed;
    Image image = testing::RenderButton(spec);
    // The mask is the widget's own, so this look follows the region the control set on it.
    const QRegion mask = Widget(i).mask();
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Row-major index, matching the order Shown fills pixels.
        std::uint32_t& pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
        pixel = mask.contains(QPoint(x, y)) ? pixel & 0xFFFFFFu : kBackground;
      }
    }
    return image;
  }

  // Empty when the screen shows button i in the state's look, else the first
  // differing pixel.
  std::string LookDifference(std::size_t i, State state) {
    const Image shown = Shown(i);
    const Image expected = Expected(i, state);
    // Sizes are compared first so At is never read past either image.
    if (shown.width != expected.width || shown.height != expected.height) return "size differs";
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        if (shown.At(x, y) != expected.At(x, y))
          return Name(i) + " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(shown.At(x, y)) +
                 " instead of " + Hex(expected.At(x, y));
    return {};
  }

  // Matches the exact line anywhere in the log, so waits succeed even when other lines come first.
  bool Logged(const std::string& line) const { return std::ranges::find(log_, line) != log_.end(); }

  // Declared first, so it is destroyed after buttons_ and boxes_; the text box is its child and
  // goes with it.
  QWidget window_;
  QLineEdit* textBox_ = nullptr;
  ui::RecordingMessageBoxes boxes_;
  std::vector<std::unique_ptr<HostedButton>> buttons_;  // go before the window
  Log log_;
};

// The parameter is an index into kButtons, so each TEST_P runs once per button.
class LumenButtonGuiEach : public LumenButtonGui, public ::testing::WithParamInterface<std::size_t> {};

// Names each instance after its button, e.g. buttonExit.
std::string ButtonName(const ::testing::TestParamInfo<std::size_t>& info) { return kButtons[info.param].name; }

// ---- mouse

TEST_P(LumenButtonGuiEach, LeftClickRaisesDownUpClickAndShowsThePressedLookWhileHeld) {
  const std::size_t i = GetParam();
  const Image base = Shown(i);
  // The press at the centre must log MouseDown and also move the focus off the text box.
  QTest::mousePress(Handle(), Qt::LeftButton, {}, InWindow(i, Centre(i)));
  EXPECT_EQ(log_, (Log{MouseLine(i, "MouseDown", 1)}));
  EXPECT_EQ(Button(i).Pressed(), kTrue);
  EXPECT_EQ(Button(i).HasFocus(), kTrue);  // the press gave the focus first
  // Comparing with the look from before the press proves the pixels changed, not only that they
  // match the expected pressed look.
  EXPECT_NE(Shown(i), base);
  EXPECT_EQ(LookDifference(i, {.focus = true, .pressed = true}), "");

  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, InWindow(i, Centre(i)));
  // On release, Click comes after MouseUp.
  EXPECT_EQ(log_, (Log{MouseLine(i, "MouseDown", 1), MouseLine(i, "MouseUp", 1), Name(i) + " Click"}));
  EXPECT_EQ(Button(i).Pressed(), kFalse);
  EXPECT_EQ(LookDifference(i, {.focus = true}), "");
}

TEST_P(LumenButtonGuiEach, RightClickRaisesDownAndUpButNoClickOrPressedLook) {
  const std::size_t i = GetParam();
  // A right press also takes the focus but never sets Pressed; button code 2 appears in both
  // lines.
  QTest::mousePress(Handle(), Qt::RightButton, {}, InWindow(i, Centre(i)));
  EXPECT_EQ(Button(i).Pressed(), kFalse);
  EXPECT_EQ(LookDifference(i, {.focus = true}), "");
  QTest::mouseRelease(Handle(), Qt::RightButton, {}, InWindow(i, Centre(i)));
  EXPECT_EQ(log_, (Log{MouseLine(i, "MouseDown", 2), MouseLine(i, "MouseUp", 2)}));
}

// ---- keys and focus

TEST_P(LumenButtonGuiEach, EnterGivesKeyPressThirteenThenClickWithoutPressedLook) {
  const std::size_t i = GetParam();
  // The focus is set directly and the log cleared, so only the key's own events remain.
  Widget(i).setFocus(Qt::TabFocusReason);
  log_.clear();
  QTest::keyPress(Handle(), Qt::Key_Return);
  // Return has key code 13; Click is raised on the press, before any release.
  EXPECT_EQ(log_, (Log{Name(i) + " KeyDown 13 0", Name(i) + " KeyPress 13", Name(i) + " Click"}));
  EXPECT_EQ(Button(i).Pressed(), kFalse);
  EXPECT_EQ(LookDifference(i, {.focus = true}), "");
  QTest::keyRelease(Handle(), Qt::Key_Return);
  EXPECT_EQ(log_.back(), Name(i) + " KeyUp 13 0");
}

TEST_P(LumenButtonGuiEach, SpaceShowsThePressedLookUntilReleasedAndGivesNoClick) {
  const std::size_t i = GetParam();
  Widget(i).setFocus(Qt::TabFocusReason);
  const Image focused = Shown(i);
  log_.clear();
  // Space, key code 32, sets Pressed on the press alone.
  QTest::keyPress(Handle(), Qt::Key_Space);
  EXPECT_EQ(log_, (Log{Name(i) + " KeyDown 32 0", Name(i) + " KeyPress 32"}));
  EXPECT_EQ(Button(i).Pressed(), kTrue);
  EXPECT_NE(Shown(i), focused);
  EXPECT_EQ(LookDifference(i, {.focus = true, .pressed = true}), "");

  QTest::keyRelease(Handle(), Qt::Key_Space);
  // The release adds only KeyUp, never a Click.
  EXPECT_EQ(log_, (Log{Name(i) + " KeyDown 32 0", Name(i) + " KeyPress 32", Name(i) + " KeyUp 32 0"}));
  EXPECT_EQ(Button(i).Pressed(), kFalse);
  EXPECT_EQ(LookDifference(i, {.focus = true}), "");
}

// Each Tab moves the focus to the next button in kButtons order. Every button's HasFocus and look
// are checked at each step, so exactly one shows focus.
TEST_F(LumenButtonGui, TabMovesTheFocusFromButtonToButtonWithItsLook) {
  ASSERT_TRUE(textBox_->hasFocus());
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    QTest::keyClick(Handle(), Qt::Key_Tab);
    ASSERT_TRUE(Widget(i).hasFocus()) << Name(i);
    for (std::size_t j = 0; j < kButtons.size(); ++j) {
      EXPECT_EQ(Button(j).HasFocus(), i == j ? kTrue : kFalse) << Name(j);
      EXPECT_EQ(LookDifference(j, {.focus = i == j}), "") << "focus on " << Name(i);
    }
  }
  QTest::keyClick(Handle(), Qt::Key_Tab);  // round to the text box
  EXPECT_TRUE(textBox_->hasFocus());
  EXPECT_EQ(Button(2).HasFocus(), kFalse);
  EXPECT_EQ(LookDifference(2, {}), "");
  // Tab itself is no key of the buttons', only its release reaches the next
  // control with the focus.
  for (const std::string& line : log_) EXPECT_EQ(line.find("KeyDown"), std::string::npos) << line;
}

// ---- the cursor

std::string At(QPoint p) { return std::to_string(p.x()) + " " + std::to_string(p.y()); }

// The cursor jumps onto the button and then straight off it, to a place
// outside the window, elsewhere in the window, or onto the next button: each
// poll sees it with the coordinates where it is, and the looks follow.
TEST_P(LumenButtonGuiEach, CursorOntoAndOffTheButtonRaisesEnterAndLeave) {
  const std::size_t i = GetParam();
  // Wraps round, so button 2's next one is button 0.
  const std::size_t next = (i + 1) % kButtons.size();
  const QPoint onto = OnScreen(i, Centre(i));
  const struct {
    const char* where;
    QPoint to;
    std::optional<std::size_t> entered;
  } places[] = {
      {"outside the window", kAway, std::nullopt},
      {"elsewhere in the window", kWindowGeometry.topLeft() + QPoint(260, 180), std::nullopt},
      {"onto the next button", OnScreen(next, Centre(next)), next},
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    log_.clear();
    // Enter and leave lines carry screen coordinates: onto for entering, the new cursor spot for
    // leaving.
    const std::string enters = Name(i) + " MouseEnters " + At(onto);
    const std::string leaves = Name(i) + " MouseLeaves " + At(place.to);

    QElapsedTimer clock;
    clock.start();
    QCursor::setPos(onto);
    ASSERT_TRUE(WaitUntil([&] { return Logged(enters); }));
    // Records how long the enter took as a property in the test's output.
    RecordProperty("enter_ms", static_cast<int>(clock.elapsed()));
    EXPECT_EQ(Button(i).Hover(), kTrue);
    EXPECT_EQ(LookDifference(i, {.hover = true}), "");

    clock.restart();
    QCursor::setPos(place.to);
    ASSERT_TRUE(WaitUntil([&] { return Logged(leaves); }));
    RecordProperty("leave_ms", static_cast<int>(clock.elapsed()));
    EXPECT_EQ(Button(i).Hover(), kFalse);
    EXPECT_EQ(LookDifference(i, {}), "");
    Log expected{enters, leaves};
    // Landing on another button also logs that button's enter.
    if (place.entered) {
      const std::string nextEnters = Name(*place.entered) + " MouseEnters " + At(place.to);
      ASSERT_TRUE(WaitUntil([&] { return Logged(nextEnters); }));
      EXPECT_EQ(LookDifference(*place.entered, {.hover = true}), "");
      std::ranges::sort(log_);  // the two polls run in either order
      expected.push_back(nextEnters);
      std::ranges::sort(expected);
    }
    EXPECT_EQ(log_, expected);

    // Parks the cursor and waits until neither button is hovered, so the next place starts from
    // rest.
    QCursor::setPos(kAway);
    ASSERT_TRUE(WaitUntil([&] { return Button(i).Hover() == kFalse && Button(next).Hover() == kFalse; }));
  }
}

// Button 2 is hovered, then a 20x20 top-level window is shown over the cursor and hidden again.
// The cursor never moves, so all three logged lines carry the same coordinates.
TEST_F(LumenButtonGui, AWindowOverTheButtonCountsAsTheCursorLeaving) {
  const QPoint onto = OnScreen(2, Centre(2));
  QCursor::setPos(onto);
  ASSERT_TRUE(WaitUntil([&] { return Button(2).Hover() == kTrue; }));

  QWidget cover;
  cover.setGeometry(QRect(onto - QPoint(10, 10), QSize(20, 20)));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  EXPECT_TRUE(WaitUntil([&] { return Button(2).Hover() == kFalse; }));
  cover.hide();
  EXPECT_TRUE(WaitUntil([&] { return Button(2).Hover() == kTrue; }));
  const std::string at = std::to_string(onto.x()) + " " + std::to_string(onto.y());
  EXPECT_EQ(log_, (Log{"buttonGet MouseEnters " + at, "buttonGet MouseLeaves " + at, "buttonGet MouseEnters " + at}));
}

// ---- the window region

TEST_P(LumenButtonGuiEach, TheWindowRegionIsTheRoundedRectangle) {
  const std::size_t i = GetParam();
  const StoredButton& b = kButtons[i];
  // CreateRoundRectRgn with a 4 by 4 corner ellipse is the reference region.
  const auto rounded = gdi::CreateRoundRectRgn(0, 0, b.width, b.height, 4, 4);  // RoundedValue 5
  const QRegion mask = Widget(i).mask();
  ASSERT_FALSE(mask.isEmpty());
  // Scans one pixel beyond every edge, so points just outside the button must be left out of the
  // mask too.
  for (int y = -1; y <= b.height; ++y)
    for (int x = -1; x <= b.width; ++x)
      ASSERT_EQ(mask.contains(QPoint(x, y)), rounded->Contains(x, y)) << Name(i) << " " << x << "," << y;
  // Each corner pixel must be outside the mask, with the window background showing there on
  // screen.
  for (const QPoint corner : {QPoint(0, 0), QPoint(b.width - 1, 0), QPoint(0, b.height - 1),
                              QPoint(b.width - 1, b.height - 1)}) {
    EXPECT_FALSE(mask.contains(corner));
    EXPECT_EQ(Shown(i).At(corner.x(), corner.y()), kBackground) << "the window shows through";
  }
}

TEST_P(LumenButtonGuiEach, AClickInACutOffCornerDoesNotReachTheButton) {
  const std::size_t i = GetParam();
  // The top-right corner pixel, which the rounded region cuts off.
  const QPoint corner(kButtons[i].width - 1, 0);
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, InWindow(i, corner));
  // No event is logged, the focus stays on the text box, and the look stays at rest.
  EXPECT_EQ(log_, Log{});
  EXPECT_FALSE(Widget(i).hasFocus());
  EXPECT_EQ(LookDifference(i, {}), "");
}

TEST_P(LumenButtonGuiEach, TheCursorInACutOffCornerIsNotOverTheButton) {
  const std::size_t i = GetParam();
  // The bottom-left corner pixel, outside the rounded region.
  QCursor::setPos(OnScreen(i, {0, kButtons[i].height - 1}));
  QTest::qWait(250);  // five polls
  EXPECT_EQ(Button(i).Hover(), kFalse);
  EXPECT_EQ(log_, Log{});
  // Moving to the centre must still turn hover on, so the earlier false came from the corner and
  // not from a missing poll.
  QCursor::setPos(OnScreen(i, Centre(i)));
  EXPECT_TRUE(WaitUntil([&] { return Button(i).Hover() == kTrue; }));
}

// Indices 0 up to, but not including, kButtons.size(), one instance per button.
INSTANTIATE_TEST_SUITE_P(Themes135, LumenButtonGuiEach, ::testing::Range<std::size_t>(0, kButtons.size()),
                         ButtonName);

}  // namespace
}  // namespace wl::controls
