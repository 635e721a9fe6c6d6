#pragma once
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "app/service_frames.h"

namespace wl::app {

// Sends the eight Set H/L frames, channel 1 to 8, and after each one waits
// until more than 100 ms have passed on the tick count (the difference taken
// modulo 2^32), while the event loop goes on. The waits are timer steps, not
// loops inside the click, so a click during a wait never nests another wait:
// a request made while eight frames are on their way follows once they are
// through (a later request replaces one that is still waiting its turn).
class OutputFlagSender {
 public:
  using TickSource = std::function<std::uint32_t()>;
  using Flags = std::array<std::uint8_t, kOutputFlags>;
  // False when the frame could not be sent: the rest of that request is dropped.
  using Send = std::function<bool(const SetHlFrame& frame)>;

  static constexpr std::uint32_t kWaitMilliseconds = 100;

  OutputFlagSender(TickSource ticks, Send send);
  OutputFlagSender(const OutputFlagSender&) = delete;
  OutputFlagSender& operator=(const OutputFlagSender&) = delete;

  void Request(const Flags& flags);
  bool Busy() const { return running_.has_value(); }

  // True once more than 100 ms lie between the two tick counts (modulo 2^32).
  static bool WaitOver(std::uint32_t noted, std::uint32_t now);

 private:
  void Start(const Flags& flags);
  void SendNext();
  void WaitStep();
  void Finish();
  void ArmTimer();

  TickSource ticks_;
  Send send_;
  std::optional<Flags> running_;
  std::optional<Flags> waiting_;
  int nextChannel_ = 1;
  std::uint32_t noted_ = 0;
  QTimer timer_;
};

}  // namespace wl::app
