#pragma once
// What themes 7, 8 and 9 share: one flat gradient face with a rounded border,
// the same disabled look, and the edge lines, two rings of one-pixel lines
// just inside the border that the hover, focus and pressed looks colour.
#include <array>
#include <cstddef>

#include "controls/lumen_button/themes/table_helpers.h"

namespace wl::controls::themes::flat_face {

// The end points of the edge lines 1 to 8: the outer ring (top, left, bottom,
// right) directly inside the border, then the inner ring one pixel further in.
inline constexpr std::array<std::array<Expr, 4>, 8> kEdgeLines{{
    {"2", "1", "SW-3", "1"},
    {"1", "2", "1", "SH-3"},
    {"2", "SH-3", "SW-3", "SH-3"},
    {"SW-3", "2", "SW-3", "SH-3"},
    {"2", "2", "SW-3", "2"},
    {"2", "2", "2", "SH-3"},
    {"2", "SH-4", "SW-3", "SH-4"},
    {"SW-4", "2", "SW-4", "SH-3"},
}};

// Edge line n (1 to 8) with its colour in each look column.
consteval Step Edge(std::size_t n, Paint c0, Paint c1 = {}) {
  return table::Row(StepKind::Line, kEdgeLines[n - 1], c0, c1, {}, {}, {});
}

inline constexpr Step kDisabled[] = {
    table::BandV("0", "0", "SW", "SH", {0xF5F4EA, 0xF5F4EA}),  // flat ground
    table::Outline("0", "0", "SW-1", "SH-1", {0xC9C7BA}),      // border
};

}  // namespace wl::controls::themes::flat_face
