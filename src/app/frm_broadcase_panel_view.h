#pragma once
#include <string>

#include "app/service_panel_view.h"

class QLineEdit;

namespace wl::app {

class FrmBroadcase;

// The service panel's view of the main window, on its Qt controls.
class FrmBroadcasePanelView final : public ServicePanelView {
 public:
  explicit FrmBroadcasePanelView(FrmBroadcase& window) : window_(window) {}

  std::string Text(PanelBox box) const override;
  void SetText(PanelBox box, const std::string& text) override;
  void SetStatus(const std::string& text) override;
  void SetConnectBackColour(gdi::Colour colour) override;

 private:
  QLineEdit* Box(PanelBox box) const;

  FrmBroadcase& window_;
};

}  // namespace wl::app
