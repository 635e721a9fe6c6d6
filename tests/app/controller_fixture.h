/*
 * Builds a BroadcastController over in-memory fakes so tests can drive its handlers and then
 * inspect the view, socket, timer and shell. The reseed callback only counts calls in reseeds; the
 * random source returns random_ at each call, so SetRandom changes what later calls see; the tick
 * source is the system clock.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/broadcast_controller.h"
#include "fake_broadcast_view.h"
#include "fake_device_socket.h"
#include "fake_timer.h"
#include "platform/shell/recording_shell.h"
#include "platform/system/clock.h"

namespace wl::app::test {

// The controller over a window, socket, timer and shell in memory.
struct ControllerFixture {
  explicit ControllerFixture(ServiceSettings settings = {}, float random = 0.5f)
      : controller(view, {socket, timer2, shell, std::move(settings), [this] { ++reseeds; },
                          [this] { return random_; }, sys::GetTickCount}),
        random_(random) {}

  void SetRandom(float value) { random_ = value; }

  // Declared before controller, so they are constructed before it and destroyed after it.
  FakeBroadcastView view;
  FakeDeviceSocket socket;
  FakeTimer timer2;
  sys::RecordingShell shell;
  int reseeds = 0;
  BroadcastController controller;

 private:
  float random_;
};

// A device record: MAC, two unused bytes, IP and mask, cut or padded to size.
inline std::vector<std::uint8_t> Record(std::vector<std::uint8_t> mac, std::vector<std::uint8_t> ip,
                                        std::vector<std::uint8_t> mask, std::size_t size = 16) {
  std::vector<std::uint8_t> bytes = mac;
  bytes.insert(bytes.end(), {0, 0});
  bytes.insert(bytes.end(), ip.begin(), ip.end());
  bytes.insert(bytes.end(), mask.begin(), mask.end());
  // Extra bytes are cut and missing ones filled with 0xEE; the default 16 fits exactly (6 MAC + 2
  // + 4 IP + 4 mask), while 15 drops the last mask byte.
  bytes.resize(size, 0xEE);
  return bytes;
}

inline std::string Blanks5() { return "     "; }

inline std::string DeviceLineText(const std::string& ip, const std::string& mask, const std::string& mac) {
  return ip + Blanks5() + "|" + Blanks5() + mask + Blanks5() + "|" + Blanks5() + mac;
}

}  // namespace wl::app::test
