#pragma once
#include <QWidget>
#include <memory>
#include <string>

#include "controls/lumen_button/lumen_button.h"
#include "platform/gdi/colour.h"
#include "platform/ui/control_widget.h"
#include "platform/ui/message_box.h"

namespace wl::controls::testing {

// What a LumenButton on a window is given by its stored values.
struct StoredButton {
  std::string name;  // the instance's name
  std::int32_t theme = 1;
  std::int32_t width = 89;
  std::int32_t height = 25;
  std::string caption;
  gdi::Colour foreColour = 0;
};

// A LumenButton in its Qt host, created and loaded as the main window creates
// its buttons: the host widget is sized before the stored values draw the
// button, the values come in through a property bag (Arial 12 bold, white
// effect colour, as the main window stores them), and the button is detached
// from its host and terminated when it goes, which must be before its parent.
class HostedButton {
 public:
  HostedButton(QWidget& parent, QPoint position, const StoredButton& stored, ui::MessageBoxes& boxes);
  ~HostedButton();
  HostedButton(const HostedButton&) = delete;
  HostedButton& operator=(const HostedButton&) = delete;

  ui::ControlWidget& Widget() { return *widget_; }
  LumenButton& Button() { return *button_; }

 private:
  ui::ControlWidget* widget_;  // owned by the parent widget
  std::unique_ptr<LumenButton> button_;
};

}  // namespace wl::controls::testing
