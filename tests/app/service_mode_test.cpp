/*
 * Tests the hidden service mode behind the Modify button. The configured phrase in the IP box plus
 * an exact access code in the mask box resizes the window and makes the MAC row reachable instead
 * of sending anything. Any other input sends the change-IP frame. Each case builds a fresh
 * ControllerFixture, so no state carries from one loop pass to the next. Leaving restores the
 * start size, and settings replace the built-in phrase and codes. The random MAC step is checked
 * through RandomMacText with an injected number source.
 */
#include "app/service_mode.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "controller_fixture.h"

namespace wl::app {
namespace {

using test::ControllerFixture;

TEST(ServiceModeTest, PhraseInAnyCaseWithEachExactCodeOpensTheTallerWindow) {
  // Each built-in code opens the mode; the phrase is typed here in lower case to show its letter
  // case is ignored.
  for (const char* code : {"90361457", "quilb", "marvot"}) {
    ControllerFixture f;
    f.view.SetText(EditBox::Ip, "qqq.vx.zrp.kj");
    f.view.SetText(EditBox::Mask, code);
    f.controller.ModifyClicked();
    EXPECT_EQ(f.view.imageHeight, 6675) << code;
    EXPECT_EQ(f.view.outerHeight, 7200) << code;
    EXPECT_TRUE(f.view.macRowReachable) << code;
    // Entering the mode empties both boxes, makes no socket call and leaves timer2 off, so no
    // change-IP request is made.
    EXPECT_EQ(f.view.Text(EditBox::Ip), "") << code;
    EXPECT_EQ(f.view.Text(EditBox::Mask), "") << code;
    EXPECT_TRUE(f.socket.calls.empty()) << code;
    EXPECT_FALSE(f.timer2.enabled) << code;
  }
}

TEST(ServiceModeTest, WrongCaseOrWrongCodeSendsTheChangeIpCommandInstead) {
  // These codes differ from a valid one only in letter case, lack its last digit, or are empty;
  // none may open the mode.
  for (const char* code : {"QUILB", "Marvot", "9036145", ""}) {
    ControllerFixture f;
    f.view.SetText(EditBox::Ip, "QQQ.VX.ZRP.KJ");
    f.view.SetText(EditBox::Mask, code);
    f.controller.ModifyClicked();
    EXPECT_EQ(f.view.outerHeight, test::FakeBroadcastView::kStartOuterHeight) << code;
    EXPECT_FALSE(f.view.macRowReachable) << code;
    ASSERT_EQ(f.socket.sent.size(), 1u) << code;
    const std::vector<std::uint8_t>& bytes = f.socket.sent[0].bytes;
    // Every rejected entry still sends exactly one 28-byte frame, and timer2 starts after it.
    ASSERT_EQ(bytes.size(), 28u);
    // The phrase's letters give 0 bytes.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 16), std::vector<std::uint8_t>(4, 0));
    EXPECT_TRUE(f.timer2.enabled);
  }
}

TEST(ServiceModeTest, LeavingGivesTheStartSizeAgainAndKeepsTheBoxes) {
  ControllerFixture f;
  EXPECT_FALSE(f.view.macRowReachable);
  f.view.SetText(EditBox::Ip, "qqq.VX.zrp.KJ");
  f.view.SetText(EditBox::Mask, "quilb");
  f.controller.ModifyClicked();
  // Text typed while in the mode survives leaving; only the sizes and the MAC row are reset.
  f.view.SetText(EditBox::Ip, "1.2.3.4");
  f.controller.LeaveServiceClicked();
  // 5955 is the image height outside the mode, against 6675 inside it.
  EXPECT_EQ(f.view.imageHeight, 5955);
  EXPECT_EQ(f.view.outerHeight, test::FakeBroadcastView::kStartOuterHeight);
  EXPECT_FALSE(f.view.macRowReachable);
  EXPECT_EQ(f.view.Text(EditBox::Ip), "1.2.3.4");
}

TEST(ServiceModeTest, SettingsReplaceThePhraseAndCodes) {
  // With a configured phrase and code, the built-in code quilb no longer opens the mode, even
  // after the right phrase.
  ControllerFixture f(ServiceSettings("OPEN.UP", {"Sesame"}));
  f.view.SetText(EditBox::Ip, "open.up");
  f.view.SetText(EditBox::Mask, "quilb");
  f.controller.ModifyClicked();
  EXPECT_FALSE(f.view.macRowReachable);
  f.view.SetText(EditBox::Ip, "open.up");
  f.view.SetText(EditBox::Mask, "Sesame");
  f.controller.ModifyClicked();
  EXPECT_TRUE(f.view.macRowReachable);
}

// Typed text and configured phrase are both compared in upper case; the
// code's letter case still counts.
TEST(ServiceModeTest, ConfiguredPhraseInAnyCaseOpensWithTextInAnyCase) {
  struct Case {
    const char* configured;
    const char* typed;
    const char* code;
    bool opens;
  };
  // The last two cases fail on the code's letter case and on a phrase one letter short; an opening
  // sends no frame, a failure sends one.
  for (const Case& c : {Case{"open.sesame", "OPEN.SESAME", "Key", true}, Case{"open.sesame", "open.sesame", "Key", true},
                        Case{"Open.Sesame", "oPEN.sESAME", "Key", true}, Case{"open.sesame", "open.sesame", "key", false},
                        Case{"open.sesame", "open.sesam", "Key", false}}) {
    ControllerFixture f(ServiceSettings(c.configured, {"Key"}));
    f.view.SetText(EditBox::Ip, c.typed);
    f.view.SetText(EditBox::Mask, c.code);
    f.controller.ModifyClicked();
    EXPECT_EQ(f.view.macRowReachable, c.opens) << c.configured << " / " << c.typed << " / " << c.code;
    EXPECT_EQ(f.socket.sent.size(), c.opens ? 0u : 1u) << c.configured << " / " << c.typed;
  }
}

// Each of the four random fields takes the next number from the lambda in order, while the leading
// 0 and 1 stay fixed.
TEST(ServiceModeTest, RandomMacTextTakesRoundedNumbersModulo248) {
  const std::vector<float> numbers = {0.0f, 0.00125f, 0.999999f, 0.5f};
  std::size_t next = 0;
  // 0 -> 00; 125 -> 125 mod 248 = 7D; 99999.9 -> 100000 mod 248 = 56 = 38; 50000 mod 248 = 152 = 98
  EXPECT_EQ(ServiceMode::RandomMacText([&] { return numbers[next++]; }), "0 1 00 7D 38 98");
}

TEST(ServiceModeTest, RandomStepReseedsAndWritesOnlyWhenRandomIsChecked) {
  // Every generated number is 0.25, so all four random fields get the same value.
  ControllerFixture f({}, 0.25f);
  f.view.SetText(EditBox::Mac, "12 34 56 78 9A BC");
  // With Random unchecked the click still reseeds but leaves the typed MAC text alone.
  f.controller.ModifyMacClicked();
  EXPECT_EQ(f.reseeds, 1);
  EXPECT_EQ(f.view.Text(EditBox::Mac), "12 34 56 78 9A BC");

  f.view.randomChecked = true;
  f.controller.ModifyMacClicked();
  EXPECT_EQ(f.reseeds, 2);
  // 25000 mod 248 = 200 = C8
  EXPECT_EQ(f.view.Text(EditBox::Mac), "0 1 C8 C8 C8 C8");
  // Both clicks send a frame; the second carries the MAC text as bytes 13 to 18, with the fixed 0
  // and 1 as 0x00 and 0x01.
  ASSERT_EQ(f.socket.sent.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(f.socket.sent[1].bytes.begin() + 13, f.socket.sent[1].bytes.begin() + 19),
            (std::vector<std::uint8_t>{0x00, 0x01, 0xC8, 0xC8, 0xC8, 0xC8}));
}

}  // namespace
}  // namespace wl::app
