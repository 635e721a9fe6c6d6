/*
 * Drives LumenButton through its Host notifications and its poll timer on a TestHost. It checks
 * the order of raised events, presents and timer switches in the host's journal. The fixture
 * initialises the button, routes every event with its arguments into the journal, then clears the
 * records so each test sees only its own entries. Entering and leaving come from ticking the
 * host's timer after moving the cursor, not from notifications.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/lumen_button/lumen_button.h"
#include "platform/gdi/gdi.h"
#include "test_host.h"

namespace wl::controls {
namespace {

using testing::TestHost;
using Journal = std::vector<std::string>;

// Truncates toward zero so journal entries stay short: 10.0f shows as 10 and -4.0f as -4.
std::string Num(float v) { return std::to_string(static_cast<int>(v)); }

// An enabled, initialised button whose every event writes itself into the
// host's journal, so the order of events, redraws and timer switches shows.
class LumenButtonEvents : public ::testing::Test {
 protected:
  LumenButtonEvents() {
    // InitDefaults starts the poll timer, as the destruction test shows. The ClearRecords at the
    // end drops the entries it and the wiring produce.
    button.InitDefaults();
    auto& events = button.Events;
    events.Click = [this] { host.Note("Click"); };
    events.DoubleClick = [this] { host.Note("DoubleClick"); };
    events.KeyDown = [this](std::int16_t& k, std::int16_t& s) {
      host.Note("KeyDown " + std::to_string(k) + " " + std::to_string(s));
    };
    events.KeyPress = [this](std::int16_t& k) { host.Note("KeyPress " + std::to_string(k)); };
    events.KeyUp = [this](std::int16_t& k, std::int16_t& s) {
      host.Note("KeyUp " + std::to_string(k) + " " + std::to_string(s));
    };
    events.MouseDown = [this](std::int16_t& b, std::int16_t& s, float& x, float& y) {
      host.Note("MouseDown " + std::to_string(b) + " " + std::to_string(s) + " " + Num(x) + " " + Num(y));
    };
    events.MouseMove = [this](std::int16_t& b, std::int16_t&, float&, float&) {
      host.Note("MouseMove " + std::to_string(b));
    };
    events.MouseUp = [this](std::int16_t& b, std::int16_t& s, float& x, float& y) {
      host.Note("MouseUp " + std::to_string(b) + " " + std::to_string(s) + " " + Num(x) + " " + Num(y));
    };
    events.MouseEnters = [this](std::int32_t x, std::int32_t y) {
      host.Note("MouseEnters " + std::to_string(x) + " " + std::to_string(y));
    };
    events.MouseLeaves = [this](std::int32_t x, std::int32_t y) {
      host.Note("MouseLeaves " + std::to_string(x) + " " + std::to_string(y));
    };
    host.ClearRecords();
  }

  TestHost host;
  LumenButton button{host};
};

// Before InitDefaults the timer already has its 50 ms interval and a handler but is stopped. The
// button is disabled with theme 0 and has presented nothing, and the surface carries Tahoma 8.25.
TEST(LumenButtonLifecycle, NewInstanceHooksAStoppedFiftyMillisecondTimerAndStartsEmpty) {
  TestHost host;
  LumenButton button(host);
  EXPECT_EQ(host.Timer().Interval(), 50);
  EXPECT_FALSE(host.Timer().Enabled());
  EXPECT_TRUE(host.Timer().HasHandler());
  EXPECT_EQ(button.Enabled(), kFalse);
  EXPECT_EQ(button.Theme(), 0);
  EXPECT_EQ(button.Caption(), "");
  EXPECT_EQ(button.Pressed(), kFalse);
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(button.HasFocus(), kFalse);
  EXPECT_EQ(host.PresentCount(), 0);
  ASSERT_TRUE(host.Surface().Font());
  EXPECT_EQ(host.Surface().Font()->Name, "Tahoma");
  EXPECT_DOUBLE_EQ(host.Surface().Font()->Size, 8.25);
}

// Destruction stops the timer and takes its handler away, so a later Fire finds nothing to run.
TEST(LumenButtonLifecycle, DestroyedInstanceLeavesNoHandlerOnTheHostTimer) {
  TestHost host;
  {
    LumenButton button(host);
    button.InitDefaults();
    EXPECT_TRUE(host.Timer().Enabled());
  }
  EXPECT_FALSE(host.Timer().Enabled());
  EXPECT_FALSE(host.Timer().Fire());
}

TEST_F(LumenButtonEvents, ClickAndDoubleClickAreRaisedWithoutRedraw) {
  button.HostClick();
  button.HostDoubleClick();
  EXPECT_EQ(host.Journal(), (Journal{"Click", "DoubleClick"}));
}

// Each focus change redraws once, shown as one present per call.
TEST_F(LumenButtonEvents, FocusChangesSetTheFlagAndRedraw) {
  button.HostGotFocus();
  EXPECT_EQ(button.HasFocus(), kTrue);
  EXPECT_EQ(host.Journal(), (Journal{"present"}));
  button.HostLostFocus();
  EXPECT_EQ(button.HasFocus(), kFalse);
  EXPECT_EQ(host.PresentCount(), 2);
}

// Enter acts on KeyPress: Click follows the KeyPress event directly, before KeyUp, and the pressed
// look is never set.
TEST_F(LumenButtonEvents, EnterRaisesKeyPressThenClickWithoutPressedLook) {
  button.HostGotFocus();
  host.ClearRecords();
  button.HostKeyDown(13, 0);
  button.HostKeyPress(13);
  button.HostKeyUp(13, 0);
  EXPECT_EQ(host.Journal(), (Journal{"KeyDown 13 0", "KeyPress 13", "Click", "KeyUp 13 0"}));
  EXPECT_EQ(button.Pressed(), kFalse);
}

// Space sets Pressed on KeyDown and clears it on KeyUp, each time after raising the event and
// followed by a redraw. KeyPress with 32 raises no Click.
TEST_F(LumenButtonEvents, SpaceShowsThePressedLookFromKeyDownToKeyUpAndNoClick) {
  button.HostKeyDown(32, 0);
  EXPECT_EQ(button.Pressed(), kTrue);
  button.HostKeyPress(32);
  button.HostKeyUp(32, 1);
  EXPECT_EQ(button.Pressed(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"KeyDown 32 0", "present", "KeyPress 32", "KeyUp 32 1", "present"}));
}

// KeyPress hands the key code by reference. A handler that sets it to 0 leaves the button no Enter
// to act on, so no Click follows.
TEST_F(LumenButtonEvents, KeyPressHandlerThatClearsKeyAsciiSuppressesTheEnterClick) {
  button.Events.KeyPress = [this](std::int16_t& k) {
    host.Note("KeyPress " + std::to_string(k));
    k = 0;
  };
  button.HostKeyPress(13);
  EXPECT_EQ(host.Journal(), (Journal{"KeyPress 13"}));
}

// The key is tested after KeyDown returns, using the value the handler wrote rather than the one
// the host passed.
TEST_F(LumenButtonEvents, KeyCodeIsTestedAsTheKeyDownHandlerLeftIt) {
  button.Events.KeyDown = [](std::int16_t& k, std::int16_t&) { k = static_cast<std::int16_t>(k == 65 ? 32 : 0); };
  button.HostKeyDown(32, 0);  // turned into 0: no press
  EXPECT_EQ(button.Pressed(), kFalse);
  button.HostKeyDown(65, 0);  // turned into space
  EXPECT_EQ(button.Pressed(), kTrue);
}

// Coordinates are passed to the events as given, even outside the control, as (300, -4) shows.
TEST_F(LumenButtonEvents, LeftPressAndReleaseRaiseEventsBeforeEachRedraw) {
  button.HostMouseDown(1, 2, 10.0f, 12.0f);
  EXPECT_EQ(button.Pressed(), kTrue);
  button.HostMouseMove(1, 2, 11.0f, 12.0f);
  button.HostMouseUp(1, 2, 300.0f, -4.0f);
  EXPECT_EQ(button.Pressed(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"MouseDown 1 2 10 12", "present", "MouseMove 1", "MouseUp 1 2 300 -4",
                                     "present"}));
}

// Button 2 raises both events but leaves Pressed False and presents nothing.
TEST_F(LumenButtonEvents, RightPressRaisesEventsAndChangesNoLook) {
  button.HostMouseDown(2, 0, 5.0f, 5.0f);
  EXPECT_EQ(button.Pressed(), kFalse);
  button.HostMouseUp(2, 0, 5.0f, 5.0f);
  EXPECT_EQ(host.Journal(), (Journal{"MouseDown 2 0 5 5", "MouseUp 2 0 5 5"}));
}

// The mouse button code is tested as the MouseDown handler left it. Clearing it to 0 means no
// press and no redraw.
TEST_F(LumenButtonEvents, MouseDownHandlerThatClearsButtonKeepsThePressedLookAway) {
  button.Events.MouseDown = [](std::int16_t& b, std::int16_t&, float&, float&) { b = 0; };
  button.HostMouseDown(1, 0, 5.0f, 5.0f);
  EXPECT_EQ(button.Pressed(), kFalse);
  EXPECT_EQ(host.PresentCount(), 0);
}

// A release of button 2 does not clear the Pressed set by a left press.
TEST_F(LumenButtonEvents, ReleaseOfAnotherButtonLeavesAnEarlierLeftPressInPlace) {
  button.HostMouseDown(1, 0, 5.0f, 5.0f);
  button.HostMouseUp(2, 0, 5.0f, 5.0f);
  EXPECT_EQ(button.Pressed(), kTrue);
}

// Every mouse, key and focus notification, for the disabled-control test.
const std::vector<std::pair<const char*, std::function<void(LumenButton&)>>> kNotifications = {
    {"click", [](LumenButton& b) { b.HostClick(); }},
    {"double click", [](LumenButton& b) { b.HostDoubleClick(); }},
    {"got focus", [](LumenButton& b) { b.HostGotFocus(); }},
    {"lost focus", [](LumenButton& b) { b.HostLostFocus(); }},
    {"key down space", [](LumenButton& b) { b.HostKeyDown(32, 0); }},
    {"key press enter", [](LumenButton& b) { b.HostKeyPress(13); }},
    {"key up space", [](LumenButton& b) { b.HostKeyUp(32, 0); }},
    {"mouse down left", [](LumenButton& b) { b.HostMouseDown(1, 0, 1.0f, 1.0f); }},
    {"mouse move", [](LumenButton& b) { b.HostMouseMove(1, 0, 1.0f, 1.0f); }},
    {"mouse up left", [](LumenButton& b) { b.HostMouseUp(1, 0, 1.0f, 1.0f); }},
};

// Focus and Pressed are set before disabling, so any notification that changed them would show.
// Each notification has to leave the journal empty and both flags True.
TEST_F(LumenButtonEvents, DisabledControlIgnoresEveryMouseKeyAndFocusNotification) {
  button.HostGotFocus();
  button.HostMouseDown(1, 0, 1.0f, 1.0f);  // Focus and Pressed True before disabling
  button.SetEnabled(kFalse);
  for (const auto& [name, notify] : kNotifications) {
    host.ClearRecords();
    notify(button);
    EXPECT_TRUE(host.Journal().empty()) << name;
    EXPECT_EQ(button.Pressed(), kTrue) << name;
    EXPECT_EQ(button.HasFocus(), kTrue) << name;
  }
}

// While disabled, a tick records nothing, not even timer switches. Hover and the stored cursor
// position stay as they were, and the timer keeps running.
TEST_F(LumenButtonEvents, DisabledControlsPollChangesNothingAndKeepsTheTimerRunning) {
  button.SetEnabled(kFalse);
  host.MoveCursor({40, 50}, TestHost::kOwnWindow);
  host.ClearRecords();
  ASSERT_TRUE(host.Timer().Tick());
  EXPECT_TRUE(host.Journal().empty());
  EXPECT_TRUE(host.Timer().Enabled());
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(button.CursorPos(), (gdi::Point{0, 0}));
}

// While enabled, each tick stops the timer, polls and restarts it. A hover change redraws before
// raising MouseEnters or MouseLeaves with the polled position. A move that stays inside only
// switches the timer.
TEST_F(LumenButtonEvents, PollRaisesEnterAndLeaveAfterTheRedrawWithTheTimerStopped) {
  host.MoveCursor({140, 260}, TestHost::kOwnWindow);
  ASSERT_TRUE(host.Timer().Tick());
  EXPECT_EQ(button.Hover(), kTrue);
  EXPECT_EQ(button.CursorPos(), (gdi::Point{140, 260}));
  EXPECT_EQ(host.Journal(), (Journal{"timer:off", "present", "MouseEnters 140 260", "timer:on"}));

  host.ClearRecords();
  host.MoveCursor({150, 262}, TestHost::kOwnWindow);
  ASSERT_TRUE(host.Timer().Tick());
  EXPECT_EQ(host.Journal(), (Journal{"timer:off", "timer:on"}));

  host.ClearRecords();
  host.MoveCursor({900, 10}, ui::WindowId{});
  ASSERT_TRUE(host.Timer().Tick());
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"timer:off", "present", "MouseLeaves 900 10", "timer:on"}));
}

// The position is unchanged and only the window under the cursor differs. That alone ends the
// hover.
TEST_F(LumenButtonEvents, WindowCoveringTheControlCountsAsTheCursorLeaving) {
  host.MoveCursor({20, 20}, TestHost::kOwnWindow);
  host.Timer().Tick();
  host.ClearRecords();
  host.MoveCursor({20, 20}, TestHost::kOtherWindow);
  host.Timer().Tick();
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"timer:off", "present", "MouseLeaves 20 20", "timer:on"}));
}

// During a left press, hover still follows the cursor, and leaving does not clear Pressed.
TEST_F(LumenButtonEvents, HoverFollowsTheCursorWhileTheButtonIsHeld) {
  button.HostMouseDown(1, 0, 1.0f, 1.0f);
  host.MoveCursor({3, 4}, TestHost::kOwnWindow);
  host.Timer().Tick();
  EXPECT_EQ(button.Hover(), kTrue);
  host.MoveCursor({300, 4}, ui::WindowId{});
  host.Timer().Tick();
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(button.Pressed(), kTrue);
}

// The tick while disabled skips the poll, so Hover stays True. The first tick after re-enabling
// sees the cursor outside and raises MouseLeaves with that position.
TEST_F(LumenButtonEvents, HoverLeftTrueWhileDisabledIsCorrectedByTheFirstPollAfterReEnabling) {
  host.MoveCursor({3, 4}, TestHost::kOwnWindow);
  host.Timer().Tick();
  button.SetEnabled(kFalse);
  host.MoveCursor({300, 4}, ui::WindowId{});
  host.Timer().Tick();
  EXPECT_EQ(button.Hover(), kTrue);
  button.SetEnabled(kTrue);
  host.ClearRecords();
  host.Timer().Tick();
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"timer:off", "present", "MouseLeaves 300 4", "timer:on"}));
}

// Theme 0 draws nothing, so the red pixel shows whether a redraw clears the surface. SetCaption
// keeps it, but HostPaint resets it to the back colour without presenting.
TEST_F(LumenButtonEvents, PaintRequestClearsTheSurfaceAndLeavesShowingToTheHost) {
  button.SetTheme(0);  // a theme that draws nothing
  auto& surface = host.Surface();
  surface.PSet(3, 3, gdi::MakeColour(0xFF, 0, 0));
  button.SetCaption("over");  // a redraw outside a paint request keeps what is there
  EXPECT_EQ(gdi::GetPixel(&surface.SurfaceDC(), 3, 3), gdi::MakeColour(0xFF, 0, 0));
  host.ClearRecords();
  button.HostPaint();
  EXPECT_EQ(gdi::GetPixel(&surface.SurfaceDC(), 3, 3), surface.BackColor());
  EXPECT_EQ(host.PresentCount(), 0);
}

// Termination stops the timer and clears Pressed, Hover, HasFocus and the surface. The only
// journal entry is the timer switch, with no event and no present.
TEST_F(LumenButtonEvents, ShutdownStopsThePollClearsTheFlagsAndTheSurfaceAndRaisesNothing) {
  host.MoveCursor({3, 4}, TestHost::kOwnWindow);
  host.Timer().Tick();
  button.HostGotFocus();
  button.HostMouseDown(1, 0, 1.0f, 1.0f);
  button.SetTheme(0);
  host.Surface().PSet(5, 5, gdi::MakeColour(0, 0, 0xFF));
  host.ClearRecords();
  button.HostTerminate();
  EXPECT_FALSE(host.Timer().Enabled());
  EXPECT_EQ(button.Pressed(), kFalse);
  EXPECT_EQ(button.Hover(), kFalse);
  EXPECT_EQ(button.HasFocus(), kFalse);
  EXPECT_EQ(host.Journal(), (Journal{"timer:off"}));
  EXPECT_EQ(gdi::GetPixel(&host.Surface().SurfaceDC(), 5, 5), host.Surface().BackColor());
}

// About records nothing, both on an initialised button and on a fresh one on another host.
TEST_F(LumenButtonEvents, AboutDoesNothingAtAnyTime) {
  button.About();
  EXPECT_TRUE(host.Journal().empty());
  TestHost otherHost;
  LumenButton fresh(otherHost);
  otherHost.ClearRecords();
  fresh.About();
  EXPECT_TRUE(otherHost.Journal().empty());
}

}  // namespace
}  // namespace wl::controls
