#pragma once
#include <cstdint>
#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/std_font.h"

namespace wl::gdi {

struct TextExtent {
  double width = 0;   // pixels
  double height = 0;  // pixels: the font's line height
};

// Text through the font engine, at 96 dots per inch whatever the screen says.
// Needs a running GUI application object (any Qt platform, offscreen included).
// Installs the face substitutions of the program's fonts on first use.
TextExtent MeasureText(const StdFont& font, std::string_view utf8);

// Draws the text with the top-left corner of its first character cell at
// (x, y), in colour, on a transparent background, clipped to the bitmap
// (32 bits per pixel). The touched pixels get alpha 0, as GDI text does.
void DrawTextAt(Bitmap& target, const StdFont& font, double x, double y, Colour colour, std::string_view utf8);

}  // namespace wl::gdi
