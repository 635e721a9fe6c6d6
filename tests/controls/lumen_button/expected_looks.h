#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "image.h"
#include "platform/gdi/drawing_surface.h"

namespace wl::controls::testing {

// The looks of the themes written out once more, step by step, straight onto
// the drawing layer: the reference the control's drawing is compared with.
// Coordinates are computed as the looks give them and rounded half to even
// where a step takes integers.
class ExpectedCanvas {
 public:
  ExpectedCanvas(std::int32_t width, std::int32_t height, std::int32_t rounded);

  const double SW;
  const double SH;

  void BandV(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to);
  void BandH(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to);
  void Panel(double x, double y, double w, double h, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
             std::uint32_t br);
  void Outline(double l, double t, double r, double b, std::uint32_t pen);
  void OutlineSamePen(double l, double t, double r, double b);
  void Line(double x1, double y1, double x2, double y2, std::uint32_t colour);
  void Pixel(double x, double y, std::uint32_t colour);
  void Ground(std::uint32_t colour);

  void FocusDots();
  void Clear() { surface_.Cls(); }
  gdi::DrawingSurface& Surface() { return surface_; }
  Image Snapshot() const { return ImageOf(surface_.Pixels()); }

 private:
  void Band(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to, bool vertical);

  gdi::DrawingSurface surface_;
  std::int32_t rounded_;
};

enum class ExpectedLook { Disabled, Base, Hover, Focus, Pressed };

// Draws one look of a theme 1 to 9 (other numbers draw nothing).
void DrawExpectedLook(ExpectedCanvas& canvas, std::int32_t theme, ExpectedLook look);

// The flags of one redraw and what it draws.
struct RedrawState {
  bool enabled = true;
  bool hover = false;
  bool focus = false;
  bool pressed = false;
  bool dotted = true;
};

// One redraw of a control with an empty caption: the looks the state selects,
// then the focus dots where they belong.
void DrawExpectedRedraw(ExpectedCanvas& canvas, std::int32_t theme, const RedrawState& state);

struct ExpectedButtonSpec {
  std::int32_t theme = 1;
  std::int32_t width = 89;
  std::int32_t height = 25;
  std::int32_t rounded = 5;
  bool enabled = true;
  bool hover = false;
  bool focus = false;
  bool pressed = false;
  bool dotted = true;
  bool disableAfterFlags = false;
};

// The face (no caption) after the sequence RenderButton goes through: the
// redraws before the paint request leave only their back colour behind, the
// paint request clears and draws, then one redraw follows for each flag that
// comes on (hover, focus, pressed), and one more when the control is switched
// off at the end. A disabled control ignores the flags.
std::unique_ptr<ExpectedCanvas> ExpectedButton(const ExpectedButtonSpec& spec);

}  // namespace wl::controls::testing
