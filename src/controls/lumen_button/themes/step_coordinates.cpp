/*
 * Evaluates each step's four coordinate expressions of a look table at one surface size and keeps
 * the results, so a repeated table and size returns stored places without evaluating again.
 * PlaceOf gives the raw doubles, plus whole values when all four convert.
 */
#include "controls/lumen_button/themes/step_coordinates.h"

#include <algorithm>

#include "controls/lumen_button/rounding.h"

namespace wl::controls::themes {
namespace {

StepPlace PlaceOf(const Step& step, double sw, double sh) {
  StepPlace place;
  std::array<std::int32_t, 4> whole{};
  bool fits = true;
  for (std::size_t i = 0; i < place.at.size(); ++i) {
    place.at[i] = step.at[i].Evaluate(sw, sh);
    const auto value = ToInt32(place.at[i]);
    // whole is set only when all four values convert; a single failure leaves it nullopt, so the
    // steps that need rounded coordinates are skipped.
    fits = fits && value.has_value();
    if (value) whole[i] = *value;
  }
  if (fits) place.whole = whole;
  return place;
}

}  // namespace

std::span<const StepPlace> StepCoordinates::For(const LookTable& table, double sw, double sh) {
  // Entries match by table address and the exact width and height, not by table contents.
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.table == &table && e.sw == sw && e.sh == sh; });
  if (found != entries_.end()) return found->places;
  // The whole cache is dropped rather than one entry evicted: adding a ninth table and size pair
  // first clears all eight.
  if (entries_.size() >= kMaxTables) entries_.clear();
  Entry entry{&table, sw, sh, {}};
  entry.places.reserve(table.steps.size());
  for (const Step& step : table.steps) entry.places.push_back(PlaceOf(step, sw, sh));
  entries_.push_back(std::move(entry));
  return entries_.back().places;
}

}  // namespace wl::controls::themes
