/*
 * Rnd advances a 24-bit state and scales it. Randomize rewrites only the state's middle 16 bits,
 * and SecondsSinceMidnight reads the local clock.
 */
#include "platform/ui/random_generator.h"

#include <bit>
#include <chrono>
#include <ctime>

namespace wl::ui {

float RandomGenerator::Rnd() {
  // The mask keeps the state within 24 bits, so dividing by 2^24 gives a value in [0, 1).
  state_ = (state_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(state_) / 16777216.0f;
}

void RandomGenerator::Randomize(double seed) {
  const auto high = static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(seed) >> 32);
  const std::uint32_t mixed = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
  state_ = (state_ & 0xFF0000FFu) | (mixed & 0x00FFFF00u);
}

float SecondsSinceMidnight() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm holds whole seconds only; the milliseconds of the same instant supply the fraction.
  const auto fraction = duration_cast<milliseconds>(now.time_since_epoch()) % 1000;
  const double sinceMidnight = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                               static_cast<double>(fraction.count()) / 1000.0;
  return static_cast<float>(sinceMidnight);
}

}  // namespace wl::ui
