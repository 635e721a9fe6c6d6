#include "platform/ui/pointer_tracker.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace wl::ui {

namespace {

// Another program's pointer grab holds back the crossings that the window
// system sends while it lasts (a window manager's move, a menu of another
// program): however long the events have told nothing, the tracker asks
// again after this long.
constexpr std::chrono::milliseconds kTrustEvents{1000};

}  // namespace

PointerTracker& PointerTracker::Of(QCoreApplication& application) {
  if (auto* tracker = application.findChild<PointerTracker*>(QString(), Qt::FindDirectChildrenOnly)) return *tracker;
  return *new PointerTracker(application);  // the application object owns it
}

PointerTracker::PointerTracker(QCoreApplication& application) : QObject(&application) {
  application.installEventFilter(this);
}

QPoint PointerTracker::Position(bool exactOutside) {
  if (!Known() || (exactOutside && window_ == nullptr)) Ask();
  return position_;
}

std::optional<QWindow*> PointerTracker::WindowAtPointer(QPoint screenPoint) {
  if (!Known() || screenPoint != position_) return std::nullopt;
  if (window_ == nullptr) return nullptr;
  // The leave of a window that moved away from the pointer may still be on its way.
  if (!window_->isVisible() || !window_->geometry().contains(screenPoint)) return std::nullopt;
  return window_.data();
}

bool PointerTracker::EventsTell() const {
  return QGuiApplication::mouseButtons() == Qt::NoButton && QGuiApplication::modalWindow() == nullptr &&
         QApplication::activePopupWidget() == nullptr;
}

bool PointerTracker::Known() {
  // Once the events tell again, the first question asks.
  if (!EventsTell() || askBy_.hasExpired()) known_ = false;
  return known_;
}

void PointerTracker::Ask() {
  position_ = QCursor::pos();
  window_ = QGuiApplication::topLevelAt(position_);
  known_ = EventsTell();
  askBy_.setRemainingTime(kTrustEvents);
}

bool PointerTracker::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Enter:
      if (auto* window = qobject_cast<QWindow*>(watched)) {
        window_ = window;
        position_ = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        known_ = true;
      }
      break;
    case QEvent::Leave:
      if (watched == window_) window_ = nullptr;
      break;
    case QEvent::MouseMove:
      if (watched == window_) {
        position_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      } else if (watched->isWindowType()) {
        // Not the window that the crossings said: ask once rather than trust either.
        known_ = false;
      }
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      // The pointer's grab begins or ends: a leave held back may never come.
      if (watched->isWindowType()) known_ = false;
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched->isWindowType()) known_ = false;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace wl::ui
