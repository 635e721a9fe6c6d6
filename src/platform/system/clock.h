#pragma once
#include <cstdint>

namespace wl::sys {

// Milliseconds of a steady clock, wrapping at 2^32 as the 32-bit tick count
// does. Only differences between two readings mean anything.
std::uint32_t GetTickCount();

}  // namespace wl::sys
