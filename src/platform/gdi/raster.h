#pragma once
// Internal helpers of the raster: word access to pixel memory and clipped spans.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/word_rows.h"

namespace wl::gdi::raster {

inline std::uint32_t LoadWord(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline void StoreWord(std::uint8_t* p, std::uint32_t word) { std::memcpy(p, &word, sizeof word); }

// Runs shorter than this are stored word by word in place; longer ones go
// to the vector loops of word_rows.
inline constexpr std::size_t kShortRunWords = 8;

// Sets count words from p on.
inline void FillWords(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  if (count >= kShortRunWords) {
    words::Fill(p, count, word);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) StoreWord(p + i * 4, word);
}

// Copies count words from src to dst (not overlapping).
inline void CopyWords(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
  if (count >= kShortRunWords) {
    words::Copy(dst, src, count);
    return;
  }
  std::memcpy(dst, src, count * 4);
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

// Sets the pixels (x, [y0, y1)) of one column, clipped to the bitmap.
inline void FillColumn(Bitmap& target, std::int64_t x, std::int64_t y0, std::int64_t y1, std::uint32_t word) {
  if (x < 0 || x >= target.Width()) return;
  if (y0 < 0) y0 = 0;
  if (y1 > target.Height()) y1 = target.Height();
  for (std::int64_t y = y0; y < y1; ++y) {
    StoreWord(target.Row(static_cast<std::int32_t>(y)).data() + static_cast<std::size_t>(x) * 4, word);
  }
}

// Clamps v into [lo, hi].
inline std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace wl::gdi::raster
