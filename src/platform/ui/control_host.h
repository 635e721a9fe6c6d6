#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/drawing_surface.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/region.h"
#include "platform/gdi/std_font.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_bag.h"
#include "platform/ui/timer.h"
#include "platform/ui/window_id.h"

namespace wl::ui {

struct AppVersion {
  int major = 1;
  int minor = 0;
  int revision = 0;
};

// What a hosted control receives from its host. Mouse coordinates are pixels
// of the control. By-reference arguments may be changed by the control's
// event handlers; the host does not read them back.
class ControlHostClient {
 public:
  virtual ~ControlHostClient() = default;
  virtual void HostClick() = 0;
  virtual void HostDoubleClick() = 0;
  virtual void HostGotFocus() = 0;
  virtual void HostLostFocus() = 0;
  virtual void HostKeyDown(std::int16_t keyCode, std::int16_t shift) = 0;
  virtual void HostKeyPress(std::int16_t keyAscii) = 0;
  virtual void HostKeyUp(std::int16_t keyCode, std::int16_t shift) = 0;
  virtual void HostMouseDown(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void HostMouseMove(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void HostMouseUp(std::int16_t button, std::int16_t shift, float x, float y) = 0;
  virtual void HostPaint() = 0;
  virtual void HostInitProperties() = 0;
  virtual void HostReadProperties(const PropertyBag& bag) = 0;
  virtual void HostWriteProperties(PropertyBag& bag) = 0;
  virtual void HostTerminate() = 0;
};

// What a hosted control may ask of its host: its surface and window, the
// ambient properties, the change notification, its timer and the system
// services it draws on. Plain C++, so a control is testable without a window.
class ControlHost {
 public:
  virtual ~ControlHost() = default;

  virtual gdi::DrawingSurface& Surface() = 0;
  // Shows what the surface holds now (after a redraw outside a paint request).
  virtual void PresentSurface() = 0;

  virtual WindowId Window() const = 0;
  // Replaces the window region; the host owns it from now on. nullptr: no region.
  virtual void SetWindowRegion(std::unique_ptr<gdi::Region> region, bool redraw) = 0;

  virtual std::string AmbientDisplayName() const = 0;
  virtual gdi::FontRef AmbientFont() const = 0;
  virtual bool AmbientUserMode() const = 0;
  virtual void PropertyChanged(std::string_view propertyName) = 0;

  virtual Timer& CheckTimer() = 0;  // the control's tmrCheck

  // Screen position of the cursor, and the topmost window at a screen point
  // (window regions respected).
  virtual gdi::Point CursorPos() const = 0;
  virtual WindowId WindowFromPoint(gdi::Point screenPoint) const = 0;

  virtual MessageBoxes& MessageBox() = 0;
  // The program's executable name without extension, and its version.
  virtual std::string ExeName() const = 0;
  virtual AppVersion Version() const = 0;
};

}  // namespace wl::ui
