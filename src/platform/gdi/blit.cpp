// StretchBlt and BitBlt with SRCCOPY, in the four stretch modes.
#include <algorithm>
#include <array>
#include <vector>

#include "platform/gdi/blit_source.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

// Source index ranges [first, last) of each visible destination index,
// clipped to the source; empty where the source has nothing.
struct AxisMap {
  std::int64_t begin = 0;  // first visible destination coordinate
  std::vector<std::int32_t> first;
  std::vector<std::int32_t> last;
};

enum class Kernel { Nearest, And, Or, Average };

AxisMap MapAxis(const StretchAxis& axis, Kernel kernel, std::int64_t destStart, std::int64_t destLength,
                std::int64_t limit, std::int64_t sourceStart, std::int64_t sourceLimit) {
  AxisMap map;
  const std::int64_t begin = std::max<std::int64_t>(destStart, 0);
  const std::int64_t end = std::min<std::int64_t>(destStart + destLength, limit);
  map.begin = begin;
  for (std::int64_t d = begin; d < end; ++d) {
    std::int64_t first = 0;
    std::int64_t last = 0;
    const std::int64_t i = d - destStart;
    if (kernel == Kernel::Nearest) {
      first = axis.Sample(i);
      last = first + 1;
    } else if (kernel == Kernel::Average) {
      axis.Footprint(i, first, last);
    } else {
      axis.Run(i, first, last);
    }
    first = std::clamp<std::int64_t>(sourceStart + first, 0, sourceLimit);
    last = std::clamp<std::int64_t>(sourceStart + last, 0, sourceLimit);
    map.first.push_back(static_cast<std::int32_t>(first));
    map.last.push_back(static_cast<std::int32_t>(std::max(first, last)));
  }
  return map;
}

Kernel KernelFor(StretchMode mode, bool shrinking) {
  switch (mode) {
    case StretchMode::BlackOnWhite:
      return shrinking ? Kernel::And : Kernel::Nearest;
    case StretchMode::WhiteOnBlack:
      return shrinking ? Kernel::Or : Kernel::Nearest;
    case StretchMode::Halftone:
      return Kernel::Average;
    case StretchMode::ColorOnColor:
      break;
  }
  return Kernel::Nearest;
}

// Whether the columns sample one source column each, one after another, as
// a copy at the same size does.
bool OneToOne(const AxisMap& xs) {
  for (std::size_t i = 0; i < xs.first.size(); ++i) {
    if (xs.first[i] != xs.first[0] + static_cast<std::int32_t>(i) || xs.last[i] != xs.first[i] + 1) return false;
  }
  return !xs.first.empty();
}

void CopyNearest(Bitmap& target, BlitSource& source, const AxisMap& xs, const AxisMap& ys) {
  const bool rowCopies = OneToOne(xs);
  for (std::size_t j = 0; j < ys.first.size(); ++j) {
    if (ys.first[j] >= ys.last[j]) continue;
    std::uint8_t* out = target.Row(static_cast<std::int32_t>(ys.begin + std::int64_t(j))).data() + xs.begin * 4;
    if (rowCopies) {
      const std::uint8_t* from = source.RowBytes(ys.first[j]) + static_cast<std::size_t>(xs.first[0]) * 4;
      raster::CopyWords(out, from, xs.first.size());
      continue;
    }
    const std::uint32_t* row = source.Row(ys.first[j]);
    for (std::size_t i = 0; i < xs.first.size(); ++i) {
      if (xs.first[i] < xs.last[i]) raster::StoreWord(out + i * 4, row[xs.first[i]]);
    }
  }
}

void CopyCombined(Bitmap& target, BlitSource& source, const AxisMap& xs, const AxisMap& ys, Kernel kernel) {
  const std::size_t columns = xs.first.size();
  std::vector<std::uint32_t> bits(columns);
  std::vector<std::array<std::uint64_t, 4>> sums(columns);
  std::vector<std::uint64_t> counts(columns);
  for (std::size_t j = 0; j < ys.first.size(); ++j) {
    if (ys.first[j] >= ys.last[j]) continue;
    std::fill(bits.begin(), bits.end(), kernel == Kernel::And ? 0xFFFFFFFFu : 0u);
    std::fill(sums.begin(), sums.end(), std::array<std::uint64_t, 4>{});
    std::fill(counts.begin(), counts.end(), 0);
    for (std::int32_t sy = ys.first[j]; sy < ys.last[j]; ++sy) {
      const std::uint32_t* row = source.Row(sy);
      for (std::size_t i = 0; i < columns; ++i) {
        for (std::int32_t sx = xs.first[i]; sx < xs.last[i]; ++sx) {
          const std::uint32_t w = row[sx];
          if (kernel == Kernel::And) {
            bits[i] &= w;
          } else if (kernel == Kernel::Or) {
            bits[i] |= w;
          } else {
            for (int c = 0; c < 4; ++c) sums[i][std::size_t(c)] += (w >> (8 * c)) & 0xFFu;
            ++counts[i];
          }
        }
      }
    }
    std::uint8_t* out = target.Row(static_cast<std::int32_t>(ys.begin + std::int64_t(j))).data() + xs.begin * 4;
    for (std::size_t i = 0; i < columns; ++i) {
      if (xs.first[i] >= xs.last[i]) continue;
      std::uint32_t w = bits[i];
      if (kernel == Kernel::Average) {
        w = 0;
        const std::uint64_t n = counts[i];
        for (int c = 0; c < 4; ++c) w |= static_cast<std::uint32_t>((sums[i][std::size_t(c)] + n / 2) / n) << (8 * c);
      }
      raster::StoreWord(out + i * 4, w);
    }
  }
}

}  // namespace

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
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return true;
  Bitmap* target = dest->Target();
  if (target == nullptr) return true;

  const SignedRect d = SignedRect::From(xDest, yDest, wDest, hDest);
  const SignedRect s = SignedRect::From(xSrc, ySrc, wSrc, hSrc);
  const StretchAxis ax(s.width, d.width, d.mirrorX != s.mirrorX, StretchAxis::Direction::Horizontal);
  const StretchAxis ay(s.height, d.height, d.mirrorY != s.mirrorY, StretchAxis::Direction::Vertical);
  const bool shrinking = d.width < s.width || d.height < s.height;
  const bool sameSize = d.width == s.width && d.height == s.height;
  const Kernel kernel = sameSize ? Kernel::Nearest : KernelFor(dest->GetStretchMode(), shrinking);

  BlitSource source(*sourceBitmap, target);
  const AxisMap xs = MapAxis(ax, kernel, d.left, d.width, target->Width(), s.left, source.Width());
  const AxisMap ys = MapAxis(ay, kernel, d.top, d.height, target->Height(), s.top, source.Height());
  if (kernel == Kernel::Nearest) {
    CopyNearest(*target, source, xs, ys);
  } else {
    CopyCombined(*target, source, xs, ys, kernel);
  }
  return true;
}

bool BitBlt(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t width, std::int32_t height,
            const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, RasterOp rop) {
  return StretchBlt(dest, xDest, yDest, width, height, src, xSrc, ySrc, width, height, rop);
}

}  // namespace wl::gdi
