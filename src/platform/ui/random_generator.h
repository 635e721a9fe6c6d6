#pragma once
#include <cstdint>

namespace wl::ui {

// The toolkit's random-number generator: a 24-bit linear congruential
// sequence. Rnd gives the next number in [0, 1); Randomize mixes a seed into
// the state as the toolkit does (the high 32 bits of the seed's double form,
// their two halves XORed, into the middle 16 bits of the state).
class RandomGenerator {
 public:
  static constexpr std::uint32_t kInitialState = 0x50000;

  float Rnd();
  void Randomize(double seed);
  std::uint32_t State() const { return state_; }

 private:
  std::uint32_t state_ = kInitialState;
};

// Seconds since midnight, local time, with fractions: the toolkit's Timer.
float SecondsSinceMidnight();

}  // namespace wl::ui
