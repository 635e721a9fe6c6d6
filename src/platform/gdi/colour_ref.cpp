/*
 * Resolves a COLORREF by its high byte: 0 and 2 keep the low 24 bits, and 1 takes the low 16 bits
 * as an index into a fixed 20-entry palette. Any other high byte is invalid and resolves to 0.
 */
#include "platform/gdi/colour_ref.h"

#include <array>

namespace wl::gdi {

namespace {

constexpr std::array<Colour, 20> kDefaultPalette = {
    MakeColour(0, 0, 0),       MakeColour(128, 0, 0),     MakeColour(0, 128, 0),     MakeColour(128, 128, 0),
    MakeColour(0, 0, 128),     MakeColour(128, 0, 128),   MakeColour(0, 128, 128),   MakeColour(192, 192, 192),
    MakeColour(192, 220, 192), MakeColour(166, 202, 240), MakeColour(255, 251, 240), MakeColour(160, 160, 164),
    MakeColour(128, 128, 128), MakeColour(255, 0, 0),     MakeColour(0, 255, 0),     MakeColour(255, 255, 0),
    MakeColour(0, 0, 255),     MakeColour(255, 0, 255),   MakeColour(0, 255, 255),   MakeColour(255, 255, 255),
};

}  // namespace

bool IsInvalidColourRef(Colour ref) { return (ref >> 24) > 2; }

Colour ResolveColourRef(Colour ref) {
  switch (ref >> 24) {
    case 0:
    case 2:
      return ref & 0x00FFFFFFu;
    case 1: {
      const Colour index = ref & 0xFFFFu;
      // Indexes past 19 fall back to entry 0, black.
      return index < kDefaultPalette.size() ? kDefaultPalette[index] : kDefaultPalette[0];
    }
    default:
      return 0;
  }
}

}  // namespace wl::gdi
