#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "controls/lumen_button/themes/expr.h"
#include "platform/gdi/colour.h"

namespace wl::controls {
class LumenButton;
}

namespace wl::controls::themes {

// The five looks of a theme.
enum class Look : std::uint8_t { Disabled, Base, Hover, Focus, Pressed };

// What one step of a look draws.
enum class StepKind : std::uint8_t {
  BandV,           // l,t,r,b from->to: two-colour gradient, first colour at the top edge
  BandH,           // l,t,r,b from->to: first colour at the left edge
  Panel,           // x,y,w,h TL TR BL BR: four-corner blend
  Outline,         // l,t,r,b pen: pen := colour, rounded outline with the control's RoundedValue
  OutlineSamePen,  // l,t,r,b: rounded outline with the pen the previous step set
  Line,            // (x1,y1)-(x2,y2) colour: one-pixel line, end point not drawn
  Pixel,           // x,y colour
  Ground,          // colour: back colour := colour, which clears the surface
};

// Colours as the tables write them: 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr gdi::Colour ToColour(Rgb rgb) {
  return gdi::MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb));
}

// The colours of one step in one look: a band's from and to, a panel's
// top-left, top-right, bottom-left and bottom-right, or a single colour.
using Paint = std::array<Rgb, 4>;

inline constexpr std::size_t kMaxColumns = 5;

// One row of a look table: the geometry, shared by the looks of the table,
// and the colours in one column per look.
struct Step {
  StepKind kind;
  std::array<Expr, 4> at;
  std::array<Paint, kMaxColumns> paint;
};

// Looks that share their geometry: one row per step, one colour column per look.
struct LookTable {
  std::array<Look, kMaxColumns> columns;
  std::size_t columnCount;
  std::span<const Step> steps;
};

// A theme: its look tables, which together give each of the five looks once.
struct Theme {
  const char* name;
  std::span<const LookTable> tables;
};

// The theme for a Theme number 1 to 9, or nullptr for any other number, which
// draws no face.
const Theme* ThemeFor(std::int32_t number);
const Theme& SteelTheme();
const Theme& OnyxTheme();
const Theme& SkyTheme();
const Theme& AmberTheme();
const Theme& SilverTheme();
const Theme& PearlTheme();
const Theme& CreamTheme();
const Theme& OliveTheme();
const Theme& LavenderTheme();

class StepCoordinates;

// Draws one look of a theme on the button's surface, step by step; a step that
// fails is skipped. Does nothing when the theme has no table for the look.
// The steps' coordinates come from (and are kept in) coordinates.
void DrawLook(const Theme& theme, Look look, LumenButton& button, StepCoordinates& coordinates);

}  // namespace wl::controls::themes
