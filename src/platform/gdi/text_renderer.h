#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/std_font.h"

namespace wl::gdi {

struct TextExtent {
  double width = 0;   // pixels
  double height = 0;  // pixels: the font's line height
};

// Text through the font engine, at 96 dots per inch whatever the screen says.
// Needs a running GUI application object (any Qt platform, offscreen included);
// without one, texts measure 0 x 0 and print nothing.
// Installs the face substitutions of the program's fonts on first use.
// Glyphs are drawn without antialiasing, so every pixel a text touches gets
// exactly the text colour. Extents are whole pixels: the advance width and
// the font's ascent and descent, each rounded up. Line breaks (CR LF, CR,
// LF) start new lines: the width is the longest line's, the height the line
// height times the lines.
TextExtent MeasureText(const StdFont& font, std::string_view utf8);

// Draws the text with the top-left corner of its first character cell at
// (x, y), in colour, on a transparent background, clipped to the bitmap
// (32 bits per pixel). The touched pixels get alpha 0, as GDI text does.
// x and y are rounded to whole pixels, halves to even.
void DrawTextAt(Bitmap& target, const StdFont& font, double x, double y, Colour colour, std::string_view utf8);

// The same measuring and printing, keeping the font engine's font and the
// last few lines' widths and glyph pixels between calls while the font's
// attributes stay the same (a surface keeps one, so that a caption printed
// again and again is laid out once).
class TextRenderer {
 public:
  // keepLines false: nothing is kept but the font (for one-off calls).
  explicit TextRenderer(bool keepLines = true);
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;
  ~TextRenderer();

  TextExtent Measure(const StdFont& font, std::string_view utf8);
  // The height alone: line height times lines, without laying out the text.
  double Height(const StdFont& font, std::string_view utf8);
  void Draw(Bitmap& target, const StdFont& font, double x, double y, Colour colour, std::string_view utf8);

 private:
  struct PreparedFont;
  // nullptr without a GUI application object.
  PreparedFont* Prepare(const StdFont& font);

  bool keepLines_;
  std::unique_ptr<PreparedFont> prepared_;
};

// Registers the face substitutions of the program's fonts (also done by the
// calls above); the program calls it before its widgets use any font.
void InstallFontSubstitutions();

// The font's em height in pixels: points x 4/3, rounded, at least 1.
int PixelSizeForPoints(double points);

// The family the font engine actually uses for the font (empty without a
// GUI application object).
std::string ResolvedFamily(const StdFont& font);

// Has the font engine look up, for each family in turn and then for the
// application's font, the face that stands in for it, for plain and for
// Latin text; the engine keeps what it found for every thread. Runs on any
// thread once the GUI application object exists.
void ResolveFontFamilies(const std::vector<std::string>& families);

}  // namespace wl::gdi
