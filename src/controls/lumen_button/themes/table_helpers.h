/*
 * Builds Step rows and LookTables at compile time. Each shorthand fixes a StepKind and what its
 * four coordinates mean, then passes up to five paint columns through Row. Table wraps a step
 * array together with the looks that name those columns.
 */
#pragma once
// Shorthands for writing look tables: one call per row, geometry first, then
// the colours of each look column in the table's column order.
#include "controls/lumen_button/themes/theme_steps.h"

namespace wl::controls::themes::table {

// Row is the single place where geometry and colour columns are put into a Step; the shorthands
// differ only in kind and coordinate meaning.
consteval Step Row(StepKind kind, std::array<Expr, 4> at, Paint c0, Paint c1, Paint c2, Paint c3, Paint c4) {
  return Step{kind, at, {c0, c1, c2, c3, c4}};
}

// Colour columns after the first default to {}, so a table with fewer looks than five writes only
// its own columns.
consteval Step BandV(Expr l, Expr t, Expr r, Expr b, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {},
                     Paint c4 = {}) {
  return Row(StepKind::BandV, {l, t, r, b}, c0, c1, c2, c3, c4);
}
consteval Step BandH(Expr l, Expr t, Expr r, Expr b, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {},
                     Paint c4 = {}) {
  return Row(StepKind::BandH, {l, t, r, b}, c0, c1, c2, c3, c4);
}
// Panel takes x, y, width and height, unlike the bands and outlines, which take left, top, right
// and bottom.
consteval Step Panel(Expr x, Expr y, Expr w, Expr h, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {},
                     Paint c4 = {}) {
  return Row(StepKind::Panel, {x, y, w, h}, c0, c1, c2, c3, c4);
}
consteval Step Outline(Expr l, Expr t, Expr r, Expr b, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {},
                       Paint c4 = {}) {
  return Row(StepKind::Outline, {l, t, r, b}, c0, c1, c2, c3, c4);
}
// Carries no colours, because it draws with the pen an earlier Outline set; it is only useful
// after one in the same table.
consteval Step OutlineSamePen(Expr l, Expr t, Expr r, Expr b) {
  return Row(StepKind::OutlineSamePen, {l, t, r, b}, {}, {}, {}, {}, {});
}
consteval Step Line(Expr x1, Expr y1, Expr x2, Expr y2, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {},
                    Paint c4 = {}) {
  return Row(StepKind::Line, {x1, y1, x2, y2}, c0, c1, c2, c3, c4);
}
// Only x and y are meaningful; the last two coordinates are left as default Expr.
consteval Step Pixel(Expr x, Expr y, Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {}, Paint c4 = {}) {
  return Row(StepKind::Pixel, {x, y, Expr{}, Expr{}}, c0, c1, c2, c3, c4);
}
// No geometry; the runner reads only the first colour of the chosen column.
consteval Step Ground(Paint c0, Paint c1 = {}, Paint c2 = {}, Paint c3 = {}, Paint c4 = {}) {
  return Row(StepKind::Ground, {}, c0, c1, c2, c3, c4);
}

// The looks named give the colour columns in order.
template <std::size_t N, class... Looks>
constexpr LookTable Table(const Step (&steps)[N], Looks... looks) {
  // Between one and kMaxColumns looks; columnCount records how many, so Locate searches only the
  // filled columns.
  static_assert(sizeof...(Looks) >= 1 && sizeof...(Looks) <= kMaxColumns);
  return LookTable{{looks...}, sizeof...(Looks), std::span<const Step>(steps, N)};
}

}  // namespace wl::controls::themes::table
