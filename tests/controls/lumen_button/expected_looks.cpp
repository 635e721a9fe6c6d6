#include "expected_looks.h"

#include <array>
#include <cmath>

#include "platform/gdi/gdi.h"

namespace wl::controls::testing {
namespace {

std::int32_t I(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

gdi::Colour C(std::uint32_t rgb) {
  return gdi::MakeColour(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                         static_cast<std::uint8_t>(rgb));
}

std::uint16_t High(std::uint32_t channel) { return static_cast<std::uint16_t>(channel << 8); }

// a + k * (b - a) / n with the step held in single precision, halves to even.
double Blend(double a, double b, std::int32_t n, std::int32_t k) {
  const float step = (b == a || n == 0) ? 0.0F : static_cast<float>((b - a) / n);
  return std::nearbyint(a + static_cast<double>(step) * k);
}

}  // namespace

ExpectedCanvas::ExpectedCanvas(std::int32_t width, std::int32_t height, std::int32_t rounded)
    : SW(width), SH(height), surface_(width, height), rounded_(rounded < 1 ? 1 : rounded) {}

void ExpectedCanvas::Band(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to,
                          bool vertical) {
  if (I(r) <= I(l) || I(b) <= I(t)) return;  // an empty or inverted band fills nothing
  const std::array<gdi::TriVertex, 2> vertices{
      gdi::TriVertex{I(l), I(t), High(from >> 16 & 0xFF), High(from >> 8 & 0xFF), High(from & 0xFF), 0},
      gdi::TriVertex{I(r), I(b), High(to >> 16 & 0xFF), High(to >> 8 & 0xFF), High(to & 0xFF), 0}};
  const std::array<gdi::GradientRectIndex, 1> rect{gdi::GradientRectIndex{0, 1}};
  gdi::GradientFill(&surface_.SurfaceDC(), vertices, rect,
                    vertical ? gdi::GradientMode::RectV : gdi::GradientMode::RectH);
}

void ExpectedCanvas::BandV(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to) {
  Band(l, t, r, b, from, to, true);
}
void ExpectedCanvas::BandH(double l, double t, double r, double b, std::uint32_t from, std::uint32_t to) {
  Band(l, t, r, b, from, to, false);
}

void ExpectedCanvas::Panel(double x, double y, double w, double h, std::uint32_t tl, std::uint32_t tr,
                           std::uint32_t bl, std::uint32_t br) {
  const std::int32_t left = I(x), top = I(y), width = I(w), height = I(h);
  if (width < 1 || height < 0) return;
  for (std::int32_t i = 0; i < height; ++i) {
    for (std::int32_t j = 0; j < width; ++j) {
      std::array<double, 3> rgb{};
      for (int shift = 16, c = 0; shift >= 0; shift -= 8, ++c) {
        const double l = Blend(tl >> shift & 0xFF, bl >> shift & 0xFF, height, i);
        const double r = Blend(tr >> shift & 0xFF, br >> shift & 0xFF, height, i);
        rgb[static_cast<std::size_t>(c)] = Blend(l, r, width, j);
      }
      gdi::SetPixel(&surface_.SurfaceDC(), left + j, top + i,
                    gdi::MakeColour(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                    static_cast<std::uint8_t>(rgb[2])));
    }
  }
}

void ExpectedCanvas::Outline(double l, double t, double r, double b, std::uint32_t pen) {
  gdi::SetDCPenColor(&surface_.SurfaceDC(), C(pen));
  OutlineSamePen(l, t, r, b);
}

void ExpectedCanvas::OutlineSamePen(double l, double t, double r, double b) {
  gdi::RoundRect(&surface_.SurfaceDC(), I(l), I(t), I(r), I(b), rounded_, rounded_);
}

void ExpectedCanvas::Line(double x1, double y1, double x2, double y2, std::uint32_t colour) {
  gdi::DeviceContext& dc = surface_.SurfaceDC();
  const gdi::Colour pen = gdi::SetDCPenColor(&dc, C(colour));
  gdi::MoveToEx(&dc, I(x1), I(y1), nullptr);
  gdi::LineTo(&dc, I(x2), I(y2));
  gdi::SetDCPenColor(&dc, pen);
}

void ExpectedCanvas::Pixel(double x, double y, std::uint32_t colour) {
  gdi::SetPixel(&surface_.SurfaceDC(), I(x), I(y), C(colour));
}

void ExpectedCanvas::Ground(std::uint32_t colour) { surface_.SetBackColor(C(colour)); }

void ExpectedCanvas::FocusDots() {
  gdi::DeviceContext& dc = surface_.SurfaceDC();
  for (std::int32_t x = 3; x <= I(SW - 5); x += 2) {
    gdi::SetPixel(&dc, x, 2, 0);
    gdi::SetPixel(&dc, x, I(SH - 4), 0);
  }
  for (std::int32_t y = 4; y <= I(SH - 4); y += 2) {
    gdi::SetPixel(&dc, 2, y, 0);
    gdi::SetPixel(&dc, I(SW - 4), y, 0);
  }
}

namespace {

// Theme 1
void SteelDisabled(ExpectedCanvas& c) {
  c.BandV(0, 0, c.SW, c.SH, 0xF0F0F0, 0xF0F0F0);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xC6C5C9);
  c.Outline(1, 1, c.SW - 3, c.SH - 3, 0xFFFFFF);
}

void SteelBase(ExpectedCanvas& c) {
  c.BandV(0, 3, c.SW, c.SH / 2, 0xFDFEFE, 0xE3EBF3);
  c.BandV(0, c.SH / 2, c.SW, c.SH - 3, 0xD0DCEB, 0xA6B8CF);
  c.Line(1, 1, c.SW, 1, 0xD5DEEC);
  c.Line(1, 2, c.SW, 2, 0xF9FDFF);
  c.Line(1, 3, c.SW, 3, 0xF3F8FF);
  c.BandV(1, 1, 2, c.SH - 2, 0xDFE8F5, 0x98ADD1);
  c.BandV(c.SW - 3, 1, c.SW - 2, c.SH - 2, 0xDFE8F5, 0x98ADD1);
  c.BandV(2, 2, 3, c.SH - 2, 0xF9FCFF, 0xCDD7E4);
  c.BandV(c.SW - 4, 2, c.SW - 3, c.SH - 2, 0xF9FCFF, 0xCDD7E4);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, 0x90A8CD);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x2D5082);
}

struct SteelOverColours {
  std::uint32_t outerFrom, outerTo, innerFrom, innerTo, top, second, lower, bottom, border;
};
constexpr SteelOverColours kSteelHover{0xF5E8A1, 0xDA7926, 0xF5E8A1, 0xE6AA45, 0xF5E8A1,
                                       0xEFCF86, 0xF1B860, 0xDA7926, 0x2D5082};
constexpr SteelOverColours kSteelFocus{0x71A1D9, 0x558ACA, 0xA3B9E0, 0x80A1D2, 0x8BC0EA,
                                       0xA3B9E0, 0x5E81BC, 0x3F6DB1, 0x2D56B0};

void SteelOver(ExpectedCanvas& c, const SteelOverColours& k) {
  c.BandV(0, 3, c.SW, c.SH / 2, 0xFDFEFE, 0xE3EBF3);
  c.BandV(0, c.SH / 2, c.SW, c.SH - 3, 0xD0DCEB, 0xA6B8CF);
  c.BandV(1, 2, 2, c.SH - 2, k.outerFrom, k.outerTo);
  c.BandV(c.SW - 3, 2, c.SW - 2, c.SH - 2, k.outerFrom, k.outerTo);
  c.BandV(2, 1, 3, c.SH - 1, k.innerFrom, k.innerTo);
  c.BandV(c.SW - 4, 1, c.SW - 3, c.SH - 1, k.innerFrom, k.innerTo);
  c.Line(1, 1, c.SW, 1, k.top);
  c.Line(3, 2, c.SW - 4, 2, k.second);
  c.Line(2, c.SH - 4, c.SW - 3, c.SH - 4, k.lower);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, k.bottom);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
}

void SteelPressed(ExpectedCanvas& c) {
  c.BandV(0, 3, c.SW, c.SH / 2 - 1, 0xA6B8CF, 0xD0DCEB);
  c.BandV(0, c.SH / 2 - 1, c.SW, c.SH - 2, 0xE3EBF3, 0xFDFEFE);
  c.Line(1, 1, c.SW, 1, 0xD5DEEC);
  c.Line(1, 2, c.SW, 2, 0x7792BA);
  c.Line(1, 1, 1, c.SH, 0x7792BA);
  c.Line(c.SW - 3, 1, c.SW - 3, c.SH, 0x7792BA);
  c.Line(1, c.SH - 3, c.SW, c.SH - 3, 0xD9E9FF);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0x2D5082);
}

// Theme 3: one geometry, band colours per look.
void Sky(ExpectedCanvas& c, std::uint32_t upperFrom, std::uint32_t upperTo, std::uint32_t lowerFrom,
         std::uint32_t lowerTo) {
  c.Ground(0xFFFFFF);
  c.BandV(3, 3, c.SW - 4, c.SH / 2 - 1, upperFrom, upperTo);
  c.BandV(3, c.SH / 2 - 1, c.SW - 4, c.SH - 4, lowerFrom, lowerTo);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xA1BDCF);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xFFFFFF);
  c.OutlineSamePen(2, 2, c.SW - 3, c.SH - 3);
  c.Pixel(3, c.SH - 5, 0xFFFFFF);
  c.Pixel(3, 3, 0xFFFFFF);
  c.Pixel(c.SW - 5, c.SH - 5, 0xFFFFFF);
  c.Pixel(c.SW - 5, 3, 0xFFFFFF);
}

// Theme 5
void SilverDisabled(ExpectedCanvas& c) {
  c.BandV(0, 0, c.SW, c.SH, 0xEEEEEE, 0xEEEEEE);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, 0xB2B2B2);
  c.Outline(1, 1, c.SW - 2, c.SH - 2, 0xFFFFFF);
}

struct SilverColours {
  std::array<std::uint32_t, 4> upperPanel, lowerPanel;  // left panels: TL TR BL BR
  std::uint32_t stripUpperFrom, stripUpperTo, stripLowerFrom, stripLowerTo;
  std::uint32_t side, middle;  // end bands
  std::uint32_t border;
};
constexpr SilverColours kSilverBase{{0xD5D5D6, 0xEFEFEF, 0xC1C2C3, 0xEAEAEA},
                                    {0xB2B1B4, 0xE4E5E4, 0xC3C3C6, 0xECECEC},
                                    0xFBFBFB, 0xE2E2E2, 0xDBDCDC, 0xDDF2F8, 0xC8C8CA, 0xFFFFFF, 0x636363};
constexpr SilverColours kSilverHover{{0xB7E2F9, 0xDCF4F8, 0x99D8FA, 0xE4FDFE},
                                     {0x80CFFA, 0xDCFDFE, 0xA1DDFE, 0xE0FFFC},
                                     0xFEFEFE, 0xC4E7FA, 0xAAD9F6, 0xAAE4FC, 0xB5E8FD, 0xE7FFFB, 0x2057AA};
constexpr SilverColours kSilverFocus{{0xA8C6DF, 0xE3F4F8, 0x98BDD9, 0xECFDFE},
                                     {0x7EADCF, 0xEAFEFE, 0xA1C3DE, 0xEDFFFF},
                                     0xFEFEFE, 0xC3D9EA, 0xA9C9E3, 0xA8CEE3, 0xB4D5E6, 0xF9FCFD, 0x2057AA};
constexpr SilverColours kSilverPressed{{0x8EB3D1, 0xDAEFF8, 0x78A5C8, 0xE0F5FD},
                                       {0x558EBA, 0xD9F4FD, 0x81AACD, 0xE1F6FE},
                                       0xF5F8FB, 0xB3CDE2, 0x8AB5D4, 0x8FBCD5, 0x9EC5DB, 0xF9FCFD, 0x2057AA};

void Silver(ExpectedCanvas& c, const SilverColours& k) {
  const auto& u = k.upperPanel;
  const auto& l = k.lowerPanel;
  c.Panel(1, 1, c.SW / 2, c.SH / 2 - 1, u[0], u[1], u[2], u[3]);
  c.Panel(1, c.SH / 2 - 1, c.SW / 2, c.SH / 2 - 1, l[0], l[1], l[2], l[3]);
  c.Panel(c.SW / 2, 1, c.SW / 2, c.SH / 2 - 1, u[1], u[0], u[3], u[2]);  // mirrored
  c.Panel(c.SW / 2, c.SH / 2 - 1, c.SW / 2, c.SH / 2 - 1, l[1], l[0], l[3], l[2]);
  c.BandV(0, 0, 2, c.SH / 2 - 1, k.stripUpperFrom, k.stripUpperTo);
  c.BandV(0, c.SH / 2 - 1, 2, c.SH, k.stripLowerFrom, k.stripLowerTo);
  c.BandV(c.SW - 3, 0, c.SW, c.SH / 2 - 1, k.stripUpperFrom, k.stripUpperTo);
  c.BandV(c.SW - 3, c.SH / 2 - 1, c.SW, c.SH, k.stripLowerFrom, k.stripLowerTo);
  c.BandH(0, c.SH - 3, c.SW / 2, c.SH, k.side, k.middle);
  c.BandH(c.SW / 2, c.SH - 3, c.SW, c.SH, k.middle, k.side);
  c.BandH(0, 1, c.SW / 2, 2, k.side, k.middle);
  c.BandH(c.SW / 2, 1, c.SW, 2, k.middle, k.side);
  c.Outline(0, 0, c.SW - 1, c.SH - 1, k.border);
}

}  // namespace

void DrawExpectedLook(ExpectedCanvas& c, std::int32_t theme, ExpectedLook look) {
  using L = ExpectedLook;
  if (theme == 1) {
    switch (look) {
      case L::Disabled: SteelDisabled(c); break;
      case L::Base: SteelBase(c); break;
      case L::Hover: SteelOver(c, kSteelHover); break;
      case L::Focus: SteelOver(c, kSteelFocus); break;
      case L::Pressed: SteelPressed(c); break;
    }
  } else if (theme == 3) {
    switch (look) {
      case L::Disabled: Sky(c, 0xF6F9FB, 0xA8D0E5, 0xA3CBDF, 0xD5ECF7); break;
      case L::Base: Sky(c, 0xF6F9FB, 0xA8D0E5, 0x92C1D9, 0xD5ECF7); break;
      case L::Hover: Sky(c, 0xF5F9FC, 0x7AB7DE, 0x4E99C8, 0xA2D9FC); break;
      case L::Focus: Sky(c, 0xF5F9FC, 0x94C5DE, 0x7BB3D1, 0xA2D9FC); break;
      case L::Pressed: Sky(c, 0xEFF5FB, 0x61A2D6, 0x4E95CD, 0xA2CAEB); break;
    }
  } else if (theme == 5) {
    switch (look) {
      case L::Disabled: SilverDisabled(c); break;
      case L::Base: Silver(c, kSilverBase); break;
      case L::Hover: Silver(c, kSilverHover); break;
      case L::Focus: Silver(c, kSilverFocus); break;
      case L::Pressed: Silver(c, kSilverPressed); break;
    }
  }
}

namespace {

// Which look goes over the base look, and whether the focus dots follow it.
struct Selection {
  bool hover, focus, pressed;
  bool hasSecondLook;
  ExpectedLook second;
  bool dotsWhenDotted;
};
constexpr Selection kSelections[] = {
    {false, false, false, false, ExpectedLook::Base, false},
    {true, false, false, true, ExpectedLook::Hover, false},
    {true, true, false, true, ExpectedLook::Hover, false},
    {false, true, false, true, ExpectedLook::Focus, true},
    {false, false, true, true, ExpectedLook::Pressed, false},
    {true, false, true, true, ExpectedLook::Pressed, false},
    {false, true, true, true, ExpectedLook::Pressed, true},
    {true, true, true, true, ExpectedLook::Pressed, true},
};

}  // namespace

void DrawExpectedRedraw(ExpectedCanvas& c, std::int32_t theme, const RedrawState& state) {
  if (theme < 1 || theme > 9) {
    if (state.hover && state.dotted) c.FocusDots();
    return;
  }
  if (!state.enabled) {
    DrawExpectedLook(c, theme, ExpectedLook::Disabled);
    return;
  }
  DrawExpectedLook(c, theme, ExpectedLook::Base);
  for (const Selection& s : kSelections) {
    if (s.hover != state.hover || s.focus != state.focus || s.pressed != state.pressed) continue;
    if (s.hasSecondLook) DrawExpectedLook(c, theme, s.second);
    if (s.dotsWhenDotted && state.dotted) c.FocusDots();
  }
}

std::unique_ptr<ExpectedCanvas> ExpectedButton(const ExpectedButtonSpec& spec) {
  auto canvas = std::make_unique<ExpectedCanvas>(spec.width, spec.height, spec.rounded);
  RedrawState state{.enabled = spec.enabled, .dotted = spec.dotted};
  DrawExpectedRedraw(*canvas, spec.theme, state);
  canvas->Clear();
  DrawExpectedRedraw(*canvas, spec.theme, state);
  if (!spec.enabled) return canvas;
  if (spec.hover) {
    state.hover = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.focus) {
    state.focus = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.pressed) {
    state.pressed = true;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  if (spec.disableAfterFlags) {
    state.enabled = false;
    DrawExpectedRedraw(*canvas, spec.theme, state);
  }
  return canvas;
}

}  // namespace wl::controls::testing
