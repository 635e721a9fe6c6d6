#pragma once
#include <QRegion>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/gdi/drawing_surface.h"
#include "platform/ui/control_host.h"

namespace wl::ui {

class PointerTracker;
class QtTimer;
class QtMessageBoxes;

// The user-control host on Qt: a child widget that owns the control's drawing
// surface, shows it in paintEvent, applies the window region as the widget's
// mask and turns Qt's events into the host notifications of its client.
//
// Painting: a paint request from outside (first show, expose, resize, a
// parent's update) calls the client's HostPaint, which clears and redraws the
// surface, and then shows the surface. PresentSurface shows the surface as it
// is, synchronously, without a HostPaint; the widget's own mask changes never
// lead to one either.
//
// Mouse: the left button gives down, up and then click when released inside
// the control; a double click of the left button gives down, up, click,
// double click, up (the second press raises no down and its release no
// click). Keys: key down and key press (for keys that give a character, and
// Enter as 13) on every press including auto-repeats, one key up at the end.
// Focus changes that come from the window being activated or deactivated
// are not passed on: the control keeps its focus state within its window.
class ControlWidget : public QWidget, public ControlHost {
  Q_OBJECT
 public:
  // displayName: the instance's name ("lbCaption"), also the QObject name.
  ControlWidget(QWidget* parent, std::string displayName);
  ~ControlWidget() override;

  // The control that receives the notifications; not owned. Detach it
  // (nullptr) before it goes if the widget outlives it.
  void SetClient(ControlHostClient* client) { client_ = client; }
  void SetAmbientFont(gdi::FontRef font) { ambientFont_ = std::move(font); }
  void SetUserMode(bool userMode) { userMode_ = userMode; }
  void SetMessageBoxes(MessageBoxes* boxes) { messageBoxes_ = boxes; }

  // Requests to the client: initialise, read or write its properties, and
  // terminate (when its window unloads; at most once).
  void InitProperties();
  void ReadProperties(const PropertyBag& bag);
  void WriteProperties(PropertyBag& bag);
  void Terminate();

  // ControlHost
  gdi::DrawingSurface& Surface() override { return surface_; }
  void PresentSurface() override;
  WindowId Window() const override;
  // The redraw flag is not acted on: the control presents its surface itself.
  void SetWindowRegion(std::unique_ptr<gdi::Region> region, bool redraw) override;
  std::string AmbientDisplayName() const override { return displayName_; }
  gdi::FontRef AmbientFont() const override { return ambientFont_; }
  bool AmbientUserMode() const override { return userMode_; }
  void PropertyChanged(std::string_view propertyName) override;
  Timer& CheckTimer() override;
  // The cursor's position and the window under it come from the pointer's
  // events where these tell (see PointerTracker): the polls of a resting
  // pointer ask the window system once a second at most. While the pointer
  // is outside the program's windows, the position is asked for only when
  // the last window answered was this control's own, that is when the poll
  // can see the cursor leave; for a control that has already seen it go, the
  // last known position stands in.
  gdi::Point CursorPos() const override;
  // The topmost widget at the point: top-level windows cover what lies
  // below them, and widget masks (window regions) are respected.
  WindowId WindowFromPoint(gdi::Point screenPoint) const override;
  MessageBoxes& MessageBox() override;
  std::string ExeName() const override;
  AppVersion Version() const override;

  const gdi::Region* WindowRegion() const { return region_.get(); }
  static WindowId IdOf(const QWidget* widget);
  // The widget a WindowId stands for, when it is still alive.
  static QWidget* WidgetOf(WindowId id);

 signals:
  // The control told the host that a property changed.
  void propertyChanged(const QString& propertyName);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool InsideControl(QPointF position) const;
  WindowId WidgetAt(QPoint global) const;
  void BlitSurface();

  std::string displayName_;
  gdi::DrawingSurface surface_;
  ControlHostClient* client_ = nullptr;
  gdi::FontRef ambientFont_;
  bool userMode_ = true;
  MessageBoxes* messageBoxes_ = nullptr;
  std::unique_ptr<QtMessageBoxes> defaultMessageBoxes_;
  std::unique_ptr<QtTimer> checkTimer_;
  PointerTracker& pointer_;
  // Whether WindowFromPoint last answered with this control's window; the
  // answers are what the next cursor question depends on.
  mutable bool lastAnswerWasOwnWindow_ = false;
  std::unique_ptr<gdi::Region> region_;
  QRegion appliedMask_;
  // Parts of the widget that the last mask change asked Qt to repaint.
  QRegion maskExposed_;
  bool presenting_ = false;
  bool painting_ = false;
  bool hostPaintDue_ = true;
  bool leftPressed_ = false;
  bool inDoubleClick_ = false;
  bool clientHasFocus_ = false;
  bool terminated_ = false;
};

}  // namespace wl::ui
