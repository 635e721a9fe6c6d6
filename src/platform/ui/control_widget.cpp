/*
 * Hosts a control on Qt by giving its client a drawing surface to paint into, showing that surface
 * in paintEvent, turning window regions into widget masks and forwarding mouse, key and focus
 * events as Host* calls. The flags presenting_, painting_, hostPaintDue_ and maskExposed_ are
 * shared by PresentSurface, SetWindowRegion, resizeEvent, showEvent and paintEvent. Together they
 * decide whether a paint first asks the client to redraw or only blits what the surface holds. A
 * WindowId is a widget's address, which WidgetOf maps back by scanning live widgets. Cursor and
 * window-under-point questions go through the application-wide PointerTracker.
 */
#include "platform/ui/control_widget.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVersionNumber>
#include <QWindow>
#include <cmath>
#include <optional>

#include "platform/ui/pointer_tracker.h"
#include "platform/ui/qt_input.h"
#include "platform/ui/qt_message_boxes.h"
#include "platform/ui/qt_timer.h"

namespace wl::ui {

namespace {

// Interval, in milliseconds, of the timer that CheckTimer hands to the client.
constexpr std::int32_t kCheckTimerIntervalMs = 50;

QRegion MaskOf(const gdi::Region& region) {
  QRegion mask;
  // Right and bottom are exclusive edges: {left 2, top 3, right 10, bottom 7} becomes QRect(2, 3,
  // 8, 4).
  for (const gdi::Rect& r : region.Rectangles()) mask += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // A region without pixels hides the whole window; an empty QRegion would
  // mean no mask at all, so the mask is one pixel outside the widget.
  if (mask.isEmpty()) mask = QRegion(-1, -1, 1, 1);
  return mask;
}

// The top-level widget shown in the window, nullptr for none; most often
// the one that the asking control lies in.
QWidget* TopLevelWidgetOf(const QWindow* window, QWidget* own) {
  if (window == nullptr) return nullptr;
  // Trying the asking widget's own top level first spares the scan over every top-level widget in
  // the common case.
  if (own->windowHandle() == window) return own;
  const QWidgetList tops = QApplication::topLevelWidgets();
  for (QWidget* top : tops) {
    if (top->windowHandle() == window) return top;
  }
  return nullptr;
}

// Focus that comes and goes with the window's activation stays with the control.
bool IsActivationChange(const QFocusEvent& event) {
  return event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason;
}

}  // namespace

// The surface starts at the widget's current size and resizeEvent keeps it matched; pointer_ is
// the one tracker shared by every control in the application.
ControlWidget::ControlWidget(QWidget* parent, std::string displayName)
    : QWidget(parent),
      displayName_(std::move(displayName)),
      surface_(width(), height()),
      ambientFont_(gdi::MakeFont("Tahoma", 8.25)),
      checkTimer_(std::make_unique<QtTimer>(kCheckTimerIntervalMs)),
      pointer_(PointerTracker::Of(*QCoreApplication::instance())) {
  setObjectName(QString::fromStdString(displayName_));
  setFocusPolicy(Qt::StrongFocus);
  // Move events then arrive without a button held, so HostMouseMove sees hovering too.
  setMouseTracking(true);
  // Qt paints no background first, because BlitSurface covers the widget with the surface.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
}

ControlWidget::~ControlWidget() = default;

void ControlWidget::InitProperties() {
  if (client_ != nullptr) client_->HostInitProperties();
}

void ControlWidget::ReadProperties(const PropertyBag& bag) {
  if (client_ != nullptr) client_->HostReadProperties(bag);
}

void ControlWidget::WriteProperties(PropertyBag& bag) {
  if (client_ != nullptr) client_->HostWriteProperties(bag);
}

void ControlWidget::Terminate() {
  // Without a client nothing is marked, so a later call after SetClient still terminates.
  if (terminated_ || client_ == nullptr) return;
  terminated_ = true;
  client_->HostTerminate();
}

// ---- painting

void ControlWidget::PresentSurface() {
  if (painting_ || !isVisible()) return;  // a paint in progress shows the surface anyway
  // repaint runs paintEvent synchronously; presenting_ tells it the request is this widget's own,
  // so only the blit happens unless a resize or show left a HostPaint due.
  presenting_ = true;
  repaint();
  presenting_ = false;
}

void ControlWidget::paintEvent(QPaintEvent* event) {
  // A paint counts as caused by the last mask change only if its whole region lies inside what
  // that change exposed; clearing maskExposed_ makes that answer serve one paint only.
  const bool fromOwnMask = !maskExposed_.isEmpty() && event->region().subtracted(maskExposed_).isEmpty();
  maskExposed_ = QRegion();
  const bool ownRequest = presenting_ || fromOwnMask;
  // painting_ keeps a PresentSurface or repaint made during HostPaint from calling HostPaint
  // again.
  if (client_ != nullptr && !painting_ && (hostPaintDue_ || !ownRequest)) {
    hostPaintDue_ = false;
    painting_ = true;
    client_->HostPaint();
    painting_ = false;
  }
  BlitSurface();
}

void ControlWidget::BlitSurface() {
  const gdi::Bitmap& bitmap = surface_.Pixels();
  // The surface's rows are top-down 32-bit words; the fourth byte is not alpha.
  const QImage image(bitmap.Bits().data(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                     QImage::Format_RGB32);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void ControlWidget::resizeEvent(QResizeEvent* /*event*/) {
  surface_.Resize(width(), height());
  // The client's drawing is for the old size, so the next paint redraws even if PresentSurface
  // asks for it.
  hostPaintDue_ = true;
}

void ControlWidget::showEvent(QShowEvent* /*event*/) { hostPaintDue_ = true; }

WindowId ControlWidget::Window() const { return IdOf(this); }

void ControlWidget::SetWindowRegion(std::unique_ptr<gdi::Region> region, bool /*redraw*/) {
  const QRegion mask = region != nullptr ? MaskOf(*region) : QRegion();
  // The region is kept for WindowRegion even when the mask it gives is unchanged.
  region_ = std::move(region);
  if (mask == appliedMask_) return;  // an unchanged mask asks for no repaint
  const QRegion old = appliedMask_;
  appliedMask_ = mask;
  if (mask.isEmpty()) {
    // Dropping the mask shows everything the old mask hid.
    maskExposed_ += QRegion(rect()) - old;
    clearMask();
  } else {
    // Growing a mask from (0,0,10,10) to (0,0,20,10) exposes (10,0,10,10); going from no mask to a
    // mask exposes nothing.
    if (!old.isEmpty()) maskExposed_ += mask - old;
    setMask(mask);
  }
}

// ---- ambient properties and services

void ControlWidget::PropertyChanged(std::string_view propertyName) {
  emit propertyChanged(QString::fromUtf8(propertyName.data(), static_cast<qsizetype>(propertyName.size())));
}

Timer& ControlWidget::CheckTimer() { return *checkTimer_; }

gdi::Point ControlWidget::CursorPos() const {
  // PointerTracker asks the window system for the pointer's position only while this control's
  // window was the last answer, so that poll can see the cursor leave.
  const QPoint pos = pointer_.Position(lastAnswerWasOwnWindow_);
  return {pos.x(), pos.y()};
}

WindowId ControlWidget::WindowFromPoint(gdi::Point screenPoint) const {
  const WindowId window = WidgetAt(QPoint(screenPoint.x, screenPoint.y));
  lastAnswerWasOwnWindow_ = window == Window();
  return window;
}

WindowId ControlWidget::WidgetAt(QPoint global) const {
  const std::optional<QWindow*> atPointer = pointer_.WindowAtPointer(global);
  // The tracker's answer counts only when it knows the pointer is at exactly this point; an inner
  // nullptr means outside the program's windows and gives an empty id.
  QWidget* top = atPointer ? TopLevelWidgetOf(*atPointer, window()) : QApplication::topLevelAt(global);
  if (top == nullptr) return {};
  const QPoint local = top->mapFromGlobal(global);
  // A point in a masked-out part of the top level hits no window.
  if (!top->mask().isEmpty() && !top->mask().contains(local)) return {};
  QWidget* child = top->childAt(local);
  return IdOf(child != nullptr ? child : top);
}

MessageBoxes& ControlWidget::MessageBox() {
  if (messageBoxes_ != nullptr) return *messageBoxes_;
  // Injected boxes take precedence; the Qt default is created on first use, parented to the
  // top-level window.
  if (defaultMessageBoxes_ == nullptr) defaultMessageBoxes_ = std::make_unique<QtMessageBoxes>(window());
  return *defaultMessageBoxes_;
}

std::string ControlWidget::ExeName() const {
  // completeBaseName strips only the last suffix: "my.app.exe" gives "my.app".
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

AppVersion ControlWidget::Version() const {
  const QVersionNumber number = QVersionNumber::fromString(QCoreApplication::applicationVersion());
  // An empty or unparsable version gives a default AppVersion; "2.1" gives micro 0.
  if (number.isNull()) return {};
  return {number.majorVersion(), number.minorVersion(), number.microVersion()};
}

WindowId ControlWidget::IdOf(const QWidget* widget) { return WindowId{reinterpret_cast<std::uintptr_t>(widget)}; }

QWidget* ControlWidget::WidgetOf(WindowId id) {
  // Zero is the id of nullptr.
  if (id.value == 0) return nullptr;
  const QWidgetList all = QApplication::allWidgets();
  for (QWidget* widget : all) {
    // A linear scan over all live widgets, so an id whose widget is gone gives nullptr rather than
    // being cast back.
    if (IdOf(widget) == id) return widget;
  }
  return nullptr;
}

// ---- mouse

bool ControlWidget::InsideControl(QPointF position) const {
  // Flooring maps x = -0.5 to pixel -1, outside; truncation would give 0 and count it inside.
  const QPoint pixel(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
  return rect().contains(pixel) && (appliedMask_.isEmpty() || appliedMask_.contains(pixel));
}

void ControlWidget::mousePressEvent(QMouseEvent* event) {
  const std::int16_t button = MouseButtonCode(event->button());
  if (event->button() == Qt::LeftButton) {
    leftPressed_ = true;
    inDoubleClick_ = false;
  }
  // Buttons without a code (MouseButtonCode 0) still update the click state but reach the client
  // as nothing.
  if (client_ == nullptr || button == 0) return;
  const QPointF pos = event->position();
  client_->HostMouseDown(button, ShiftCode(event->modifiers()), static_cast<float>(pos.x()),
                         static_cast<float>(pos.y()));
}

void ControlWidget::mouseMoveEvent(QMouseEvent* event) {
  if (client_ == nullptr) return;
  const QPointF pos = event->position();
  client_->HostMouseMove(MouseButtonsCode(event->buttons()), ShiftCode(event->modifiers()),
                         static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event) {
  const std::int16_t button = MouseButtonCode(event->button());
  const QPointF pos = event->position();
  bool click = false;
  if (event->button() == Qt::LeftButton) {
    // A click needs a left press seen here, no double click in progress, and a release inside the
    // rectangle and the mask.
    click = leftPressed_ && !inDoubleClick_ && InsideControl(pos);
    leftPressed_ = false;
    inDoubleClick_ = false;
  }
  if (client_ == nullptr || button == 0) return;
  client_->HostMouseUp(button, ShiftCode(event->modifiers()), static_cast<float>(pos.x()),
                       static_cast<float>(pos.y()));
  // HostMouseUp may have detached the client through SetClient.
  if (click && client_ != nullptr) client_->HostClick();
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    // Only a left double click is special; others reach the client as another press.
    mousePressEvent(event);
    return;
  }
  // The second press raises no HostMouseDown, and inDoubleClick_ suppresses the click at its
  // release.
  leftPressed_ = true;
  inDoubleClick_ = true;
  if (client_ != nullptr) client_->HostDoubleClick();
}

// ---- keys and focus

void ControlWidget::keyPressEvent(QKeyEvent* event) {
  if (client_ == nullptr) {
    QWidget::keyPressEvent(event);
    return;
  }
  const std::int16_t keyCode = VirtualKeyCode(event->key(), event->modifiers());
  const std::int16_t keyAscii = KeyAsciiCode(*event);
  if (keyCode != 0) client_->HostKeyDown(keyCode, ShiftCode(event->modifiers()));
  // HostKeyDown may have detached the client.
  if (keyAscii != 0 && client_ != nullptr) client_->HostKeyPress(keyAscii);
  event->accept();
}

void ControlWidget::keyReleaseEvent(QKeyEvent* event) {
  if (client_ == nullptr) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  event->accept();
  if (event->isAutoRepeat()) return;  // one key up when the key is let go
  const std::int16_t keyCode = VirtualKeyCode(event->key(), event->modifiers());
  if (keyCode != 0) client_->HostKeyUp(keyCode, ShiftCode(event->modifiers()));
}

// The base handlers would schedule a repaint; the control redraws itself.
void ControlWidget::focusInEvent(QFocusEvent* event) {
  // Focus gained through activation while already focused is dropped; otherwise it is passed on.
  if (clientHasFocus_ && IsActivationChange(*event)) return;
  clientHasFocus_ = true;
  if (client_ != nullptr) client_->HostGotFocus();
}

void ControlWidget::focusOutEvent(QFocusEvent* event) {
  if (!clientHasFocus_ || IsActivationChange(*event)) return;
  clientHasFocus_ = false;
  if (client_ != nullptr) client_->HostLostFocus();
}

}  // namespace wl::ui
