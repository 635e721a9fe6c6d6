#pragma once
#include <cstdint>
#include <optional>

#include "controls/lumen_button/rounding.h"

namespace wl::controls {

struct CaptionPlace {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const CaptionPlace&, const CaptionPlace&) = default;
};

// Alignments 1 to 9 in three columns (left, centre, right) of three rows (top,
// middle, bottom); the centre and right columns need the text's width, the
// middle and bottom rows its height.
constexpr bool AlignmentUsesTextWidth(std::int32_t alignment) { return alignment >= 4 && alignment <= 9; }
constexpr bool AlignmentUsesTextHeight(std::int32_t alignment) {
  return alignment >= 1 && alignment <= 9 && (alignment - 1) % 3 != 0;
}

// Where the caption's first character cell goes on an sw x sh surface, for a
// text of tw x th pixels moved by the offsets oX, oY. Alignments outside 1 to
// 9 give (0, 0); nullopt when a position cannot be rounded to 32 bits.
inline std::optional<CaptionPlace> CaptionPosition(std::int32_t alignment, double sw, double sh, double tw,
                                                   double th, std::uint8_t oX, std::uint8_t oY) {
  if (alignment < 1 || alignment > 9) return CaptionPlace{};
  const int column = (alignment - 1) / 3;
  const int row = (alignment - 1) % 3;
  std::optional<std::int32_t> x = oX + 1;
  if (column == 1) x = ToInt32(oX + (sw / 2 - tw / 2 - 1));
  if (column == 2) x = ToInt32(sw - tw - 3 + oX);
  std::optional<std::int32_t> y = std::int32_t{oY};
  if (row == 1) y = ToInt32(oY + (sh / 2 - th / 2 - 1));
  if (row == 2) y = ToInt32(sh - th - 1 + oY);
  if (!x || !y) return std::nullopt;
  return CaptionPlace{*x, *y};
}

}  // namespace wl::controls
