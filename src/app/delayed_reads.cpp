/*
 * Queues one entry per arrival with the tick it came at, and a single-shot timer drains the
 * entries whose wait is over, calling the read step for each one in queue order. Arrived starts
 * the timer only when it is idle, so one timer chain serves the whole queue. RunDueReads stops
 * after 256 reads or 8 ms and restarts the timer with a zero wait, so the event loop runs before
 * the rest. SocketReopened marks the entries already queued, so their reads are told that the
 * datagram is gone.
 */
#include "app/delayed_reads.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace wl::app {
namespace {

// Longest stretch of reads before the event loop gets its turn again.
constexpr auto kSlice = std::chrono::milliseconds(8);
constexpr int kMostReadsPerSlice = 256;

std::int64_t SignedDifference(std::uint32_t noted, std::uint32_t now) {
  // Both ticks are read as signed 32-bit values and subtracted in 64 bits, so the result can leave
  // the int32 range; noted 1000 and now 1101 give 101.
  return std::int64_t{static_cast<std::int32_t>(now)} - std::int64_t{static_cast<std::int32_t>(noted)};
}

}  // namespace

DelayedReads::DelayedReads(TickSource ticks, ReadStep read) : ticks_(std::move(ticks)), read_(std::move(read)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { RunDueReads(); });
}

bool DelayedReads::WaitOver(std::uint32_t noted, std::uint32_t now) {
  const std::int64_t difference = SignedDifference(noted, now);
  if (difference > std::numeric_limits<std::int32_t>::max() || difference < std::numeric_limits<std::int32_t>::min()) {
    return true;
  }
  // Strictly greater: a difference of exactly 100 is not yet over.
  return difference > kWaitMilliseconds;
}

void DelayedReads::Arrived() {
  pending_.push_back({ticks_(), false});
  if (!timer_.isActive()) {
    ScheduleFront(false);
  }
}

void DelayedReads::SocketReopened() {
  for (Arrival& arrival : pending_) {
    arrival.dropped = true;
  }
}

void DelayedReads::RunDueReads() {
  const auto sliceEnd = std::chrono::steady_clock::now() + kSlice;
  int reads = 0;
  while (!pending_.empty() && WaitOver(pending_.front().tick, ticks_())) {
    const bool dropped = pending_.front().dropped;
    pending_.pop_front();
    read_(dropped);
    if (++reads == kMostReadsPerSlice || std::chrono::steady_clock::now() >= sliceEnd) {
      ScheduleFront(true);
      return;
    }
  }
  ScheduleFront(false);
}

void DelayedReads::ScheduleFront(bool yieldOnly) {
  if (pending_.empty()) {
    return;
  }
  std::int64_t wait = 0;
  if (!yieldOnly) {
    const std::uint32_t noted = pending_.front().tick;
    if (!WaitOver(noted, ticks_())) {
      // The wait runs until the difference first exceeds 100: noted 1000 and now 1040 give 100 + 1
      // - 40 = 61 ms, and the clamp keeps it within 1 to 101.
      wait = std::clamp<std::int64_t>(kWaitMilliseconds + 1 - SignedDifference(noted, ticks_()), 1,
                                      kWaitMilliseconds + 1);
    }
  }
  // A yield leaves the wait at 0, so the timer fires on a later event loop pass instead of inside
  // this call.
  timer_.start(static_cast<int>(wait));
}

}  // namespace wl::app
