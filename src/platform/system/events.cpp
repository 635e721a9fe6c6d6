/*
 * Runs pending events once, doing nothing before an application object exists.
 */
#include "platform/system/events.h"

#include <QCoreApplication>

namespace wl::sys {

void DoEvents() {
  if (QCoreApplication::instance() == nullptr) {
    return;
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace wl::sys
