/*
 * Reads the steady clock as a 32-bit millisecond tick.
 */
#include "platform/system/clock.h"

#include <chrono>

namespace wl::sys {

std::uint32_t GetTickCount() {
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count();
  // Keeping the low 32 bits of the count makes it wrap modulo 2^32.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

}  // namespace wl::sys
