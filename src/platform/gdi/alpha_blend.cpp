// AlphaBlend: constant and per-pixel premultiplied alpha, stretched by nearest sampling.
#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gdi/blit_source.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace wl::gdi {

namespace {

constexpr std::uint32_t kLanes = 0x00FF00FFu;

// (t + 127) / 255 for two 16-bit lanes at once (each t <= 255 * 255).
inline std::uint32_t Div255Lanes(std::uint32_t t) {
  t += 0x00800080u;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Each 8-bit channel of word times factor, divided by 255 rounding.
inline std::uint32_t ScaleWord(std::uint32_t word, std::uint32_t factor) {
  return Div255Lanes((word & kLanes) * factor) | (Div255Lanes(((word >> 8) & kLanes) * factor) << 8);
}

// Lane-wise sum of two words' channels, saturating at 255.
inline std::uint32_t AddSaturated(std::uint32_t a, std::uint32_t b) {
  std::uint32_t rb = (a & kLanes) + (b & kLanes);
  std::uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes);
  rb |= ((rb >> 8) & 0x00010001u) * 0xFFu;
  ag |= ((ag >> 8) & 0x00010001u) * 0xFFu;
  return (rb & kLanes) | ((ag & kLanes) << 8);
}

// out = s' + d (255 - A') / 255 per channel, with s' the source scaled by
// the constant alpha (s' = s when it is 255).
std::size_t BlendPerPixelScalar(const std::uint32_t* src, std::uint8_t* dst, std::size_t from, std::size_t count,
                                std::uint32_t sca) {
  for (std::size_t i = from; i < count; ++i) {
    const std::uint32_t s = sca == 255 ? src[i] : ScaleWord(src[i], sca);
    std::uint8_t* p = dst + i * 4;
    const std::uint32_t d = raster::LoadWord(p);
    raster::StoreWord(p, AddSaturated(s, ScaleWord(d, 255 - (s >> 24))));
  }
  return count;
}

// out = (s SCA + d (255 - SCA)) / 255 per channel.
std::size_t BlendConstantScalar(const std::uint32_t* src, std::uint8_t* dst, std::size_t from, std::size_t count,
                                std::uint32_t sca) {
  const std::uint32_t inverse = 255 - sca;
  for (std::size_t i = from; i < count; ++i) {
    const std::uint32_t s = src[i];
    std::uint8_t* p = dst + i * 4;
    const std::uint32_t d = raster::LoadWord(p);
    const std::uint32_t rb = Div255Lanes((s & kLanes) * sca + (d & kLanes) * inverse);
    const std::uint32_t ag = Div255Lanes(((s >> 8) & kLanes) * sca + ((d >> 8) & kLanes) * inverse);
    raster::StoreWord(p, rb | (ag << 8));
  }
  return count;
}

#if defined(__SSE2__)
// Four pixels at a time, channels widened to 16-bit lanes; the same arithmetic exactly.
inline __m128i Div255(__m128i t) {
  t = _mm_add_epi16(t, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

inline __m128i AlphaOfEach(__m128i pixels16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

std::size_t BlendPerPixelVector(const std::uint32_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i constant = _mm_set1_epi16(static_cast<short>(sca));
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    __m128i sLo = _mm_unpacklo_epi8(s, zero);
    __m128i sHi = _mm_unpackhi_epi8(s, zero);
    if (sca != 255) {
      sLo = Div255(_mm_mullo_epi16(sLo, constant));
      sHi = Div255(_mm_mullo_epi16(sHi, constant));
    }
    const __m128i dLo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, AlphaOfEach(sLo))));
    const __m128i dHi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, AlphaOfEach(sHi))));
    const __m128i out = _mm_adds_epu8(_mm_packus_epi16(sLo, sHi), _mm_packus_epi16(dLo, dHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), out);
  }
  return i;
}

std::size_t BlendConstantVector(const std::uint32_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i constant = _mm_set1_epi16(static_cast<short>(sca));
  const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - sca));
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    const __m128i lo = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), constant),
                                            _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inverse)));
    const __m128i hi = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), constant),
                                            _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inverse)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#else
std::size_t BlendPerPixelVector(const std::uint32_t*, std::uint8_t*, std::size_t, std::uint32_t) { return 0; }
std::size_t BlendConstantVector(const std::uint32_t*, std::uint8_t*, std::size_t, std::uint32_t) { return 0; }
#endif

void BlendPerPixel(const std::uint32_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  BlendPerPixelScalar(src, dst, BlendPerPixelVector(src, dst, count, sca), count, sca);
}

void BlendConstant(const std::uint32_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  BlendConstantScalar(src, dst, BlendConstantVector(src, dst, count, sca), count, sca);
}

bool ValidBlend(const BlendFunction& blend) {
  return blend.BlendOp == kAcSrcOver && blend.BlendFlags == 0 &&
         (blend.AlphaFormat == 0 || blend.AlphaFormat == kAcSrcAlpha);
}

}  // namespace

bool AlphaBlend(DeviceContext* dest, std::int32_t xDest, std::int32_t yDest, std::int32_t wDest, std::int32_t hDest,
                const DeviceContext* src, std::int32_t xSrc, std::int32_t ySrc, std::int32_t wSrc, std::int32_t hSrc,
                BlendFunction blend) {
  if (dest == nullptr || src == nullptr || !ValidBlend(blend)) return false;
  if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || xSrc < 0 || ySrc < 0) return false;
  const Bitmap* sourceBitmap = src->SelectedBitmap();
  if (sourceBitmap == nullptr) return false;
  if (std::int64_t{xSrc} + wSrc > sourceBitmap->Width() || std::int64_t{ySrc} + hSrc > sourceBitmap->Height())
    return false;
  if (blend.AlphaFormat == kAcSrcAlpha && sourceBitmap->BitsPerPixel() != 32) return false;
  if (wDest == 0 || hDest == 0 || wSrc == 0 || hSrc == 0) return true;
  Bitmap* target = dest->Target();
  if (target == nullptr) return true;

  const std::int64_t x0 = std::max<std::int64_t>(xDest, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{xDest} + wDest, target->Width());
  const std::int64_t y0 = std::max<std::int64_t>(yDest, 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{yDest} + hDest, target->Height());
  if (x0 >= x1 || y0 >= y1) return true;

  BlitSource source(*sourceBitmap, target);
  const StretchAxis ax(wSrc, wDest, false, StretchAxis::Direction::Horizontal);
  const StretchAxis ay(hSrc, hDest, false, StretchAxis::Direction::Vertical);
  const bool stretched = wSrc != wDest || hSrc != hDest;
  const std::size_t count = static_cast<std::size_t>(x1 - x0);
  std::vector<std::int32_t> columns(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t dx = x0 + std::int64_t(i) - xDest;
    columns[i] = static_cast<std::int32_t>(xSrc + (stretched ? ax.Sample(dx) : dx));
  }
  std::vector<std::uint32_t> resampled(count);
  const std::uint32_t sca = blend.SourceConstantAlpha;
  for (std::int64_t y = y0; y < y1; ++y) {
    const std::int64_t dy = y - yDest;
    const auto sy = static_cast<std::int32_t>(ySrc + (stretched ? ay.Sample(dy) : dy));
    const std::uint32_t* row = source.Row(sy);
    const std::uint32_t* words = row + columns[0];
    if (stretched) {
      for (std::size_t i = 0; i < count; ++i) resampled[i] = row[columns[i]];
      words = resampled.data();
    }
    std::uint8_t* out = target->Row(static_cast<std::int32_t>(y)).data() + x0 * 4;
    if (blend.AlphaFormat == kAcSrcAlpha) {
      BlendPerPixel(words, out, count, sca);
    } else {
      BlendConstant(words, out, count, sca);
    }
  }
  return true;
}

}  // namespace wl::gdi
