/*
 * Records every call a control host makes on its client, so tests can compare what a hosted
 * control was told against expected lines. Each notification except painting is appended to log as
 * text, keys as name, code and shift, and mouse calls as name, button, shift and x,y. Paints are
 * only counted, and an optional hook runs on each one.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/control_host.h"

namespace wl::ui {

// A hosted control that writes down every notification as a short line
// ("down 1 0 5,6", "click", "keypress 13", ...).
class RecordingClient final : public ControlHostClient {
 public:
  std::vector<std::string> log;
  int paints = 0;
  // Called on each HostPaint after the count rises, for example to act while a paint is in
  // progress; empty means no hook.
  std::function<void()> onPaint;

  // Resets the log and the paint count, but keeps onPaint.
  void Clear() {
    log.clear();
    paints = 0;
  }

  void HostClick() override { log.push_back("click"); }
  void HostDoubleClick() override { log.push_back("dblclick"); }
  void HostGotFocus() override { log.push_back("gotfocus"); }
  void HostLostFocus() override { log.push_back("lostfocus"); }
  void HostKeyDown(std::int16_t keyCode, std::int16_t shift) override { Key("keydown", keyCode, shift); }
  void HostKeyPress(std::int16_t keyAscii) override { log.push_back("keypress " + std::to_string(keyAscii)); }
  void HostKeyUp(std::int16_t keyCode, std::int16_t shift) override { Key("keyup", keyCode, shift); }
  void HostMouseDown(std::int16_t button, std::int16_t shift, float x, float y) override {
    Mouse("down", button, shift, x, y);
  }
  void HostMouseMove(std::int16_t button, std::int16_t shift, float x, float y) override {
    Mouse("move", button, shift, x, y);
  }
  void HostMouseUp(std::int16_t button, std::int16_t shift, float x, float y) override {
    Mouse("up", button, shift, x, y);
  }
  // Paints are counted, not logged, so repeated repaints do not fill the log.
  void HostPaint() override {
    ++paints;
    if (onPaint) onPaint();
  }
  void HostInitProperties() override { log.push_back("init"); }
  void HostReadProperties(const PropertyBag&) override { log.push_back("read"); }
  void HostWriteProperties(PropertyBag&) override { log.push_back("write"); }
  void HostTerminate() override { log.push_back("terminate"); }

 private:
  void Key(const char* what, std::int16_t keyCode, std::int16_t shift) {
    log.push_back(std::string(what) + " " + std::to_string(keyCode) + " " + std::to_string(shift));
  }
  void Mouse(const char* what, std::int16_t button, std::int16_t shift, float x, float y) {
    // The coordinates are cut to whole numbers toward zero, so x 5.9 and y 6.2 are written as
    // "5,6".
    log.push_back(std::string(what) + " " + std::to_string(button) + " " + std::to_string(shift) + " " +
                  std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  }
};

}  // namespace wl::ui
