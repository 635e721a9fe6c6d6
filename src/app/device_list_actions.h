#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/broadcast_view.h"
#include "platform/shell/shell.h"

namespace wl::app {

// The device list's own events and the masking of the IP and mask boxes.
class DeviceListActions {
 public:
  DeviceListActions(BroadcastView& view, sys::Shell& shell) : view_(view), shell_(&shell) {}

  // Where the double click opens addresses from now on.
  void SetShell(sys::Shell& shell) { shell_ = &shell; }

  // Click of the list (and the receive path's selection of the first line):
  // the selected line's IP, mask and MAC go to the boxes, the MAC also to the
  // old-MAC box.
  void ChooseSelectedLine();
  // Double click: opens the web page of the address in the IP box.
  void OpenDevicePage();
  // Key press in the IP box, before the key reaches it: both boxes show
  // their text plainly when it starts with a digit, else as "*".
  void MaskIpAndMask();

  // "http://" and the first four dot-separated parts of the text, each as its
  // leading decimal number without leading zeros; nothing for a blank text
  // or fewer than four parts.
  static std::optional<std::string> WebAddress(std::string_view ipText);

 private:
  BroadcastView& view_;
  sys::Shell* shell_;
};

}  // namespace wl::app
