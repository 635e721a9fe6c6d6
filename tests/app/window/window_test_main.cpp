// The main window's tests need a widget application (offscreen platform) with
// the program's font substitutions in place, as the program has them.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gdi/text_renderer.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  wl::gdi::InstallFontSubstitutions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
