#pragma once
// 128-bit integers for the few exact rational positions that 64 bits cannot hold.
#include <cstdint>

namespace wl::gdi {

__extension__ typedef __int128 Int128;

// floor(n / d) for d > 0.
inline Int128 FloorDiv(Int128 n, Int128 d) {
  Int128 q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return q;
}

// ceil(n / d) for d > 0.
inline Int128 CeilDiv(Int128 n, Int128 d) { return -FloorDiv(-n, d); }

}  // namespace wl::gdi
