// The two-colour band (through the platform's gradient fill) and the
// four-corner blend (computed here, handed over one row at a time).
#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "controls/lumen_button/lumen_button.h"
#include "controls/lumen_button/panel_cache.h"
#include "controls/lumen_button/rounding.h"
#include "platform/gdi/gdi.h"

namespace wl::controls {
namespace {

// Longest gradient line built on request; longer ones fail like a failed
// allocation instead of taking gigabytes.
constexpr std::int32_t kMaxGradientCount = 1 << 24;

struct ChannelSteps {
  float red = 0;
  float green = 0;
  float blue = 0;
};

ChannelSteps StepsBetween(ColourTriplet start, ColourTriplet end, std::int32_t count) {
  auto diff = [](std::uint8_t from, std::uint8_t to) { return static_cast<std::int16_t>(int{to} - int{from}); };
  return {LumenButton::GradientStep(diff(start.red, end.red), count),
          LumenButton::GradientStep(diff(start.green, end.green), count),
          LumenButton::GradientStep(diff(start.blue, end.blue), count)};
}

std::uint8_t ChannelAt(std::uint8_t start, float step, std::int32_t i) {
  const double value = RoundHalfEven(static_cast<double>(step) * i + start);
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

ColourTriplet EntryAt(ColourTriplet start, const ChannelSteps& steps, std::int32_t i) {
  return {.blue = ChannelAt(start.blue, steps.blue, i),
          .green = ChannelAt(start.green, steps.green, i),
          .red = ChannelAt(start.red, steps.red, i)};
}

ColourTriplet TripletOf(Colour c) {
  return {.blue = LumenButton::GetBlue(c), .green = LumenButton::GetGreen(c), .red = LumenButton::GetRed(c)};
}

// [begin, end) of the indexes 0..count-1 whose pixels land inside 0..limit-1
// when index 0 is drawn at origin.
struct Span {
  std::int32_t begin = 0;
  std::int32_t end = 0;
};
Span VisibleRange(std::int32_t origin, std::int32_t count, std::int32_t limit) {
  const auto begin = std::clamp<std::int64_t>(-std::int64_t{origin}, 0, count);
  const auto end = std::clamp<std::int64_t>(std::int64_t{limit} - origin, begin, count);
  return {static_cast<std::int32_t>(begin), static_cast<std::int32_t>(end)};
}

gdi::BitmapInfo RowsHeader(std::int32_t width, std::int32_t height, std::uint16_t bitsPerPixel) {
  gdi::BitmapInfo info;
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = static_cast<std::uint32_t>(gdi::Compression::Rgb);
  return info;
}

// Rows of 24-bit pixels, padded to four bytes.
std::size_t RowBytes(std::int32_t width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// The blend's corner colours and the steps down its left and right columns.
struct Corners {
  ColourTriplet topLeft;
  ColourTriplet topRight;
  ChannelSteps leftSteps;
  ChannelSteps rightSteps;
  std::int32_t width;

  Corners(Colour tl, Colour tr, Colour bl, Colour br, std::int32_t width, std::int32_t height)
      : topLeft(TripletOf(tl)),
        topRight(TripletOf(tr)),
        leftSteps(StepsBetween(topLeft, TripletOf(bl), height)),
        rightSteps(StepsBetween(topRight, TripletOf(br), height)),
        width(width) {}

  // Pixels [begin, end) of row i in blue, green, red order, bytesPerPixel
  // apart: 3, or 4 with a zero fourth byte.
  void FillRow(std::int32_t i, std::int32_t begin, std::int32_t end, std::uint8_t* out,
               std::size_t bytesPerPixel) const {
    const ColourTriplet left = EntryAt(topLeft, leftSteps, i);
    const ChannelSteps across = StepsBetween(left, EntryAt(topRight, rightSteps, i), width);
    for (std::int32_t j = begin; j < end; ++j, out += bytesPerPixel) {
      const ColourTriplet pixel = EntryAt(left, across, j);
      out[0] = pixel.blue;
      out[1] = pixel.green;
      out[2] = pixel.red;
      if (bytesPerPixel == 4) out[3] = 0;
    }
  }
};

// A kept panel holds 32-bit words, which the platform copies as they are:
// the same pixels as 24-bit rows give, without unpacking them on every redraw.
PanelBlock ComputePanel(const Corners& corners, std::int32_t width, std::int32_t height) {
  PanelBlock block{width, height, static_cast<std::size_t>(width) * 4, {}, RowsHeader(width, height, 32)};
  block.bytes.resize(block.stride * static_cast<std::size_t>(height));
  for (std::int32_t i = 0; i < height; ++i) {
    corners.FillRow(i, 0, width, block.bytes.data() + block.stride * static_cast<std::size_t>(height - 1 - i), 4);
  }
  return block;
}

// The platform's two-colour fill of rectangle r of the target.
void FillGradient(gdi::DeviceContext& hDC, const gdi::Rect& r, std::int32_t mode, Colour colour1, Colour colour2) {
  auto vertex = [](std::int32_t x, std::int32_t y, Colour c) {
    auto channel = [](std::uint8_t value) {
      return static_cast<std::uint16_t>(LumenButton::ToColor16(static_cast<std::uint16_t>(value * 256)));
    };
    return gdi::TriVertex{x, y, channel(LumenButton::GetRed(c)), channel(LumenButton::GetGreen(c)),
                          channel(LumenButton::GetBlue(c)), 0};
  };
  const std::array<gdi::TriVertex, 2> vertices{vertex(r.left, r.top, colour1), vertex(r.right, r.bottom, colour2)};
  const std::array<gdi::GradientRectIndex, 1> rects{gdi::GradientRectIndex{0, 1}};
  gdi::GradientFill(&hDC, vertices, rects, static_cast<gdi::GradientMode>(mode));
}

// A band of width x height filled as the target would be, as a kept block
// (bottom-up 32-bit rows, as the fill writes them); empty when it cannot be made.
PanelBlock ComputeBand(std::int32_t width, std::int32_t height, std::int32_t mode, Colour colour1, Colour colour2) {
  PanelBlock block{width, height, static_cast<std::size_t>(width) * 4, {}, RowsHeader(width, height, 32)};
  auto bitmap = gdi::CreateDIBSection(nullptr, &block.header, gdi::kDibRgbColors, nullptr);
  auto dc = gdi::CreateCompatibleDC(nullptr);
  if (bitmap == nullptr || dc == nullptr) return block;
  gdi::SelectObject(dc.get(), bitmap.get());
  FillGradient(*dc, gdi::Rect{0, 0, width, height}, mode, colour1, colour2);
  const auto bits = bitmap->Bits();
  block.bytes.assign(bits.begin(), bits.end());
  return block;
}

}  // namespace

float LumenButton::GradientStep(std::int16_t Diff, std::int32_t Count) {
  if (Diff == 0 || Count == 0) return 0.0F;
  return static_cast<float>(static_cast<double>(Diff) / static_cast<double>(Count));
}

bool LumenButton::BuildGradientLine(std::vector<ColourTriplet>& line, std::int32_t Count, ColourTriplet start,
                                    ColourTriplet end) {
  if (Count < 0 || Count > kMaxGradientCount) return false;
  try {
    line.resize(static_cast<std::size_t>(Count) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  const ChannelSteps steps = StepsBetween(start, end, Count);
  for (std::int32_t i = 0; i <= Count; ++i) line[static_cast<std::size_t>(i)] = EntryAt(start, steps, i);
  return true;
}

void LumenButton::SetGradientRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  GradientRect_ = gdi::Rect{left, top, right, bottom};
}

// An empty or inverted rectangle fills nothing (the platform call would fill
// an inverted one with its corners exchanged). A horizontal band of button
// size is filled once into a kept block, which later redraws copy: its rows
// are copies of one ramp, so the block holds what the fill itself writes.
void LumenButton::FillGradientRect(gdi::DeviceContext& hDC, std::int32_t mode, Colour colour1, Colour colour2) {
  const gdi::Rect r = GradientRect_;
  if (r.right <= r.left || r.bottom <= r.top) return;
  const std::int64_t width = std::int64_t{r.right} - r.left;
  const std::int64_t height = std::int64_t{r.bottom} - r.top;
  if (static_cast<gdi::GradientMode>(mode) != gdi::GradientMode::RectH || width * height > PanelCache::kMaxPixels ||
      hDC.Target() == nullptr) {
    FillGradient(hDC, r, mode, colour1, colour2);
    return;
  }
  const auto w = static_cast<std::int32_t>(width);
  const auto h = static_cast<std::int32_t>(height);
  if (panelCache_ == nullptr) panelCache_ = std::make_shared<PanelCache>();
  const PanelKey key{BlockKind::HorizontalBand, w, h, colour1, colour2, 0, 0};
  const PanelBlock* block = panelCache_->Find(key);
  if (block == nullptr) block = &panelCache_->Insert(key, ComputeBand(w, h, mode, colour1, colour2));
  if (block->bytes.empty()) return;
  gdi::SetDIBitsToDevice(&hDC, r.left, r.top, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0, 0, 0,
                         static_cast<std::uint32_t>(h), block->bytes, block->header, gdi::kDibRgbColors);
}

// Pixel (j, i) gets B(L(i), R(i), Width, j) with L and R the blends down the
// left and right columns. A panel of button size is computed once and kept,
// and handed over in one call; a larger one is computed row by row for the
// rows and columns that land on the target only (the rest would be clipped
// away). Either way the target gets the same pixels.
bool LumenButton::DrawGradientFourColour(gdi::DeviceContext& ObjectHDC, std::int32_t Left, std::int32_t Top,
                                         std::int32_t Width, std::int32_t Height, Colour TopLeftColour,
                                         Colour TopRightColour, Colour BottomLeftColour, Colour BottomRightColour) {
  if (Height < 0 || Width < 1) return false;
  const gdi::Bitmap* target = ObjectHDC.Target();
  if (Height == 0 || target == nullptr) return true;
  auto corners = [&] {
    return Corners(TopLeftColour, TopRightColour, BottomLeftColour, BottomRightColour, Width, Height);
  };

  if (std::int64_t{Width} * Height <= PanelCache::kMaxPixels) {
    if (panelCache_ == nullptr) panelCache_ = std::make_shared<PanelCache>();
    const PanelKey key{BlockKind::Panel, Width, Height, TopLeftColour, TopRightColour, BottomLeftColour, BottomRightColour};
    const PanelBlock* block = panelCache_->Find(key);
    if (block == nullptr) block = &panelCache_->Insert(key, ComputePanel(corners(), Width, Height));
    gdi::SetDIBitsToDevice(&ObjectHDC, Left, Top, static_cast<std::uint32_t>(Width),
                           static_cast<std::uint32_t>(Height), 0, 0, 0, static_cast<std::uint32_t>(Height),
                           block->bytes, block->header, gdi::kDibRgbColors);
    return true;
  }

  const Span rows = VisibleRange(Top, Height, target->Height());
  const Span columns = VisibleRange(Left, Width, target->Width());
  const std::int32_t visibleWidth = columns.end - columns.begin;
  if (rows.begin == rows.end || visibleWidth == 0) return true;
  const gdi::BitmapInfo info = RowsHeader(visibleWidth, 1, 24);
  std::vector<std::uint8_t> row(RowBytes(visibleWidth));
  const Corners blend = corners();
  for (std::int32_t i = rows.begin; i < rows.end; ++i) {
    blend.FillRow(i, columns.begin, columns.end, row.data(), 3);
    gdi::SetDIBitsToDevice(&ObjectHDC, Left + columns.begin, Top + i, static_cast<std::uint32_t>(visibleWidth), 1,
                           0, 0, 0, 1, row, info, gdi::kDibRgbColors);
  }
  return true;
}

}  // namespace wl::controls
