// StretchBlt and BitBlt with SRCCOPY, in the four stretch modes.
#include <vector>

#include "platform/gdi/blit_source.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/stretch_map.h"

namespace wl::gdi {

namespace {

// Rows of a blit's source, as the combiner reads them.
struct SourceRows {
  // Source rows as 32-bit words, whatever the source depth, for the combiner.
  BlitSource& source;
  const std::uint32_t* Row(std::int32_t y) { return source.Row(y); }
};

// Writes each destination row j that ys.Has(j) allows at column xs.Begin() of target row
// ys.Begin() + j, reusing one words buffer across rows.
void CopyRows(Bitmap& target, BlitSource& source, const AxisMap& xs, const AxisMap& ys, StretchKernel kernel) {
  // Nearest sampling with a one-to-one column map needs no combining: each row is a straight copy
  // of source words from column xs.First(0).
  const bool rowCopies = kernel == StretchKernel::Nearest && xs.OneToOne();
  StretchCombiner combiner(kernel, xs);
  SourceRows rows{source};
  std::vector<std::uint32_t> words(xs.Size());
  for (std::size_t j = 0; j < ys.Size(); ++j) {
    if (!ys.Has(j)) continue;
    std::uint8_t* out = target.Row(static_cast<std::int32_t>(ys.Begin() + std::int64_t(j))).data() + xs.Begin() * 4;
    if (rowCopies) {
      // This is a 32-bit source's own row memory; any other depth gives the decoded words.
      const std::uint8_t* from = source.RowBytes(ys.First(j)) + static_cast<std::size_t>(xs.First(0)) * 4;
      raster::CopyWords(out, from, xs.Size());
      continue;
    }
    combiner.Row(ys.First(j), ys.Last(j), rows, words.data());
    // Only columns with xs.Has(i) are stored; the others keep their pixels.
    for (std::size_t i = 0; i < xs.Size(); ++i) {
      if (xs.Has(i)) raster::StoreWord(out + i * 4, words[i]);
    }
  }
}

}  // namespace

// A null context or an unknown mode returns StretchMode{0} and changes nothing; otherwise the
// previous mode is returned.
StretchMode SetStretchBltMode(DeviceContext* dc, StretchMode mode) {
  if (dc == nullptr) return StretchMode{0};
  switch (mode) {
    case StretchMode::BlackOnWhite:
    case StretchMode::WhiteOnBlack:
    case StretchMode::ColorOnColor:
    case StretchMode::Halftone:
      break;
    default:
      return StretchMode{0};
  }
  const StretchMode previous = dc->GetStretchMode();
  dc->SetStretchModeValue(mode);
  return previous;
}

bool StretchBlt(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t wDest, std::int32_t hDest,
                const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                RasterOp rop) {
  if (dest == nullptr || src == nullptr || rop != RasterOp::SrcCopy) return false;
  const Bitmap* sourceBitmap = src->SelectedBitmap();
  if (sourceBitmap == nullptr) return false;
  // A zero extent on either side succeeds with nothing drawn, as does a destination whose selected
  // bitmap is not 32-bit.
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return true;
  Bitmap* target = dest->Target();
  if (target == nullptr) return true;

  const SignedRect d = SignedRect::From(xDest, yDest, wDest, hDest);
  const SignedRect s = SignedRect::From(xSrc, ySrc, wSrc, hSrc);
  // An axis mirrors when exactly one of its two extents is negative: wDest -4 with wSrc 4 flips
  // it, while -4 with -4 does not.
  const StretchAxis ax(s.width, d.width, d.mirrorX != s.mirrorX, StretchAxis::Direction::Horizontal);
  const StretchAxis ay(s.height, d.height, d.mirrorY != s.mirrorY, StretchAxis::Direction::Vertical);
  const StretchKernel kernel = KernelFor(dest->GetStretchMode(), s.width, s.height, d.width, d.height);

  // Passing the target lets BlitSource read from a copy when a bitmap is blitted onto itself.
  BlitSource source(*sourceBitmap, target);
  const AxisMap xs(ax, kernel, d.left, d.width, 0, target->Width(), s.left, source.Width());
  const AxisMap ys(ay, kernel, d.top, d.height, 0, target->Height(), s.top, source.Height());
  CopyRows(*target, source, xs, ys, kernel);
  return true;
}

bool BitBlt(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t width, std::int32_t height,
            const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, RasterOp rop) {
  // Equal extents on both sides make this a one-to-one stretch.
  return StretchBlt(dest, xDest, yDest, width, height, src, xSrc, ySrc, width, height, rop);
}

}  // namespace wl::gdi
