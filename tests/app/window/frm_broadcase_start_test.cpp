// Start-up: centring by the outer size and the single-instance check with two
// windows on one key.
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include "window_fixture.h"

namespace wl::app::testing {
namespace {

TEST(StartTest, LoadCentresTheWindowHalvesToEven) {
  const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
  // The expected corner is worked out for an 800 x 800 screen only, so on any other screen size
  // the test is skipped rather than failed.
  if (screen != QSize(800, 800)) {
    GTEST_SKIP() << "expects the offscreen platform's 800 x 800 screen, not " << screen.width() << " x "
                 << screen.height();
  }
  ui::RecordingMessageBoxes boxes;
  ui::SingleInstance instance(TestInstanceKey("centre"), std::string(kApplicationTitle));
  FrmBroadcase window(boxes, instance);
  // With no earlier holder of this key, Form_Load returns true and places the window, but leaves
  // it hidden.
  ASSERT_TRUE(window.Form_Load());
  // (800 - 631) / 2 = 84.5 goes to 84; (800 - 400) / 2 = 200.
  EXPECT_EQ(window.pos(), QPoint(84, 200));
  EXPECT_FALSE(window.isVisible());  // showing is the caller's last step
  EXPECT_TRUE(boxes.AllShown().empty());
}

TEST(StartTest, SecondInstanceIsRefusedAndBringsTheFirstForward) {
  const std::string key = TestInstanceKey("twice");
  const std::string title(kApplicationTitle);

  ui::RecordingMessageBoxes firstBoxes;
  ui::SingleInstance firstInstance(key, title);
  FrmBroadcase first(firstBoxes, firstInstance);
  ASSERT_TRUE(first.Form_Load());
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  // The spy is attached before the second load, so the activation request from the refused start
  // is counted.
  QSignalSpy activations(&firstInstance, &ui::SingleInstance::activationRequested);

  ui::RecordingMessageBoxes secondBoxes;
  ui::SingleInstance secondInstance(key, title);
  FrmBroadcase second(secondBoxes, secondInstance);
  // A second instance on the same key makes Form_Load return false, and the second window's
  // recorder gets one message box.
  EXPECT_FALSE(second.Form_Load());

  ASSERT_EQ(secondBoxes.AllShown().size(), 1u);
  const auto& shown = secondBoxes.AllShown().front();
  EXPECT_EQ(shown.text, "Program is Running");
  EXPECT_EQ(shown.title, "QK");
  EXPECT_EQ(shown.icon, ui::MessageIcon::Information);
  EXPECT_EQ(shown.buttons, ui::MessageButtons::Ok);
  EXPECT_EQ(secondInstance.Title(), "");
  EXPECT_EQ(second.windowTitle(), QString());
  EXPECT_FALSE(second.isVisible());

  // The running one hears the request, keeps its title and goes on running.
  EXPECT_TRUE(activations.count() == 1 || activations.wait(3000));
  EXPECT_EQ(activations.count(), 1);
  EXPECT_EQ(firstInstance.Title(), title);
  EXPECT_EQ(first.windowTitle(), QStringLiteral("Wirelark"));
  EXPECT_TRUE(first.isVisible());
  EXPECT_TRUE(firstBoxes.AllShown().empty());
}

TEST(StartTest, AfterTheFirstEndsTheNextStartRuns) {
  const std::string key = TestInstanceKey("sequence");
  const std::string title(kApplicationTitle);
  {
    ui::SingleInstance first(key, title);
    // This instance ends with the block; the next one on the same key then finds no previous
    // instance either.
    EXPECT_FALSE(first.PrevInstance());
  }
  ui::SingleInstance next(key, title);
  EXPECT_FALSE(next.PrevInstance());
}

}  // namespace
}  // namespace wl::app::testing
