#pragma once
#include <string>

#include "platform/gdi/colour.h"

namespace wl::app {

enum class PanelBox { Io, OutputFlags, UserCode };

// What the service panel needs of the main window beyond the edit boxes of
// BroadcastView: its three boxes (txtIO, txtHL, txtUserCode), the status
// label and the back colour of the connect button. Texts are UTF-8.
class ServicePanelView {
 public:
  virtual ~ServicePanelView() = default;

  virtual std::string Text(PanelBox box) const = 0;
  virtual void SetText(PanelBox box, const std::string& text) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetConnectBackColour(gdi::Colour colour) = 0;
};

}  // namespace wl::app
