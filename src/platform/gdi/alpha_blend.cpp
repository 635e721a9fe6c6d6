// AlphaBlend: constant and per-pixel premultiplied alpha, stretched by nearest sampling.
#include <algorithm>
#include <vector>

#include "platform/gdi/blend_rows.h"
#include "platform/gdi/blit_source.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// Accepts only source-over with no flags, and an alpha format that is either zero (constant alpha
// only) or per-pixel source alpha.
bool ValidBlend(const BlendFunction& blend) {
  return blend.BlendOp == kAcSrcOver && blend.BlendFlags == 0 &&
         (blend.AlphaFormat == 0 || blend.AlphaFormat == kAcSrcAlpha);
}

}  // namespace

bool AlphaBlend(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t wDest, std::int32_t hDest,
                const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                BlendFunction blend) {
  if (dest == nullptr || src == nullptr || !ValidBlend(blend)) return false;
  // Negative sizes and negative source origins fail. A negative destination origin is allowed and
  // is clipped below.
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || xSrc < 0 || ySrc < 0) return false;
  const Bitmap* sourceBitmap = src->SelectedBitmap();
  if (sourceBitmap == nullptr) return false;
  // The sums are taken in 64 bits so xSrc + wSrc cannot overflow. The source rectangle must lie
  // wholly inside its bitmap, whereas the destination is clipped.
  if (std::int64_t{xSrc} + wSrc > sourceBitmap->Width() || std::int64_t{ySrc} + hSrc > sourceBitmap->Height())
    return false;
  if (blend.AlphaFormat == kAcSrcAlpha && sourceBitmap->BitsPerPixel() != 32) return false;
  // Reached by every call that passes validation, including the empty ones below that draw
  // nothing.
  dest->NoteBlend();
  // Zero sizes, a context without a target, and a fully clipped rectangle all succeed without
  // touching any pixel.
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return true;
  Bitmap* target = dest->Target();
  if (target == nullptr) return true;

  // Clips to the target. For example, xDest -5 and wDest 20 on a 10-wide target give x0 0 and x1
  // 10, and the first drawn column lies at dx = 5 from the destination origin.
  const std::int64_t x0 = std::max<std::int64_t>(xDest, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{xDest} + wDest, target->Width());
  const std::int64_t y0 = std::max<std::int64_t>(yDest, 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{yDest} + hDest, target->Height());
  if (x0 >= x1 || y0 >= y1) return true;

  BlitSource source(*sourceBitmap, target);
  const StretchAxis ax(wSrc, wDest, false, StretchAxis::Direction::Horizontal);
  const StretchAxis ay(hSrc, hDest, false, StretchAxis::Direction::Vertical);
  // If either axis differs in size, both axes go through Sample; with equal sizes, dx and dy are
  // used as they are.
  const bool stretched = wSrc != wDest || hSrc != hDest;
  const std::size_t count = static_cast<std::size_t>(x1 - x0);
  std::vector<std::int32_t> columns(count);
  // Computes the source column for each clipped destination column once, for use on every row.
  // Unstretched, the example above gives columns[0] = xSrc + 5.
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t dx = x0 + std::int64_t(i) - xDest;
    columns[i] = static_cast<std::int32_t>(xSrc + (stretched ? ax.Sample(dx) : dx));
  }
  // Only allocated when stretched; unstretched rows are read in place.
  std::vector<std::uint32_t> resampled(stretched ? count : 0);
  std::int32_t resampledRow = -1;
  const std::uint32_t sca = blend.SourceConstantAlpha;
  const VectorTier tier = BestVectorTier();
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::int64_t dy = y - yDest;
    // The source row for each destination row, chosen in the same way as the columns.
    const auto sy = static_cast<std::int32_t>(ySrc + (stretched ? ay.Sample(dy) : dy));
    const std::uint8_t* words = nullptr;
    if (stretched) {
      // Rows that sample the same source row share its resampled words.
      if (sy != resampledRow) {
        blend::GatherRow(tier, source.RowBytes(sy), columns.data(), count, resampled.data());
        resampledRow = sy;
      }
      words = reinterpret_cast<const std::uint8_t*>(resampled.data());
    } else {
      // Without stretching, the columns are consecutive from columns[0], so the source row itself
      // is the run of words.
      words = source.RowBytes(sy) + std::size_t(columns[0]) * 4;
    }
    // x0 * 4 is the byte offset of the first clipped pixel in visual row y.
    std::uint8_t* out = target->Row(static_cast<std::int32_t>(y)).data() + x0 * 4;
    // The per-pixel path has already been limited to 32-bit sources by the check above.
    if (blend.AlphaFormat == kAcSrcAlpha) {
      blend::PerPixelRow(tier, words, out, count, sca);
    } else {
      blend::ConstantRow(tier, words, out, count, sca);
    }
  }
  return true;
}

}  // namespace wl::gdi
