#pragma once
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace wl::app {

// Runs one read per datagram arrival, in arrival order, each no earlier than
// 100 ms after its own arrival, while the event loop goes on in between.
// A read never runs inside another one: arrivals are queued and a single
// timer step works through the reads that are due, so a burst of arrivals
// costs no stack, however long it is.
class DelayedReads {
 public:
  using TickSource = std::function<std::uint32_t()>;
  // datagramDropped: the socket was closed and opened again since the
  // arrival, so the datagram this read was for is gone.
  using ReadStep = std::function<void(bool datagramDropped)>;

  static constexpr std::int32_t kWaitMilliseconds = 100;

  DelayedReads(TickSource ticks, ReadStep read);
  DelayedReads(const DelayedReads&) = delete;
  DelayedReads& operator=(const DelayedReads&) = delete;

  void Arrived();
  void SocketReopened();
  std::size_t Pending() const { return pending_.size(); }

  // True once the wait that began at `noted` is over: the signed 32-bit
  // difference to `now` exceeds 100, or the subtraction overflows.
  static bool WaitOver(std::uint32_t noted, std::uint32_t now);

 private:
  struct Arrival {
    std::uint32_t tick;
    bool dropped;
  };

  void RunDueReads();
  void ScheduleFront(bool yieldOnly);

  TickSource ticks_;
  ReadStep read_;
  std::deque<Arrival> pending_;
  QTimer timer_;
};

}  // namespace wl::app
