#pragma once
#include <functional>
#include <string>

#include "app/broadcast_view.h"
#include "app/service_settings.h"

namespace wl::app {

// The service mode: the taller window with the MAC row, opened by the access
// phrase and code in the IP and mask boxes, and the random MAC address of the
// MAC row's "Modify".
class ServiceMode {
 public:
  // reseed: reseeds the random-number generator from the seconds since
  // midnight; next: its next number r, 0 <= r < 1.
  using Reseed = std::function<void()>;
  using NextRandom = std::function<float()>;

  static constexpr int kNormalImageHeight = 5955;
  static constexpr int kServiceImageHeight = 6675;
  static constexpr int kServiceWindowHeight = 7200;

  ServiceMode(BroadcastView& view, ServiceSettings settings, Reseed reseed, NextRandom next);

  // The test of the "Modify" click: true when the boxes held the access
  // values and the mode is now open (the boxes are then empty).
  bool TryEnter();
  void Leave();
  // Before the change-MAC command: with "Random" checked, the MAC box gets
  // "0 1" and four random bytes.
  void RandomMacStep();

  // "0 1 " and four two-digit upper-case hexadecimal parts, each
  // round(r * 100000) mod 248 of the next number r.
  static std::string RandomMacText(const NextRandom& next);

 private:
  bool AccessGranted() const;

  BroadcastView& view_;
  ServiceSettings settings_;
  Reseed reseed_;
  NextRandom next_;
};

}  // namespace wl::app
