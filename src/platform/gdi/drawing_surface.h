#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/std_font.h"
#include "platform/gdi/text_renderer.h"

namespace wl::gdi {

// The button's drawing surface: a 32-bit bitmap selected into its own memory
// context, measured in pixels, with a pen/text colour, a back colour, a print
// position and a font. No persistent redraw buffer: its owner repaints on request.
// Scale in pixels, transparent fill, one-pixel solid pen, transparent text
// background. Coordinates are rounded to whole pixels, halves to even. Like
// the platform's fills, clearing leaves alpha 0 in every pixel; pen, point
// and text pixels get alpha 0 as well. A size below 1 is kept as the
// reported size over a 1 x 1 bitmap. The bitmap's rows are top-down.
class DrawingSurface {
 public:
  static constexpr Colour kButtonFace = MakeColour(0xF0, 0xF0, 0xF0);

  DrawingSurface(std::int32_t width, std::int32_t height);
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;
  ~DrawingSurface();

  // Resizing keeps nothing of the old content; the new surface is cleared.
  void Resize(std::int32_t width, std::int32_t height);

  double SurfaceWidth() const;
  double SurfaceHeight() const;
  DeviceContext& SurfaceDC() { return *dc_; }
  const Bitmap& Pixels() const { return *bitmap_; }

  Colour ForeColor() const;
  void SetForeColor(Colour colour);  // also the context's pen
  Colour BackColor() const { return backColour_; }
  void SetBackColor(Colour colour);  // clears the surface to it
  void Cls();                        // fills with the back colour, print position to 0, 0

  // Both leave the print position at the (end) point, as the platform does.
  void Line(double x1, double y1, double x2, double y2, Colour colour);  // end point not drawn
  void PSet(double x, double y, Colour colour);

  void SetFont(FontRef font);
  const FontRef& Font() const { return font_; }
  double TextWidth(std::string_view text) const;
  double TextHeight(std::string_view text) const;

  double CurrentX() const { return currentX_; }
  double CurrentY() const { return currentY_; }
  void SetCurrentX(double x) { currentX_ = x; }
  void SetCurrentY(double y) { currentY_ = y; }
  // Prints at the print position in the ForeColor, transparent background;
  // the position then moves to the start of the next line.
  void Print(std::string_view text);

 private:
  void Fill(Colour colour);

  std::unique_ptr<DeviceContext> dc_;
  std::unique_ptr<Bitmap> bitmap_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  Colour foreColour_ = 0;
  Colour backColour_ = kButtonFace;
  FontRef font_;
  mutable TextRenderer text_;  // measuring keeps the resolved font
  double currentX_ = 0;
  double currentY_ = 0;
};

}  // namespace wl::gdi
