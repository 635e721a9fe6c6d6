#pragma once
// Internal helpers of the raster: word access to pixel memory and clipped spans.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/bitmap.h"

namespace wl::gdi::raster {

inline std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline void StoreWord(std::uint8_t* p, std::uint32_t word) { std::memcpy(p, &word, sizeof word); }

// Sets count words from p on; copies doubling runs so that long rows go at memcpy speed.
inline void FillWords(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  if (count == 0) return;
  StoreWord(p, word);
  for (std::size_t done = 1; done < count;) {
    const std::size_t n = done < count - done ? done : count - done;
    std::memcpy(p + done * 4, p, n * 4);
    done += n;
  }
}

// Bytes of one DIB row: width x depth bits, padded to four bytes.
inline std::uint64_t StrideFor(std::int64_t width, std::uint32_t bitsPerPixel) {
  return ((static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32) * 4;
}

// Sets one pixel of a 32-bit bitmap when (x, y) lies inside it.
inline void PutPixel(Bitmap& target, std::int64_t x, std::int64_t y, std::uint32_t word) {
  if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height()) return;
  StoreWord(target.Row(static_cast<std::int32_t>(y)).data() + static_cast<std::size_t>(x) * 4, word);
}

// Sets the pixels [x0, x1) of row y, clipped to the bitmap.
inline void FillSpan(Bitmap& target, std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint32_t word) {
  if (y < 0 || y >= target.Height()) return;
  if (x0 < 0) x0 = 0;
  if (x1 > target.Width()) x1 = target.Width();
  if (x0 >= x1) return;
  FillWords(target.Row(static_cast<std::int32_t>(y)).data() + static_cast<std::size_t>(x0) * 4,
            static_cast<std::size_t>(x1 - x0), word);
}

// Clamps v into [lo, hi].
inline std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace wl::gdi::raster
