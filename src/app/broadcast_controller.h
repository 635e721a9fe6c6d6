#pragma once
#include <cstdint>

#include "app/broadcast_view.h"
#include "app/delayed_reads.h"
#include "app/device_exchange.h"
#include "app/device_list_actions.h"
#include "app/device_socket.h"
#include "app/service_mode.h"
#include "app/service_settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/timer.h"

namespace wl::app {

// What the main window's handlers of the device list, the edit boxes, the
// command buttons, the re-discovery timer and the socket do: one method per
// handler.
class BroadcastController {
 public:
  struct Services {
    DeviceSocket& socket;
    ui::Timer& timer2;
    sys::Shell& shell;
    ServiceSettings settings;
    ServiceMode::Reseed reseed;
    ServiceMode::NextRandom nextRandom;
    DelayedReads::TickSource ticks;
  };

  BroadcastController(BroadcastView& view, Services services);

  void GetDeviceClicked() { exchange_.GetDevice(); }
  void ModifyClicked();
  void ModifyMacClicked();
  void JtagClicked() { exchange_.SendJtag(); }
  void LeaveServiceClicked() { serviceMode_.Leave(); }
  void ListClicked();
  // The user typed into the IP, mask or MAC box.
  void BoxEdited() { exchange_.UserChose(); }
  void ListDoubleClicked() { list_.OpenDevicePage(); }
  void IpKeyPressed(std::int16_t /*keyAscii*/) { list_.MaskIpAndMask(); }
  void Timer2Fired() { exchange_.Timer2Fired(); }
  void DataArrived() { exchange_.DataArrived(); }

  DeviceExchange& Exchange() { return exchange_; }
  void SetShell(sys::Shell& shell) { list_.SetShell(shell); }

 private:
  DeviceListActions list_;
  DeviceExchange exchange_;
  ServiceMode serviceMode_;
};

}  // namespace wl::app
