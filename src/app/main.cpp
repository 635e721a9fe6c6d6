#include <QApplication>
#include <QIcon>

#include "app/frm_broadcase.h"
#include "platform/gdi/font_configuration_warm_up.h"
#include "platform/gdi/text_renderer.h"
#include "platform/ui/qt_message_boxes.h"
#include "platform/ui/single_instance.h"

int main(int argc, char* argv[]) {
  wl::gdi::FontConfigurationWarmUp fontConfiguration;
  QApplication application(argc, argv);
  wl::gdi::InstallFontSubstitutions();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/wirelark/wirelark.ico")));

  const std::string title(wl::app::kApplicationTitle);
  wl::ui::SingleInstance instance(wl::ui::SingleInstance::KeyFor(title), title);
  wl::ui::QtMessageBoxes messageBoxes;
  fontConfiguration.Wait();
  wl::app::FrmBroadcase window(messageBoxes, instance);
  if (!window.Form_Load()) return 0;
  window.show();
  return QApplication::exec();
}
