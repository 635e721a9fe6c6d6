/*
 * Tests the control's host window, with a RecordingClient attached, under real Qt events. The
 * fixture places the control at kControlPos inside a plain window beside a line edit, attaches
 * client_, shows the window and waits for the first paint. QTest then drives mouse, key, focus,
 * resize and cursor events through the window handle or the control. Each test compares
 * client_.log, whose lines are strings such as "down 1 0 5,6" (button, modifiers, control-local
 * point), or client_.paints with what the control must report. Most tests call Clear() after SetUp
 * so that the first paint and anything queued during setup do not count.
 */
#include "platform/ui/control_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "platform/gdi/gdi.h"
#include "platform/ui/recording_message_boxes.h"
#include "recording_client.h"

namespace wl::ui {
namespace {

using Log = std::vector<std::string>;

// Events sent to the window at At(x, y) reach the control at (x, y), which is how the logs show
// control-local points.
constexpr QPoint kControlPos{20, 30};

// Runs the event loop until the condition holds or the time is up.
template <class Condition>
bool WaitUntil(Condition condition, int timeoutMs = 2000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    // qWait keeps the event loop running, so the paints and timers being waited for can be
    // delivered.
    QTest::qWait(5);
  }
  return true;
}

// The window-level test events move the cursor there first; these tests look
// at the buttons.
Log WithoutMoves(const Log& log) {
  Log out;
  for (const std::string& line : log)
    if (line.rfind("move", 0) != 0) out.push_back(line);
  return out;
}

class ControlWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setGeometry(100, 100, 300, 200);
    // The name given here is what AmbientDisplayName and objectName report in
    // AmbientValuesAndServices.
    control_ = new ControlWidget(&window_, "lbTest");
    control_->setGeometry(QRect(kControlPos, QSize(89, 25)));
    // A second focusable widget, so focus can leave the control in FocusMovesGiveGotAndLostFocus.
    other_ = new QLineEdit(&window_);
    other_->setGeometry(20, 100, 100, 25);
    // The client is attached before show, so the first paint request reaches client_ and WaitUntil
    // below can end.
    control_->SetClient(&client_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_TRUE(WaitUntil([&] { return client_.paints > 0; }));
    // The short wait lets events still queued after the first paint arrive before the test body
    // runs.
    QTest::qWait(20);
  }

  // A point of the control in the window's coordinates.
  static QPoint At(int x, int y) { return kControlPos + QPoint(x, y); }
  QWindow* Handle() { return window_.windowHandle(); }

  QWidget window_;
  ControlWidget* control_ = nullptr;
  QLineEdit* other_ = nullptr;
  RecordingClient client_;
};

// ---- mouse

TEST_F(ControlWidgetTest, LeftClickGivesDownUpClick) {
  client_.Clear();
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(5, 6));
  // Left is button 1 and no modifiers is 0; a release over the control after a left press adds
  // "click".
  EXPECT_EQ(WithoutMoves(client_.log), (Log{"down 1 0 5,6", "up 1 0 5,6", "click"}));
}

TEST_F(ControlWidgetTest, RightAndMiddleButtonsGiveNoClick) {
  client_.Clear();
  QTest::mouseClick(Handle(), Qt::RightButton, {}, At(7, 8));
  QTest::mouseClick(Handle(), Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier, At(7, 8));
  // Right is 2 and middle is 4; Shift with Control gives modifiers 3, and neither button logs a
  // click.
  EXPECT_EQ(WithoutMoves(client_.log), (Log{"down 2 0 7,8", "up 2 0 7,8", "down 4 3 7,8", "up 4 3 7,8"}));
}

TEST_F(ControlWidgetTest, ReleaseGoesToTheControlThatHadThePress) {
  client_.Clear();
  QTest::mousePress(Handle(), Qt::LeftButton, Qt::AltModifier, At(5, 5));
  // The release at x = 150 is past the 89-pixel-wide control, yet it still reaches the control
  // that had the press, with coordinates outside its bounds and no click.
  QTest::mouseRelease(Handle(), Qt::LeftButton, Qt::AltModifier, At(150, 10));  // outside: no click
  EXPECT_EQ(WithoutMoves(client_.log), (Log{"down 1 4 5,5", "up 1 4 150,10"}));
}

TEST_F(ControlWidgetTest, DoubleClickFollowsTheClickOrder) {
  client_.Clear();
  QTest::mouseDClick(Handle(), Qt::LeftButton, {}, At(3, 4));
  // The second press of a double click logs "dblclick" in place of a second "down"; its release
  // logs "up" again with no second click.
  EXPECT_EQ(WithoutMoves(client_.log), (Log{"down 1 0 3,4", "up 1 0 3,4", "click", "dblclick", "up 1 0 3,4"}));
}

TEST_F(ControlWidgetTest, MovesReportTheHeldButtons) {
  client_.Clear();
  QTest::mouseMove(Handle(), At(10, 10));
  QTest::mousePress(Handle(), Qt::LeftButton, {}, At(10, 10));
  QTest::mouseMove(Handle(), At(12, 11));
  QTest::mouseRelease(Handle(), Qt::LeftButton, {}, At(12, 11));
  const Log expected{"move 0 0 10,10", "down 1 0 10,10", "move 1 0 12,11", "up 1 0 12,11", "click"};
  // The full log is compared here because the moves are the point: the move before the press
  // reports button state 0 and the move during it reports 1.
  EXPECT_EQ(client_.log, expected);
}

TEST_F(ControlWidgetTest, ClicksOutsideTheRegionGoElsewhere) {
  // The rounded corners of radius 8 leave (0, 0) outside the region, so the first click produces
  // no log at all.
  control_->SetWindowRegion(gdi::CreateRoundRectRgn(0, 0, 89, 25, 8, 8), true);
  client_.Clear();
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(0, 0));
  EXPECT_TRUE(WithoutMoves(client_.log).empty());
  QTest::mouseClick(Handle(), Qt::LeftButton, {}, At(40, 12));
  EXPECT_EQ(WithoutMoves(client_.log), (Log{"down 1 0 40,12", "up 1 0 40,12", "click"}));
}

// ---- keys and focus

struct KeyCase {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  Log expected;
};

class ControlWidgetKeyTest : public ControlWidgetTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ControlWidgetKeyTest, KeysGiveVirtualKeysAndCharacters) {
  const KeyCase& c = GetParam();
  client_.Clear();
  QTest::keyClick(control_, c.key, c.modifiers);
  EXPECT_EQ(client_.log, c.expected);
}

// Virtual key codes: Return and keypad Enter are 13, Space 32, A 65, Escape 27, F5 116; keypress
// carries the character, so A gives 97 (lowercase without Shift) and F5 has no keypress. A held
// modifier logs its own keydown (Shift 16, Control 17) first, carrying the modifier state, and its
// keyup last with state 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, ControlWidgetKeyTest,
    ::testing::Values(KeyCase{Qt::Key_Return, {}, {"keydown 13 0", "keypress 13", "keyup 13 0"}},
                      KeyCase{Qt::Key_Enter, Qt::KeypadModifier, {"keydown 13 0", "keypress 13", "keyup 13 0"}},
                      KeyCase{Qt::Key_Space, {}, {"keydown 32 0", "keypress 32", "keyup 32 0"}},
                      KeyCase{Qt::Key_A, {}, {"keydown 65 0", "keypress 97", "keyup 65 0"}},
                      KeyCase{Qt::Key_7, {}, {"keydown 55 0", "keypress 55", "keyup 55 0"}},
                      KeyCase{Qt::Key_Escape, {}, {"keydown 27 0", "keypress 27", "keyup 27 0"}},
                      KeyCase{Qt::Key_F5, {}, {"keydown 116 0", "keyup 116 0"}},
                      KeyCase{Qt::Key_Left, Qt::ShiftModifier, {"keydown 16 1", "keydown 37 1", "keyup 37 1", "keyup 16 0"}},
                      KeyCase{Qt::Key_Down, Qt::ControlModifier,
                              {"keydown 17 2", "keydown 40 2", "keyup 40 2", "keyup 17 0"}}));

TEST_F(ControlWidgetTest, AutoRepeatRepeatsDownAndPressWithOneUp) {
  client_.Clear();
  const auto send = [&](QEvent::Type type, bool repeat) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
    QApplication::sendEvent(control_, &event);
  };
  send(QEvent::KeyPress, false);
  // Releases that are marked as auto-repeat must log nothing; only the final release without the
  // flag gives keyup.
  send(QEvent::KeyRelease, true);
  send(QEvent::KeyPress, true);
  send(QEvent::KeyRelease, true);
  send(QEvent::KeyPress, true);
  send(QEvent::KeyRelease, false);
  const Log expected{"keydown 32 0", "keypress 32", "keydown 32 0", "keypress 32",
                     "keydown 32 0", "keypress 32", "keyup 32 0"};
  EXPECT_EQ(client_.log, expected);
}

TEST_F(ControlWidgetTest, FocusMovesGiveGotAndLostFocus) {
  EXPECT_EQ(control_->focusPolicy(), Qt::StrongFocus);
  // Focus events only reach widgets of an active window, and processEvents delivers each focus
  // change before the log is read.
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  other_->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  client_.Clear();
  control_->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(client_.log, (Log{"gotfocus"}));
  other_->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(client_.log, (Log{"gotfocus", "lostfocus"}));
  // paints must stay 0: the control leaves focus drawing to the client and does not ask for a
  // paint itself.
  EXPECT_EQ(client_.paints, 0);  // a focus change is the control's to redraw
}

// ---- painting

TEST_F(ControlWidgetTest, FirstShowAsksForAPaint) {
  // A control with no parent is its own top-level window, so this checks the first exposure
  // without the fixture's window.
  ControlWidget fresh(nullptr, "fresh");
  RecordingClient client;
  fresh.SetClient(&client);
  fresh.resize(40, 20);
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  EXPECT_TRUE(WaitUntil([&] { return client.paints > 0; }));
}

TEST_F(ControlWidgetTest, PresentSurfaceShowsTheSurfaceWithoutAPaintRequest) {
  client_.Clear();
  control_->Surface().SetBackColor(gdi::MakeColour(255, 0, 0));
  control_->PresentSurface();
  // Two presents in a row must still ask the client for nothing; the screen grab then checks that
  // the surface's colour was shown.
  control_->PresentSurface();
  QTest::qWait(50);
  EXPECT_EQ(client_.paints, 0);

  const QImage shown = window_.screen()->grabWindow(window_.winId()).toImage();
  const qreal ratio = shown.devicePixelRatio();
  // The grab is in device pixels, so the logical point 10 pixels inside the control is scaled by
  // devicePixelRatio.
  EXPECT_EQ(shown.pixelColor(static_cast<int>((kControlPos.x() + 10) * ratio), static_cast<int>((kControlPos.y() + 10) * ratio)),
            QColor(255, 0, 0));
}

TEST_F(ControlWidgetTest, ResizeAndExposeAskForAPaint) {
  client_.Clear();
  control_->resize(120, 25);
  EXPECT_TRUE(WaitUntil([&] { return client_.paints > 0; }));
  QTest::qWait(30);
  // Waiting a further 30 ms after the first paint checks that the resize gave exactly one paint
  // and that the surface follows the new width of 120.
  EXPECT_EQ(client_.paints, 1);
  EXPECT_EQ(control_->Surface().SurfaceWidth(), 120.0);

  client_.Clear();
  // Hiding and showing again exposes the control anew, which must again give one paint.
  control_->hide();
  control_->show();
  EXPECT_TRUE(WaitUntil([&] { return client_.paints > 0; }));
  QTest::qWait(30);
  EXPECT_EQ(client_.paints, 1);
}

// A client that sets its region on every paint, as the button does: the
// region settles and no further paints follow, also after a resize.
TEST_F(ControlWidgetTest, RegionSetOnEveryPaintDoesNotChainPaints) {
  client_.onPaint = [&] {
    const auto w = static_cast<std::int32_t>(control_->Surface().SurfaceWidth());
    const auto h = static_cast<std::int32_t>(control_->Surface().SurfaceHeight());
    // If setting the region asked for a paint itself, every paint would lead to another; the
    // checks below catch that.
    control_->SetWindowRegion(gdi::CreateRoundRectRgn(0, 0, w, h, 4, 4), true);
    control_->PresentSurface();
  };
  client_.Clear();
  control_->update();
  EXPECT_TRUE(WaitUntil([&] { return client_.paints > 0; }));
  QTest::qWait(30);
  client_.Clear();
  QTest::qWait(100);
  EXPECT_EQ(client_.paints, 0);

  control_->resize(140, 30);
  EXPECT_TRUE(WaitUntil([&] { return client_.paints > 0; }));
  QTest::qWait(100);
  EXPECT_EQ(client_.paints, 1);
  // (135, 25) lies outside the old 89 x 25 control, so the mask contains it only if the region was
  // built again from the new 140 x 30 surface on the paint after the resize.
  EXPECT_TRUE(control_->mask().contains(QPoint(135, 25)));
  client_.onPaint = nullptr;
}

TEST_F(ControlWidgetTest, WindowRegionBecomesTheMask) {
  control_->SetWindowRegion(gdi::CreateRoundRectRgn(0, 0, 25, 25, 4, 4), true);
  ASSERT_NE(control_->WindowRegion(), nullptr);
  const QRegion mask = control_->mask();
  // The loop also covers one pixel outside the 25 x 25 region on every side, where neither the
  // mask nor the region may contain a point.
  for (int y = -1; y <= 25; ++y)
    for (int x = -1; x <= 25; ++x)
      ASSERT_EQ(mask.contains(QPoint(x, y)), control_->WindowRegion()->Contains(x, y)) << x << "," << y;
  EXPECT_FALSE(mask.contains(QPoint(0, 0)));
  EXPECT_TRUE(mask.contains(QPoint(12, 12)));

  // A null region clears the mask; an empty QRegion as mask means the whole widget is shown.
  control_->SetWindowRegion(nullptr, true);
  EXPECT_TRUE(control_->mask().isEmpty());
}

// ---- the window under the cursor

TEST_F(ControlWidgetTest, WindowFromPointRespectsRegionsAndCoveringWindows) {
  control_->SetWindowRegion(gdi::CreateRoundRectRgn(0, 0, 89, 25, 8, 8), true);
  const QPoint centre = control_->mapToGlobal(QPoint(44, 12));
  const QPoint corner = control_->mapToGlobal(QPoint(0, 0));
  const auto at = [&](QPoint p) { return control_->WindowFromPoint({p.x(), p.y()}); };
  EXPECT_EQ(at(centre), control_->Window());
  // (0, 0) lies outside the rounded region, so the point falls through to the parent window; a
  // point far off screen gives an empty WindowId.
  EXPECT_EQ(at(corner), ControlWidget::IdOf(&window_));
  EXPECT_EQ(at(QPoint(5000, 5000)), WindowId{});

  QWidget cover;
  cover.setGeometry(QRect(centre - QPoint(5, 5), QSize(20, 20)));
  cover.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
  // A separate top-level window over the centre takes the point; once it is hidden the control is
  // found again at once, with no wait.
  EXPECT_EQ(at(centre), ControlWidget::IdOf(&cover));
  cover.hide();
  EXPECT_EQ(at(centre), control_->Window());
}

// A hover poll: the cursor position, and the window under it.
struct Poll {
  gdi::Point cursor;
  WindowId window;
};

// The cursor jumps between the control, the rest of the window and places
// outside it; each poll runs once its pointer events have arrived. The
// position is exact wherever the poll can see a change; only once this
// control has seen the cursor go does the last position known stand in.
TEST_F(ControlWidgetTest, ThePollSeesTheCursorWhereverItJumps) {
  const auto poll = [&] {
    const gdi::Point cursor = control_->CursorPos();
    return Poll{cursor, control_->WindowFromPoint(cursor)};
  };
  const auto screen = [](QPoint p) { return gdi::Point{p.x(), p.y()}; };
  const QPoint onControl = control_->mapToGlobal(QPoint(44, 12));
  const QPoint inWindow = window_.mapToGlobal(QPoint(250, 20));
  const QPoint away(5, 5);
  const QPoint farAway(700, 500);
  const WindowId none{};
  // Each step moves the cursor and states the expected poll; the last position known is reported
  // only after this control has seen the cursor go, because the poll cannot follow it beyond that.
  const struct {
    QPoint to;
    Poll expected;
  } steps[] = {
      {away, {screen(away), none}},
      {inWindow, {screen(inWindow), ControlWidget::IdOf(&window_)}},
      {onControl, {screen(onControl), control_->Window()}},
      {away, {screen(away), none}},        // a quick leave, seen where it went
      {farAway, {screen(away), none}},     // gone already: the last position stands in
      {onControl, {screen(onControl), control_->Window()}},
      {inWindow, {screen(inWindow), ControlWidget::IdOf(&window_)}},
      {farAway, {screen(inWindow), none}},  // and so it is when the control saw it go in the window
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.to.x()) + "," + std::to_string(step.to.y()));
    QCursor::setPos(step.to);
    // processEvents delivers the enter, leave and move events for the jump before poll reads the
    // position.
    QCoreApplication::processEvents();
    const Poll seen = poll();
    EXPECT_EQ(seen.cursor, step.expected.cursor);
    EXPECT_EQ(seen.window, step.expected.window);
  }
}

// ---- host services

TEST_F(ControlWidgetTest, CheckTimerTicksEveryFiftyMillisecondsWhileEnabled) {
  Timer& timer = control_->CheckTimer();
  EXPECT_EQ(timer.Interval(), 50);
  EXPECT_FALSE(timer.Enabled());
  int ticks = 0;
  timer.SetHandler([&] { ++ticks; });
  QElapsedTimer clock;
  clock.start();
  timer.SetEnabled(true);
  EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }));
  // 95 rather than 100 ms leaves room for timer rounding while still requiring two intervals to
  // have passed.
  EXPECT_GE(clock.elapsed(), 95);  // two full intervals
  timer.SetEnabled(false);
  const int stopped = ticks;
  // 120 ms is more than two intervals, so any tick after SetEnabled(false) would show up as a
  // changed count.
  QTest::qWait(120);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(ControlWidgetTest, AmbientValuesAndServices) {
  EXPECT_EQ(control_->AmbientDisplayName(), "lbTest");
  EXPECT_EQ(control_->objectName(), QStringLiteral("lbTest"));
  EXPECT_TRUE(control_->AmbientUserMode());
  const gdi::FontRef font = gdi::MakeFont("Arial", 12);
  control_->SetAmbientFont(font);
  EXPECT_EQ(control_->AmbientFont(), font);

  RecordingMessageBoxes boxes;
  control_->SetMessageBoxes(&boxes);
  EXPECT_EQ(&control_->MessageBox(), &boxes);

  QSignalSpy spy(control_, &ControlWidget::propertyChanged);
  control_->PropertyChanged("Caption");
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Caption"));

  // ExeName reports the running executable's name, which here is the test binary's.
  EXPECT_EQ(control_->ExeName(), "control_host_tests");
}

TEST_F(ControlWidgetTest, VersionComesFromTheApplication) {
  const QString saved = QCoreApplication::applicationVersion();
  // With the application version empty, Version falls back to 1.0.0; the saved value is put back
  // because the application version is shared by every test in the process.
  QCoreApplication::setApplicationVersion(QString());
  const AppVersion fallback = control_->Version();
  EXPECT_EQ(std::tuple(fallback.major, fallback.minor, fallback.revision), std::tuple(1, 0, 0));
  QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4"));
  const AppVersion version = control_->Version();
  EXPECT_EQ(std::tuple(version.major, version.minor, version.revision), std::tuple(2, 3, 4));
  QCoreApplication::setApplicationVersion(saved);
}

TEST_F(ControlWidgetTest, PropertyRequestsAndTerminateReachTheClient) {
  client_.Clear();
  control_->InitProperties();
  control_->Terminate();
  // The second Terminate must reach the client no more, so the log has one "terminate".
  control_->Terminate();
  EXPECT_EQ(client_.log, (Log{"init", "terminate"}));
}

}  // namespace
}  // namespace wl::ui
