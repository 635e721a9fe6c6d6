#pragma once
#include <QDeadlineTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <optional>

class QCoreApplication;
class QEvent;

namespace wl::ui {

// Where the pointer is, kept from the pointer events that the program's
// top-level windows receive, so that asking costs no round trip to the
// window system.
//
// A window's enter and leave tell which of the program's windows the pointer
// is in, or that it is in none; the window's mouse moves tell where. The
// window system sends the leave also when another window comes over the
// pointer or the pointer's window moves away from it, so a resting pointer
// costs no question. The tracker asks the window system where the events
// cannot be trusted to tell:
// - before it knows anything, and after one of the program's windows moved,
//   resized, showed or hid;
// - while a mouse button is held, and after one went down or up: the button
//   grabs the pointer, and the toolkit holds a leave back meanwhile;
// - while a popup or a modal window takes the pointer events;
// - after a mouse move came to another window than the crossings named (a
//   platform may drop an enter that follows a leave too closely);
// - once a second in any case, for the crossings that another program's
//   pointer grab (a window manager's move, another program's menu) holds back.
//
// Outside the program's windows the events tell nothing of the position.
// Position(true) asks then; Position(false) gives the last position known,
// for a caller to whom only "not over one of our windows" matters.
//
// One per application object, which owns it; it watches the events of every
// object through an application event filter.
class PointerTracker final : public QObject {
  Q_OBJECT
 public:
  static PointerTracker& Of(QCoreApplication& application);

  // The pointer's screen position; exactOutside: ask the window system when
  // the pointer is outside the program's windows.
  QPoint Position(bool exactOutside);
  // When screenPoint is where the pointer is known to be now: the program's
  // top-level window there, or nullptr for none of them. nullopt when the
  // events do not tell (ask the window system then).
  std::optional<QWindow*> WindowAtPointer(QPoint screenPoint);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit PointerTracker(QCoreApplication& application);

  bool EventsTell() const;
  bool Known();
  void Ask();

  QPoint position_;
  QPointer<QWindow> window_;  // the program's window the pointer is in
  bool known_ = false;
  QDeadlineTimer askBy_;  // when to ask again even though the events tell
};

}  // namespace wl::ui
