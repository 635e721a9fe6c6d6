// main of the GoogleTest programs whose tests use the network: they run only
// inside the lan harness's namespaces (lan_harness.h), with a QApplication on
// the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>

#include "lan_harness.h"

int main(int argc, char** argv) {
  return wl::test::RunInLanNamespace(argc, argv, [](int inner_argc, char** inner_argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&inner_argc, inner_argv);
    QApplication application(inner_argc, inner_argv);
    return RUN_ALL_TESTS();
  });
}
