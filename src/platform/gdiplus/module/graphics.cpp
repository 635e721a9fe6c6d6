// A graphics object over one of our device contexts, and drawing an image
// onto it: source-over onto the 32-bit bitmap selected into the context,
// the image's straight colours stored premultiplied.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdiplus/module/gp_objects.h"
#include "platform/gdiplus/module/indexed_samples.h"

using namespace wl::gdiplus;

namespace {

std::uint8_t Scale(std::uint32_t c, std::uint32_t a) { return static_cast<std::uint8_t>(c * a / 255); }

[[gnu::always_inline]] inline void Compose(std::uint8_t* dst, const std::uint8_t* rgba) {
  const std::uint32_t a = rgba[3];
  if (a == 0) return;
  if (a == 255) {
    dst[0] = rgba[2];
    dst[1] = rgba[1];
    dst[2] = rgba[0];
    dst[3] = 255;
    return;
  }
  const std::uint32_t keep = 255 - a;
  dst[0] = static_cast<std::uint8_t>(Scale(rgba[2], a) + Scale(dst[0], keep));
  dst[1] = static_cast<std::uint8_t>(Scale(rgba[1], a) + Scale(dst[1], keep));
  dst[2] = static_cast<std::uint8_t>(Scale(rgba[0], a) + Scale(dst[2], keep));
  dst[3] = static_cast<std::uint8_t>(a + Scale(dst[3], keep));
}

// A source pixel already in the bitmap's order (blue, green, red) and opaque.
[[gnu::always_inline]] inline void Store(std::uint8_t* dst, const std::uint8_t* bgra) { std::memcpy(dst, bgra, 4); }

}  // namespace

WL_GDIPLUS_EXPORT GpStatus GdipCreateFromHDC(wl::gdi::DeviceContext* hdc, GpGraphics** graphics) {
  if (graphics == nullptr) return InvalidParameter;
  *graphics = nullptr;
  if (hdc == nullptr) return OutOfMemory;
  auto owned = std::make_unique<GpGraphics>();
  owned->hdc = hdc;
  *graphics = owned.release();
  return Ok;
}

WL_GDIPLUS_EXPORT GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (graphics == nullptr) return InvalidParameter;
  std::unique_ptr<GpGraphics> owned(graphics);
  return Ok;
}

namespace {

template <bool kOpaque>
[[gnu::always_inline]] inline void Put(std::uint8_t* dst, const std::uint8_t* pixel) {
  if constexpr (kOpaque) {
    Store(dst, pixel);
  } else {
    Compose(dst, pixel);
  }
}

// Nearest-neighbour when the rectangles differ in size; pixels outside the
// image or the bitmap are left alone. rowAt(sy) gives the function that gives
// pixel sx of source row sy: straight RGBA, or with kOpaque the bitmap's
// opaque word.
template <bool kOpaque, typename RowAt>
void ComposeImage(wl::gdi::Bitmap& target, std::int64_t srcWidth, std::int64_t srcHeight, std::int64_t dstx,
                  std::int64_t dsty, std::int64_t dstwidth, std::int64_t dstheight, std::int64_t srcx,
                  std::int64_t srcy, std::int64_t srcwidth, std::int64_t srcheight, RowAt rowAt) {
  // Unscaled columns, the common case: the columns whose target and source
  // both lie inside are one range, without a division or a test per pixel.
  const bool sameWidth = srcwidth == dstwidth;
  const std::int64_t first = std::max({std::int64_t{0}, -dstx, -srcx});
  const std::int64_t end = std::min({dstwidth, target.Width() - dstx, srcWidth - srcx});
  for (std::int64_t dy = 0; dy < dstheight; ++dy) {
    const auto row = target.Row(static_cast<std::int32_t>(dsty + dy));
    if (row.empty()) continue;
    const std::int64_t sy = srcy + dy * srcheight / dstheight;
    if (sy < 0 || sy >= srcHeight) continue;
    const auto pixelAt = rowAt(sy);
    if (sameWidth) {
      for (std::int64_t dx = first; dx < end; ++dx) Put<kOpaque>(row.data() + (dstx + dx) * 4, pixelAt(srcx + dx));
      continue;
    }
    for (std::int64_t dx = 0; dx < dstwidth; ++dx) {
      const std::int64_t x = dstx + dx;
      const std::int64_t sx = srcx + dx * srcwidth / dstwidth;
      if (x < 0 || x >= target.Width() || sx < 0 || sx >= srcWidth) continue;
      Put<kOpaque>(row.data() + x * 4, pixelAt(sx));
    }
  }
}

}  // namespace

WL_GDIPLUS_EXPORT GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, std::int32_t dstx,
                                                  std::int32_t dsty, std::int32_t dstwidth, std::int32_t dstheight,
                                                  std::int32_t srcx, std::int32_t srcy, std::int32_t srcwidth,
                                                  std::int32_t srcheight, GpUnit srcUnit, const void*, void*,
                                                  void*) {
  if (graphics == nullptr || image == nullptr || srcUnit != UnitPixel) return InvalidParameter;
  if (dstwidth <= 0 || dstheight <= 0 || srcwidth <= 0 || srcheight <= 0) return Ok;
  wl::gdi::Bitmap* target = graphics->hdc->SelectedBitmap();
  if (target == nullptr || target->BitsPerPixel() != 32) return Ok;
  const DecodedImage& src = image->decoded;
  const auto draw = [&]<bool kOpaque>(auto rowAt) {
    ComposeImage<kOpaque>(*target, src.width, src.height, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth,
                          srcheight, rowAt);
  };
  // The sample depth a constant of each loop, so that its shifts are too.
  // Samples whose colours are all opaque are stored as words made once,
  // which is what composing them gives.
  const IndexedSamples& indexed = src.indexed;
  const auto samples = [&]<std::uint8_t Depth>() {
    constexpr std::size_t kLevels = std::size_t{1} << Depth;
    const auto levels = std::span(indexed.colours).template first<kLevels>();
    std::array<std::array<std::uint8_t, 4>, kLevels> words{};
    for (std::size_t i = 0; i < kLevels; ++i) words[i] = {levels[i][2], levels[i][1], levels[i][0], 255};
    const auto rowAt = [&indexed](const auto* table) {
      return [&indexed, table](std::int64_t sy) {
        const std::uint8_t* row = indexed.bytes.data() + static_cast<std::size_t>(sy) * indexed.stride;
        return [row, table](std::int64_t sx) {
          return (*table)[SampleAt(row, static_cast<std::size_t>(sx), Depth)].data();
        };
      };
    };
    if (std::all_of(levels.begin(), levels.end(), [](const auto& c) { return c[3] == 255; })) {
      draw.template operator()<true>(rowAt(&words));
    } else {
      draw.template operator()<false>(rowAt(&indexed.colours));
    }
  };
  switch (src.indexed.depth) {
    case 0:
      draw.template operator()<false>([&](std::int64_t sy) {
        const std::uint8_t* row = src.rgba.data() + sy * src.width * 4;
        return [row](std::int64_t sx) { return row + sx * 4; };
      });
      break;
    case 1: samples.template operator()<1>(); break;
    case 2: samples.template operator()<2>(); break;
    case 4: samples.template operator()<4>(); break;
    default: samples.template operator()<8>(); break;
  }
  return Ok;
}
