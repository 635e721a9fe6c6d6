#include <QAccessible>
#include <QApplication>
#include <QThreadPool>
#include <malloc.h>

#include "app/frm_broadcase.h"
#include "platform/gdi/font_warm_up.h"
#include "platform/gdi/text_renderer.h"
#include "platform/ui/qt_message_boxes.h"
#include "platform/ui/single_instance.h"

int main(int argc, char* argv[]) {
  // One heap for the window's thread and one for the helper threads, which
  // allocate little and only while the program starts: a heap of their own
  // each would stay resident for good.
  mallopt(M_ARENA_MAX, 2);
  // The pool decodes the background; the drawing engine would otherwise start
  // a thread per processor to copy a window-sized picture, and keep them idle.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  std::future<wl::app::FrmBroadcase::BackgroundPicture> background = wl::app::FrmBroadcase::StartBackgroundDecode();
  wl::gdi::FontWarmUp fonts;
  QApplication application(argc, argv);
  wl::gdi::InstallFontSubstitutions();
  QApplication::setWindowIcon(wl::app::FrmBroadcase::ProgramIcon());

  const std::string title(wl::app::kApplicationTitle);
  wl::ui::SingleInstance instance(wl::ui::SingleInstance::KeyFor(title), title);
  wl::ui::QtMessageBoxes messageBoxes;
  const std::jthread resolving = fonts.ResolveFamilies(wl::app::FrmBroadcase::FontFamilies());
  // The accessibility bridge waits for the session bus when the first control
  // appears: waiting here lets the font look-ups run meanwhile.
  QAccessible::isActive();
  wl::app::FrmBroadcase window(messageBoxes, instance, std::move(background));
  if (!window.Form_Load()) return 0;
  window.show();
  return QApplication::exec();
}
