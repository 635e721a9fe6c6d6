// The pixel pipeline of cPNGparser: row filters, Adam7 passes and the
// conversion of every colour type and depth into premultiplied BGRA.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/c_png_parser.h"
#include "platform/memory/page_buffer.h"

namespace wl::imaging {
namespace {

enum : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };
constexpr int kWholeImage = 8;
// How far the rows go on before the memory of those done is handed back.
constexpr std::size_t kReleaseStep = std::size_t{1} << 20;
// How many bytes of rows are unfiltered before they are converted.
constexpr std::size_t kBatchBytes = std::size_t{16} << 10;

// The pixel rule of the image memory: a straight colour with alpha a.
inline void StorePixel(std::uint8_t* px, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a != 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  px[0] = static_cast<std::uint8_t>(b);
  px[1] = static_cast<std::uint8_t>(g);
  px[2] = static_cast<std::uint8_t>(r);
  px[3] = static_cast<std::uint8_t>(a);
}

inline void StoreWord(std::uint8_t* px, std::uint32_t bgra) { std::memcpy(px, &bgra, 4); }

constexpr std::uint32_t Bgra(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  if (a != 255) {
    r = r * a / 255;
    g = g * a / 255;
    b = b * a / 255;
  }
  return b | (g << 8) | (r << 16) | (a << 24);
}

// Where the pixels of one buffer row go: image row y, columns x0, x0 + step, ...
struct RowTarget {
  std::uint8_t* row;  // first byte of image row y
  std::int32_t x0;
  std::int32_t step;
  std::int32_t width;
};

// The predictor without branches: p - a = b - c, p - b = a - c, p - c = a + b - 2c.
inline int Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int bc = pb <= pc ? b : c;
  return (pa <= pb && pa <= pc) ? a : bc;
}

// The bytes after the first d of a row with a row above; D fixed lets the
// compiler keep the d running pixels in registers.
template <std::size_t D>
void PaethRest(std::uint8_t* x, const std::uint8_t* up, std::size_t n) {
  for (std::size_t i = D; i < n; ++i) {
    x[i] = static_cast<std::uint8_t>(x[i] + Paeth(x[i - D], up[i], up[i - D]));
  }
}

#if defined(__SSE2__)
// Eight bytes in 16-bit lanes: the predictor of every byte of a pixel at
// once, for pixels of eight bytes (16-bit RGBA), whose chain of left
// neighbours is then one pixel long rather than one byte.
inline __m128i Widen8(const std::uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

void PaethRest8(std::uint8_t* x, const std::uint8_t* up, std::size_t n) {
  std::size_t i = 8;
  __m128i a = Widen8(x);
  for (; i + 8 <= n; i += 8) {
    const __m128i b = Widen8(up + i);
    const __m128i c = Widen8(up + i - 8);
    const __m128i bc = _mm_sub_epi16(b, c);
    const __m128i ac = _mm_sub_epi16(a, c);
    const __m128i pa = Abs16(bc);
    const __m128i pb = Abs16(ac);
    const __m128i pc = Abs16(_mm_add_epi16(ac, bc));
    const __m128i takeA = _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)),
                                           _mm_set1_epi16(-1));
    const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
    const __m128i predicted = Select(takeA, a, Select(takeB, b, c));
    a = _mm_and_si128(_mm_add_epi16(Widen8(x + i), predicted), _mm_set1_epi16(0xFF));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(x + i), _mm_packus_epi16(a, a));
  }
  for (; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + Paeth(x[i - 8], up[i], up[i - 8]));
}
#else
void PaethRest8(std::uint8_t* x, const std::uint8_t* up, std::size_t n) { PaethRest<8>(x, up, n); }
#endif

// count samples of Depth bits, the first in the high bits of s[0], stored as
// their words at out, out + 4 * step, ...
template <unsigned Depth>
void StorePackedSamples(const std::uint8_t* s, std::size_t count, const std::array<std::uint32_t, 256>& words,
                        std::uint8_t* out, std::size_t step) {
  constexpr unsigned kPerByte = 8 / Depth;
  constexpr unsigned kMask = (1U << Depth) - 1;
  const std::size_t stride = 4 * step;
  std::size_t i = 0;
  for (; i + kPerByte <= count; i += kPerByte, ++s) {
    const unsigned byte = *s;
    for (unsigned j = 0; j < kPerByte; ++j) {
      StoreWord(out + stride * (i + j), words[(byte >> (8 - Depth * (j + 1))) & kMask]);
    }
  }
  for (unsigned j = 0; i < count; ++i, ++j) StoreWord(out + stride * i, words[(*s >> (8 - Depth * (j + 1))) & kMask]);
}

}  // namespace

void cPNGparser::InitPassTables() {
  if (ColorType == kGrey || ColorType == kPalette) {
    PowersOfTwo[0] = 1;
    for (std::size_t i = 1; i < PowersOfTwo.size(); ++i) PowersOfTwo[i] = PowersOfTwo[i - 1] * 2;
  }
  RowStart = {0, 0, 0, 4, 0, 2, 0, 1, 0};
  ColStart = {0, 0, 4, 0, 2, 0, 1, 0, 0};
  RowStep = {0, 8, 8, 8, 4, 4, 2, 2, 1};
  ColStep = {0, 8, 8, 4, 4, 2, 2, 1, 1};
}

cPNGparser::PixelLayout cPNGparser::PngPixelLayout() const {
  const auto depth = BitDepth;
  const auto bytes = static_cast<std::uint8_t>(depth / 8);
  switch (ColorType) {
    case kGrey:
      return {depth, static_cast<std::uint8_t>(depth < 8 ? 1 : bytes)};
    case kRgb:
      return {static_cast<std::uint8_t>(depth * 3), static_cast<std::uint8_t>(bytes * 3)};
    case kPalette:
      return {depth, 1};
    case kGreyAlpha:
      return {static_cast<std::uint8_t>(depth * 2), static_cast<std::uint8_t>(bytes * 2)};
    case kRgba:
      return {static_cast<std::uint8_t>(depth * 4), static_cast<std::uint8_t>(bytes * 4)};
    default:
      return {0, 0};
  }
}

std::int64_t cPNGparser::PngRowBytes(std::int64_t pixels, std::uint32_t bitsPerPixel) {
  return (static_cast<std::int64_t>(bitsPerPixel) * pixels + 7) / 8;
}

std::uint8_t cPNGparser::PaethPredictor(std::uint8_t left, std::uint8_t above, std::uint8_t upperLeft) {
  return static_cast<std::uint8_t>(Paeth(left, above, upperLeft));
}

void cPNGparser::UnfilterSub(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d) {
  std::uint8_t* x = rows.subspan(k * L + 1, L - 1).data();
  for (std::size_t i = d; i < L - 1; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - d]);
}

void cPNGparser::UnfilterUp(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t) {
  if (k == 0) return;
  std::uint8_t* x = rows.subspan(k * L + 1, L - 1).data();
  const std::uint8_t* up = x - L;
  for (std::size_t i = 0; i < L - 1; ++i) x[i] = static_cast<std::uint8_t>(x[i] + up[i]);
}

void cPNGparser::UnfilterAverage(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d) {
  std::uint8_t* x = rows.subspan(k * L + 1, L - 1).data();
  const std::size_t n = L - 1;
  if (k == 0) {
    for (std::size_t i = d; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - d] / 2);
    return;
  }
  const std::uint8_t* up = x - L;
  const std::size_t head = std::min(d, n);
  for (std::size_t i = 0; i < head; ++i) x[i] = static_cast<std::uint8_t>(x[i] + up[i] / 2);
  for (std::size_t i = d; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + (x[i - d] + up[i]) / 2);
}

void cPNGparser::UnfilterPaeth(std::span<std::uint8_t> rows, std::size_t k, std::size_t L, std::size_t d) {
  std::uint8_t* x = rows.subspan(k * L + 1, L - 1).data();
  const std::size_t n = L - 1;
  if (k == 0) {
    for (std::size_t i = d; i < n; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - d]);
    return;
  }
  const std::uint8_t* up = x - L;
  const std::size_t head = std::min(d, n);
  for (std::size_t i = 0; i < head; ++i) x[i] = static_cast<std::uint8_t>(x[i] + up[i]);
  switch (d) {
    case 1: PaethRest<1>(x, up, n); break;
    case 2: PaethRest<2>(x, up, n); break;
    case 3: PaethRest<3>(x, up, n); break;
    case 4: PaethRest<4>(x, up, n); break;
    case 6: PaethRest<6>(x, up, n); break;
    case 8: PaethRest8(x, up, n); break;
    default:
      for (std::size_t i = d; i < n; ++i) {
        x[i] = static_cast<std::uint8_t>(x[i] + PaethPredictor(x[i - d], up[i], up[i - d]));
      }
  }
}

void cPNGparser::Unfilter(std::uint8_t type, std::span<std::uint8_t> rows, std::size_t k, std::size_t L,
                          std::size_t d) {
  switch (type) {
    case 1: UnfilterSub(rows, k, L, d); break;
    case 2: UnfilterUp(rows, k, L, d); break;
    case 3: UnfilterAverage(rows, k, L, d); break;
    case 4: UnfilterPaeth(rows, k, L, d); break;
    default: break;
  }
}

// Colour types and depths the PNG format allows; the others (no filter
// distance, or no packed-sample lookup) give no image.
bool cPNGparser::PixelFormatSupported() const {
  switch (ColorType) {
    case kGrey: return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
    case kPalette: return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
    case kRgb:
    case kGreyAlpha:
    case kRgba: return BitDepth == 8 || BitDepth == 16;
    default: return false;
  }
}

cPNGparser::PassSize cPNGparser::PngPassSize(int pass) const {
  const auto p = static_cast<std::size_t>(pass);
  return {PngWidth / ColStep[p] + (ColStart[p] < PngWidth % ColStep[p] ? 1 : 0),
          PngHeight / RowStep[p] + (RowStart[p] < PngHeight % RowStep[p] ? 1 : 0)};
}

std::size_t cPNGparser::WholeRowsLength(std::size_t length) {
  const PixelLayout layout = PngPixelLayout();
  const int first = InterlaceMethod == 0 ? kWholeImage : 1;
  const int last = InterlaceMethod == 0 ? kWholeImage : 7;
  std::size_t position = 0;
  for (int p = first; p <= last; ++p) {
    const auto [columns, rows] = PngPassSize(p);
    if (columns == 0 || rows == 0) continue;
    const auto L = static_cast<std::size_t>(PngRowBytes(columns, layout.bitsPerPixel) + 1);
    const std::size_t bytes = static_cast<std::size_t>(rows) * L;
    if (length <= position + bytes) return position + (length - position + L - 1) / L * L;
    position += bytes;
  }
  return length;
}

bool cPNGparser::DecodePass(std::span<std::uint8_t> inflated, int pass, std::size_t rowCount, std::size_t L,
                            bool failOnUnknownFilter, std::span<std::uint8_t> pixels) {
  const std::size_t d = PngPixelLayout().filterDistance;
  const std::size_t present = std::min(rowCount, inflated.size() / L);
  // A few rows at a time: they are unfiltered in place and converted while
  // they are still in the cache, and narrow rows do not pay the setup of a
  // conversion each. A converted row is read again only as the row above
  // the next, so the memory of those before it goes back as the image fills.
  const std::size_t batch = std::max<std::size_t>(1, kBatchBytes / L);
  std::size_t released = 0;
  for (std::size_t first = 0; first < present;) {
    const std::size_t end = std::min(present, first + batch);
    for (std::size_t k = first; k < end; ++k) {
      const std::uint8_t type = inflated[k * L];
      if (type > 4 && failOnUnknownFilter) return false;
      Unfilter(type, inflated, k, L, d);
    }
    if (!ConvertPngRows(inflated.subspan(first * L, (end - first) * L), pass, end - first, L, pixels, first)) {
      return false;
    }
    first = end;
    const std::size_t above = (end - 1) * L;
    if (handBackRows_ && above >= released + kReleaseStep) {
      released += mem::ReleasePages(inflated.subspan(released, above - released));
    }
  }
  // Filter type 0 and zero samples: the rows are taken as they stand.
  const std::vector<std::uint8_t> zeroRows(std::min(batch, rowCount - present) * L);
  for (std::size_t first = present; first < rowCount;) {
    const std::size_t n = std::min(batch, rowCount - first);
    if (!ConvertPngRows(zeroRows, pass, n, L, pixels, first)) return false;
    first += n;
  }
  return true;
}

bool cPNGparser::DecodeNonInterlaced(std::span<std::uint8_t> inflated, std::span<std::uint8_t> pixels) {
  if (!PixelFormatSupported()) return false;
  const auto L = static_cast<std::size_t>(PngRowBytes(PngWidth, PngPixelLayout().bitsPerPixel) + 1);
  return DecodePass(inflated, kWholeImage, static_cast<std::size_t>(PngHeight), L, false, pixels);
}

// Each pass is unfiltered where it lies in the inflated data; no pass
// needs the bytes of another, and the passes write disjoint pixels, so
// their order changes no result. They go last pass first: the early passes
// hold few bytes but touch every other row of the image, so taken first
// they would have the image's memory grow while nearly all the data still
// wait, where the last pass hands back half the data as it fills its half
// of the image.
bool cPNGparser::DecodeInterlaced(std::span<std::uint8_t> inflated, std::span<std::uint8_t> pixels) {
  if (!PixelFormatSupported()) return false;
  const PixelLayout layout = PngPixelLayout();
  struct Pass {
    std::size_t position = 0;
    std::size_t rowCount = 0;
    std::size_t L = 0;
  };
  std::array<Pass, 8> passes{};
  std::size_t position = 0;
  for (int p = 1; p <= 7; ++p) {
    const auto [columns, rows] = PngPassSize(p);
    if (columns == 0 || rows == 0) continue;
    const auto L = static_cast<std::size_t>(PngRowBytes(columns, layout.bitsPerPixel) + 1);
    passes[static_cast<std::size_t>(p)] = {position, static_cast<std::size_t>(rows), L};
    position += passes[static_cast<std::size_t>(p)].rowCount * L;
  }
  for (int p = 7; p >= 1; --p) {
    const Pass& pass = passes[static_cast<std::size_t>(p)];
    if (pass.rowCount == 0) continue;
    const std::span<std::uint8_t> passBytes =
        pass.position < inflated.size()
            ? inflated.subspan(pass.position, std::min(pass.rowCount * pass.L, inflated.size() - pass.position))
            : std::span<std::uint8_t>();
    if (!DecodePass(passBytes, p, pass.rowCount, pass.L, true, pixels)) return false;
  }
  return true;
}

bool cPNGparser::PngPaletteColor(int shift, std::uint8_t byte, std::uint8_t& index, std::uint32_t& colour) const {
  index = static_cast<std::uint8_t>((byte / PowersOfTwo[static_cast<std::size_t>(shift)]) &
                                    (PowersOfTwo[BitDepth] - 1));
  const std::size_t at = 3U * index;
  if (at + 2 >= Palette.size()) return false;
  colour = (std::uint32_t{Palette[at]} << 16) | (std::uint32_t{Palette[at + 1]} << 8) | Palette[at + 2];
  return true;
}

// Palette and grey samples: one lookup of the finished pixel word, with a
// mark for entries beyond the palette or TransData and for transparent ones.
void cPNGparser::BuildSampleLookup() {
  sampleLookup_.fill(kSampleMissing);
  const int entries = 1 << BitDepth;
  for (int i = 0; i < entries; ++i) {
    std::uint8_t index = 0;
    std::uint32_t colour = 0;
    if (!PngPaletteColor(0, static_cast<std::uint8_t>(i), index, colour)) continue;
    const std::uint32_t r = colour >> 16, g = (colour >> 8) & 255, b = colour & 255;
    std::uint32_t a = 255;
    if (ColorType == kPalette && TransKey != -1) {
      if (index >= TransData.size()) continue;
      a = TransData[index];
    } else if (ColorType == kGrey && index == TransKey) {
      a = 0;
    }
    sampleLookup_[static_cast<std::size_t>(i)] = a == 0 ? kSampleSkip : Bgra(r, g, b, a);
  }
  plainSamples_ = true;
  for (int i = 0; i < entries; ++i) {
    const std::uint64_t v = sampleLookup_[static_cast<std::size_t>(i)];
    plainSamples_ = plainSamples_ && (v & (kSampleMissing | kSampleSkip)) == 0;
    sampleWords_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(v);
  }
  lookupBuilt_ = true;
}

bool cPNGparser::ConvertPngRows(std::span<const std::uint8_t> rows, int pass, std::size_t rowCount, std::size_t L,
                                std::span<std::uint8_t> pixels, std::size_t firstRow) {
  if (rows.size() < rowCount * L || L == 0) return false;
  const auto width = static_cast<std::size_t>(PngWidth);
  const auto height = static_cast<std::size_t>(PngHeight);
  if (pixels.size() < width * height * 4) return false;
  const PixelLayout layout = PngPixelLayout();
  const std::size_t d = layout.filterDistance;
  const int depth = BitDepth;

  const bool packed = ColorType == kGrey ? depth <= 8 : ColorType == kPalette;
  if (packed && !lookupBuilt_) BuildSampleLookup();
  const auto& lookup = sampleLookup_;
  const bool rgbKey = ColorType == kRgb && TransKey != -1;
  const bool greyKey = ColorType == kGrey && depth == 16 && TransKey != -1;
  if ((rgbKey && depth == 16 && TransData.size() < 6) || (greyKey && TransData.size() < 2)) return false;

  std::size_t y = RowStart[static_cast<std::size_t>(pass)] + firstRow * RowStep[static_cast<std::size_t>(pass)];
  const std::size_t x0 = ColStart[static_cast<std::size_t>(pass)];
  const std::size_t step = ColStep[static_cast<std::size_t>(pass)];
  for (std::size_t r = 0; r < rowCount; ++r, y += RowStep[static_cast<std::size_t>(pass)]) {
    if (y >= height) return false;
    const std::uint8_t* s = rows.data() + r * L + 1;
    const std::uint8_t* end = rows.data() + r * L + L;
    std::uint8_t* row = pixels.data() + (height - 1 - y) * width * 4;
    if (packed && plainSamples_) {
      // Every sample value has a colour to store: no test per pixel.
      const std::size_t count = (width - x0 + step - 1) / step;
      if (static_cast<std::size_t>(end - s) < (count * static_cast<std::size_t>(depth) + 7) / 8) return false;
      switch (depth) {
        case 1: StorePackedSamples<1>(s, count, sampleWords_, row + 4 * x0, step); break;
        case 2: StorePackedSamples<2>(s, count, sampleWords_, row + 4 * x0, step); break;
        case 4: StorePackedSamples<4>(s, count, sampleWords_, row + 4 * x0, step); break;
        default: StorePackedSamples<8>(s, count, sampleWords_, row + 4 * x0, step); break;
      }
      continue;
    }
    if (packed) {
      int shift = 8 - depth;
      const unsigned mask = (1U << depth) - 1;
      for (std::size_t x = x0; x < width; x += step) {
        if (s >= end) return false;
        const std::uint64_t v = lookup[(*s >> shift) & mask];
        if (v & kSampleMissing) return false;
        if (!(v & kSampleSkip)) StoreWord(row + 4 * x, static_cast<std::uint32_t>(v));
        if (shift == 0) {
          ++s;
          shift = 8 - depth;
        } else {
          shift -= depth;
        }
      }
      continue;
    }
    if (static_cast<std::size_t>(end - s) < ((width - x0 + step - 1) / step) * d) return false;
    // The common 8-bit layouts without per-pixel choices.
    if (depth == 8 && ColorType == kRgb && !rgbKey) {
      for (std::size_t x = x0; x < width; x += step, s += 3) StoreWord(row + 4 * x, Bgra(s[0], s[1], s[2], 255));
      continue;
    }
    // Alpha channels: a transparent pixel is stored too, as the zero word.
    if (depth == 8 && ColorType == kRgba) {
      for (std::size_t x = x0; x < width; x += step, s += 4) StorePixel(row + 4 * x, s[0], s[1], s[2], s[3]);
      continue;
    }
    switch (ColorType) {
      case kRgba:
        for (std::size_t x = x0; x < width; x += step, s += d) {
          StorePixel(row + 4 * x, s[0], s[depth == 16 ? 2 : 1], s[depth == 16 ? 4 : 2], s[depth == 16 ? 6 : 3]);
        }
        break;
      case kGreyAlpha:
        for (std::size_t x = x0; x < width; x += step, s += d) {
          StorePixel(row + 4 * x, s[0], s[0], s[0], s[depth == 16 ? 2 : 1]);
        }
        break;
      case kRgb:
        for (std::size_t x = x0; x < width; x += step, s += d) {
          if (rgbKey) {
            const bool transparent =
                depth == 16 ? std::equal(s, s + 6, TransData.begin())
                            : ((std::int32_t{s[0]} << 16) | (std::int32_t{s[1]} << 8) | s[2]) == TransKey;
            if (transparent) continue;
          }
          const std::size_t o = depth == 16 ? 2 : 1;
          StoreWord(row + 4 * x, Bgra(s[0], s[o], s[2 * o], 255));
        }
        break;
      case kGrey:  // depth 16
        for (std::size_t x = x0; x < width; x += step, s += d) {
          if (greyKey && s[0] == TransData[0] && s[1] == TransData[1]) continue;
          StoreWord(row + 4 * x, Bgra(s[0], s[0], s[0], 255));
        }
        break;
      default:
        return false;
    }
  }
  return true;
}

void cPNGparser::BuildDefaultPalette() {
  if (ColorType != kGrey && ColorType != kPalette) return;
  if (!Palette.empty()) return;
  Palette.assign(768, 0);
  if (ColorType == kGrey) {
    // A 16-bit sample is shown by its high byte: the 8-bit ramp.
    const int levels = (1 << std::min<int>(BitDepth, 8)) - 1;
    const int stepSize = levels > 0 ? 255 / levels : 0;
    for (int i = 1; i <= levels; ++i) {
      const auto v = static_cast<std::uint8_t>(i * stepSize);
      Palette[3 * i] = Palette[3 * i + 1] = Palette[3 * i + 2] = v;
    }
  } else if (BitDepth == 1) {
    Palette[3] = Palette[4] = Palette[5] = 255;
  }
}

}  // namespace wl::imaging
