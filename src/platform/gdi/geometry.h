/*
 * Plain 32-bit point and rectangle values; the defaulted equality compares every coordinate, so
 * empty rectangles at different places differ.
 */
#pragma once
#include <cstdint>

namespace wl::gdi {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are exclusive.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace wl::gdi
