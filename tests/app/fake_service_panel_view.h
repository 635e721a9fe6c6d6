/*
 * Stands in for the panel view in tests: each setter stores its value in a public member, and Text
 * reads back a box's stored text.
 */
#pragma once
#include <map>
#include <string>

#include "app/service_panel_view.h"

namespace wl::app::test {

// The service panel's controls in memory.
class FakeServicePanelView : public ServicePanelView {
 public:
  std::string Text(PanelBox box) const override {
    const auto it = texts.find(box);
    // A box never set reads as an empty string.
    return it == texts.end() ? std::string() : it->second;
  }
  void SetText(PanelBox box, const std::string& text) override { texts[box] = text; }
  void SetStatus(const std::string& text) override { status = text; }
  void SetConnectBackColour(gdi::Colour colour) override { connectColour = colour; }

  std::map<PanelBox, std::string> texts;
  std::string status;
  gdi::Colour connectColour = 0xFFFFFFFF;
};

}  // namespace wl::app::test
