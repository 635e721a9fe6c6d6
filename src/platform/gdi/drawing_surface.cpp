/*
 * Keeps a memory device context with a 32-bit top-down bitmap selected into it. Lines and points
 * go through the platform calls on that context, while fills and text write straight into the
 * bitmap. The surface also tracks the colours, the font and a print position in doubles. Resize
 * must be the step that installs the bitmap, because every other member assumes bitmap_ is set.
 */
#include "platform/gdi/drawing_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace wl::gdi {

namespace {

std::int32_t ToPixel(double v) {
  if (!std::isfinite(v)) return 0;
  // Clamping keeps the cast within int32. Under the default rounding mode nearbyint takes halves
  // to even, so 2.5 becomes 2.
  return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

// Top-down rows, so that a window can show the memory as it is.
std::unique_ptr<Bitmap> CreateSurfaceBitmap(std::int32_t width, std::int32_t height) {
  // A requested size of 0 or below still gets a 1 x 1 bitmap. A failed creation falls back to 1 x
  // 1.
  auto bitmap = Bitmap::Create(std::max(width, 1), std::max(height, 1), 32, true, true);
  return bitmap != nullptr ? std::move(bitmap) : Bitmap::Create(1, 1, 32, true, true);
}

}  // namespace

DrawingSurface::DrawingSurface(std::int32_t width, std::int32_t height)
    : dc_(std::make_unique<DeviceContext>(DeviceContext::Kind::Memory)), font_(MakeFont("Tahoma", 8.25)) {
  // The pen is set before Resize, so the first drawing already uses foreColour_.
  dc_->SetPenColour(foreColour_);
  Resize(width, height);
}

// The bitmap goes first (declared after the context) and leaves the context.
DrawingSurface::~DrawingSurface() = default;

void DrawingSurface::Resize(std::int32_t width, std::int32_t height) {
  auto bitmap = CreateSurfaceBitmap(width, height);
  // The new bitmap is selected before the old owner is replaced, so the old bitmap dies only after
  // the context has let go of it.
  dc_->SelectBitmap(bitmap.get());
  bitmap_ = std::move(bitmap);
  // The reported size is the request clamped at 0, not the bitmap's own size.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  Fill(backColour_);
}

double DrawingSurface::SurfaceWidth() const { return static_cast<double>(width_); }
double DrawingSurface::SurfaceHeight() const { return static_cast<double>(height_); }

Colour DrawingSurface::ForeColor() const { return foreColour_; }

void DrawingSurface::SetForeColor(Colour colour) {
  foreColour_ = colour;
  dc_->SetPenColour(colour);
}

void DrawingSurface::SetBackColor(Colour colour) {
  backColour_ = colour;
  Fill(colour);
}

void DrawingSurface::Cls() {
  Fill(backColour_);
  currentX_ = 0;
  currentY_ = 0;
}

void DrawingSurface::Fill(Colour colour) { bitmap_->Fill(PixelFromColour(colour, 0)); }

void DrawingSurface::Line(double x1, double y1, double x2, double y2, Colour colour) {
  // The pen is saved and restored, so the context's pen stays ForeColor after a line in another
  // colour.
  const Colour pen = dc_->PenColour();
  dc_->SetPenColour(colour);
  MoveToEx(dc_.get(), ToPixel(x1), ToPixel(y1), nullptr);
  LineTo(dc_.get(), ToPixel(x2), ToPixel(y2));
  dc_->SetPenColour(pen);
  currentX_ = x2;
  currentY_ = y2;
}

void DrawingSurface::PSet(double x, double y, Colour colour) {
  SetPixel(dc_.get(), ToPixel(x), ToPixel(y), colour);
  currentX_ = x;
  currentY_ = y;
}

void DrawingSurface::SetFont(FontRef font) {
  if (font != nullptr) font_ = std::move(font);
}

double DrawingSurface::TextWidth(std::string_view text) const { return text_.Measure(*font_, text).width; }
double DrawingSurface::TextHeight(std::string_view text) const { return text_.Height(*font_, text); }

void DrawingSurface::Print(std::string_view text) {
  text_.Draw(*bitmap_, *font_, currentX_, currentY_, foreColour_, text);
  // The position returns to x 0 rather than the starting x. Example: printing at (10, 20) with a
  // text height of 13 leaves (0, 33).
  currentX_ = 0;
  currentY_ += text_.Height(*font_, text);
}

}  // namespace wl::gdi
