// The title-bar drag through fi_MouseX / fi_MouseY, and the exit button.
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include "window_fixture.h"

namespace wl::app::testing {
namespace {

class DragTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Every test starts with the window at kStart, so each expected position is kStart plus the
    // move in pixels.
    ShowAt(kStart);
    caption = Host("lbCaption");
    ASSERT_NE(caption, nullptr);
  }

  // Points are in lbCaption's own coordinates, not the window's.
  void Press(QPoint at) { QTest::mousePress(caption, Qt::LeftButton, {}, at); }
  void Release(QPoint at) { QTest::mouseRelease(caption, Qt::LeftButton, {}, at); }

  static constexpr QPoint kStart{100, 120};
  ui::ControlWidget* caption = nullptr;
};

TEST_F(DragTest, MovesOnceOnReleaseBy15TwipsPerPixel) {
  Press({30, 5});
  // A press stores where it landed but moves nothing yet.
  EXPECT_EQ(window->fi_MouseX, 30);
  EXPECT_EQ(window->fi_MouseY, 5);
  QTest::mouseMove(caption, {50, 15});
  EXPECT_EQ(window->pos(), kStart);  // nothing follows the mouse while held
  Release({50, 15});
  // 20 right and 10 down: 300 and 150 twips.
  EXPECT_EQ(window->pos(), kStart + QPoint(20, 10));
  // After a completed move, both stored values go back to 0.
  EXPECT_EQ(window->fi_MouseX, 0);
  EXPECT_EQ(window->fi_MouseY, 0);
}

TEST_F(DragTest, ReleaseWithoutPressMovesNothing) {
  // With fi_MouseX still 0 from the fixture, a release has no pending drag to finish.
  Release({80, 20});
  EXPECT_EQ(window->pos(), kStart);
}

TEST_F(DragTest, PressOnTheLeftmostColumnMovesNothingButKeepsItsY) {
  Press({0, 7});
  // A press at x 0 leaves fi_MouseX at 0, the same as no press, so the release that follows moves
  // nothing.
  EXPECT_EQ(window->fi_MouseX, 0);
  EXPECT_EQ(window->fi_MouseY, 7);
  Release({40, 20});
  EXPECT_EQ(window->pos(), kStart);
  // The Y from that press survives the release that did nothing.
  EXPECT_EQ(window->fi_MouseY, 7);

  // The kept Y is where the next drag's vertical move counts from.
  Press({30, 2});
  EXPECT_EQ(window->fi_MouseX, 30);
  // This press lands at y 2, yet fi_MouseY stays 7 from the earlier press.
  EXPECT_EQ(window->fi_MouseY, 7);
  Release({35, 17});
  // The vertical move is 17 - 7 = 10 and the horizontal move is 35 - 30 = 5.
  EXPECT_EQ(window->pos(), kStart + QPoint(5, 10));
}

TEST_F(DragTest, PressOnTheTopRowStillMovesByTheReleaseY) {
  Press({30, 0});
  // A Y of 0 does not cancel the drag; only fi_MouseX does that. The release then moves by 12 - 0
  // = 12.
  EXPECT_EQ(window->fi_MouseY, 0);
  Release({40, 12});
  EXPECT_EQ(window->pos(), kStart + QPoint(10, 12));
}

TEST_F(DragTest, PressRoundsHalvesToEvenAndReleaseEntersUnrounded) {
  struct Case {
    float pressX, pressY;
    std::int16_t mouseX, mouseY;
    float releaseX, releaseY;
    QPoint moved;
  };
  const Case cases[] = {
      {12.5f, 3.5f, 12, 4, 12.5f, 4.0f, {0, 0}},     // 0.5 px right: 7.5 twips, back to even 0
      {13.5f, 2.5f, 14, 2, 16.4f, 2.6f, {2, 1}},     // 2.4 px -> 2; 0.6 px -> 1
      {1.4f, 9.0f, 1, 9, -3.0f, 1.0f, {-4, -8}},     // releases outside the button count too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressX);
    const QPoint before = window->pos();
    // Calls the host handlers directly, because synthesised Qt mouse events carry only whole-pixel
    // positions. The first two arguments are the button and shift values.
    window->lbCaption().HostMouseDown(1, 0, c.pressX, c.pressY);
    // 12.5 goes to 12, 3.5 to 4, 13.5 to 14 and 2.5 to 2: halves round to the even neighbour.
    EXPECT_EQ(window->fi_MouseX, c.mouseX);
    EXPECT_EQ(window->fi_MouseY, c.mouseY);
    window->lbCaption().HostMouseUp(1, 0, c.releaseX, c.releaseY);
    // Each case counts from the position the previous case left, not from kStart.
    EXPECT_EQ(window->pos(), before + c.moved);
  }
}

TEST_F(DragTest, AnyMouseButtonDrags) {
  QTest::mousePress(caption, Qt::RightButton, Qt::ShiftModifier, {30, 5});
  QTest::mouseRelease(caption, Qt::RightButton, Qt::ShiftModifier, {31, 6});
  // The right button with Shift held still drags, by 31 - 30 = 1 and 6 - 5 = 1.
  EXPECT_EQ(window->pos(), kStart + QPoint(1, 1));
}

TEST_F(DragTest, NoMoveWhileMaximisedOrMinimised) {
  for (Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized}) {
    // Sets a pending drag by hand, as a press at (10, 10) would.
    window->fi_MouseX = 10;
    window->fi_MouseY = 10;
    window->setWindowState(state);
    const QPoint before = window->pos();
    window->lbCaption().HostMouseUp(1, 0, 50, 50);
    EXPECT_EQ(window->pos(), before);
    // The drag is neither applied nor cleared while the window is not in its normal state.
    EXPECT_EQ(window->fi_MouseX, 10);  // still pending
    // Restores the normal state so the next state in the loop, and the fixture teardown, start
    // from it.
    window->setWindowState(Qt::WindowNoState);
  }
}

TEST_F(DragTest, VersionStripClicksDoNothing) {
  ui::ControlWidget* strip = Host("LumenButton1");
  QTest::mouseClick(strip, Qt::LeftButton, {}, {20, 5});
  // A click on the version strip neither closes nor moves the window.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), kStart);
}

TEST_F(DragTest, ExitButtonClosesTheWindowAndEndsTheEventLoop) {
  ASSERT_TRUE(QApplication::quitOnLastWindowClosed());
  QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
  bool timedOut = false;
  // The click is queued with a zero-delay timer, so it runs only once exec below has started the
  // event loop.
  QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(Host("buttonExit"), Qt::LeftButton, {}, {12, 12}); });
  QTimer guard;
  guard.setSingleShot(true);
  // If the window never closes, this timer stops the loop with code 1 after 5 seconds, so the test
  // fails rather than hangs.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    timedOut = true;
    QCoreApplication::exit(1);
  });
  guard.start(5000);
  // Exit code 0 means the loop ended because the last window closed, since quitOnLastWindowClosed
  // is on.
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(timedOut);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(lastClosed.count(), 1);
}

}  // namespace
}  // namespace wl::app::testing
