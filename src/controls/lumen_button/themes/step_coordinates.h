#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "controls/lumen_button/themes/theme_steps.h"

namespace wl::controls::themes {

// A step's four coordinates at one surface size: as computed, and rounded to
// whole numbers each on its own (nullopt when one does not fit 32 bits).
struct StepPlace {
  std::array<double, 4> at{};
  std::optional<std::array<std::int32_t, 4>> whole;
};

// The places of a look table's steps, kept per surface size: a table's
// coordinates depend on the surface's width and height alone, so a redraw
// at the same size need not evaluate them again. Holds a few tables (those
// of one theme); when full it starts over.
class StepCoordinates {
 public:
  static constexpr std::size_t kMaxTables = 8;

  // One place per step of the table, in its order.
  std::span<const StepPlace> For(const LookTable& table, double sw, double sh);

 private:
  struct Entry {
    const LookTable* table;
    double sw;
    double sh;
    std::vector<StepPlace> places;
  };
  std::vector<Entry> entries_;
};

}  // namespace wl::controls::themes
