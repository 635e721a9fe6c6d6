#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>
#include <string>

#include "app/frm_broadcase.h"
#include "platform/ui/control_widget.h"
#include "platform/ui/recording_message_boxes.h"
#include "platform/ui/single_instance.h"

namespace wl::app::testing {

// A single-instance key of this test process alone, so tests never meet a
// running program or each other's processes.
inline std::string TestInstanceKey(const char* name) {
  return "wirelark-test-" + std::to_string(QCoreApplication::applicationPid()) + "-" + name;
}

// A window with recorded message boxes and a private instance key.
class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    instance = std::make_unique<ui::SingleInstance>(TestInstanceKey("fixture"), std::string(kApplicationTitle));
    window = std::make_unique<FrmBroadcase>(boxes, *instance);
  }

  void ShowAt(QPoint position) {
    window->move(position);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  ui::ControlWidget* Host(const char* name) const {
    return window->findChild<ui::ControlWidget*>(QString::fromLatin1(name));
  }

  ui::RecordingMessageBoxes boxes;
  std::unique_ptr<ui::SingleInstance> instance;
  std::unique_ptr<FrmBroadcase> window;
};

}  // namespace wl::app::testing
