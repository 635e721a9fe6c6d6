/*
 * Drives the eight Set H/L frames as a chain of single-shot timer steps. Request starts a batch or
 * queues one, SendNext sends one channel and notes the tick, WaitStep sends the next channel or
 * finishes once the wait is over, and Finish starts the queued request. running_ marks a batch in
 * progress; waiting_ holds at most one follower.
 */
#include "app/output_flag_sender.h"

#include <algorithm>
#include <utility>

namespace wl::app {

OutputFlagSender::OutputFlagSender(TickSource ticks, Send send) : ticks_(std::move(ticks)), send_(std::move(send)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { WaitStep(); });
}

bool OutputFlagSender::WaitOver(std::uint32_t noted, std::uint32_t now) {
  // Unsigned subtraction wraps, so a rolled-over tick count still gives the elapsed time: noted
  // 4294967290 and now 100 give 106, which is over the wait.
  return static_cast<std::uint32_t>(now - noted) > kWaitMilliseconds;
}

void OutputFlagSender::Request(const Flags& flags) {
  if (Busy()) {
    waiting_ = flags;
    return;
  }
  Start(flags);
}

void OutputFlagSender::Start(const Flags& flags) {
  running_ = flags;
  nextChannel_ = 1;
  SendNext();
}

void OutputFlagSender::SendNext() {
  const auto channel = static_cast<std::uint8_t>(nextChannel_);
  const bool sent = send_(BuildSetHlFrame(channel, (*running_)[channel - 1u]));
  // A failed send ends the batch and also drops any queued request.
  if (!sent) {
    running_.reset();
    waiting_.reset();
    return;
  }
  ++nextChannel_;
  noted_ = ticks_();
  ArmTimer();
}

void OutputFlagSender::WaitStep() {
  if (!WaitOver(noted_, ticks_())) {
    ArmTimer();
    return;
  }
  if (nextChannel_ <= kOutputFlags) {
    SendNext();
    return;
  }
  Finish();
}

void OutputFlagSender::Finish() {
  running_.reset();
  if (std::optional<Flags> next = std::exchange(waiting_, std::nullopt)) {
    Start(*next);
  }
}

// Sleeps the event loop's way until the wait can be over, then looks again.
void OutputFlagSender::ArmTimer() {
  const std::uint32_t passed = static_cast<std::uint32_t>(ticks_() - noted_);
  // The sleep aims one past the limit, since WaitOver needs strictly more than 100 ms: 30 ms
  // passed gives a 71 ms sleep.
  const std::uint32_t left = passed > kWaitMilliseconds ? 0 : kWaitMilliseconds + 1 - passed;
  timer_.start(static_cast<int>(std::min<std::uint32_t>(left, kWaitMilliseconds + 1)));
}

}  // namespace wl::app
