// GradientFill in the two rectangle modes.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wl::gdi {

namespace {

// One 16-bit channel along the axis: floor((a (len - pos) + b pos) / len),
// stepped exactly (quotient and remainder) instead of dividing per pixel.
class ChannelStepper {
 public:
  ChannelStepper(std::uint16_t a, std::uint16_t b, std::int64_t len, std::int64_t pos) : len_(len) {
    const std::int64_t delta = std::int64_t{b} - a;
    if (delta == 0) {  // a flat channel (alpha always): no division
      stepQ_ = stepR_ = r_ = 0;
      q_ = a;
      return;
    }
    stepQ_ = FloorDiv(delta, len);
    stepR_ = delta - stepQ_ * len;
    const std::int64_t numerator = std::int64_t{a} * len + delta * pos;  // never negative
    q_ = numerator / len;
    r_ = numerator - q_ * len;
  }
  std::uint32_t High() const { return static_cast<std::uint32_t>(q_ >> 8) & 0xFFu; }
  void Next() {
    q_ += stepQ_;
    r_ += stepR_;
    if (r_ >= len_) {
      r_ -= len_;
      ++q_;
    }
  }

 private:
  static std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n / d - ((n % d != 0) && (n < 0)); }
  std::int64_t len_;
  std::int64_t stepQ_, stepR_, q_, r_;
};

// Writes count pixel words of the ramp from vertex a (pos 0) towards b
// (pos len), starting at pos: each channel's high byte, alpha included. One
// pass per channel, so that each pass keeps its stepper in registers.
void WriteRampByChannel(const TriVertex& a, const TriVertex& b, std::int64_t len, std::int64_t pos, std::uint8_t* out,
                        std::size_t count) {
  // Byte k of a little-endian word 0xAARRGGBB.
  const std::array<std::array<std::uint16_t, 2>, 4> channels{
      {{a.Blue, b.Blue}, {a.Green, b.Green}, {a.Red, b.Red}, {a.Alpha, b.Alpha}}};
  for (std::size_t k = 0; k < channels.size(); ++k) {
    ChannelStepper stepper(channels[k][0], channels[k][1], len, pos);
    for (std::size_t i = 0; i < count; ++i, stepper.Next()) out[i * 4 + k] = static_cast<std::uint8_t>(stepper.High());
  }
}

#if defined(__SSE2__)
// The same stepping with the four channels side by side in 32-bit lanes and
// four pixels in flight, each stepping four positions at a time (the
// quotient by 4 delta / len, the remainder kept in [0, len)). Every value
// and remainder fits 32 bits while len < 2^30.
constexpr std::int64_t kMaxLanesLength = std::int64_t{1} << 30;

// Quotient and remainder of each channel's numerator at one position, as lanes.
struct Lanes {
  __m128i q, r;
};

inline __m128i Load(const std::array<std::int32_t, 4>& v) { return _mm_setr_epi32(v[0], v[1], v[2], v[3]); }

inline void Advance(Lanes& s, __m128i stepQ, __m128i stepR, __m128i len, __m128i lenLess1) {
  s.q = _mm_add_epi32(s.q, stepQ);
  s.r = _mm_add_epi32(s.r, stepR);
  const __m128i carry = _mm_cmpgt_epi32(s.r, lenLess1);  // all ones where r >= len
  s.r = _mm_sub_epi32(s.r, _mm_and_si128(carry, len));
  s.q = _mm_sub_epi32(s.q, carry);
}

// Values are at most 65535, so each lane's high byte is its second byte.
inline __m128i HighBytes(__m128i q0, __m128i q1, __m128i q2, __m128i q3) {
  return _mm_packus_epi16(_mm_packs_epi32(_mm_srli_epi32(q0, 8), _mm_srli_epi32(q1, 8)),
                          _mm_packs_epi32(_mm_srli_epi32(q2, 8), _mm_srli_epi32(q3, 8)));
}

std::size_t WriteRampLanes(const TriVertex& a, const TriVertex& b, std::int64_t len, std::int64_t pos,
                           std::uint8_t* out, std::size_t count) {
  if (len >= kMaxLanesLength || count < 8) return 0;
  // Pixel j of the first four from a ChannelStepper each (positions pos to
  // pos + 3); steps of four positions from steps of one.
  const std::array<std::uint16_t, 4> from{a.Blue, a.Green, a.Red, a.Alpha};
  const std::array<std::uint16_t, 4> to{b.Blue, b.Green, b.Red, b.Alpha};
  std::array<std::array<std::int32_t, 4>, 4> q{}, r{};
  std::array<std::int32_t, 4> stepQ{}, stepR{};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::int64_t delta = std::int64_t{to[k]} - from[k];
    const std::int64_t numerator = std::int64_t{from[k]} * len + delta * pos;  // never negative
    std::int64_t qk = numerator / len;
    std::int64_t rk = numerator - qk * len;
    const std::int64_t oneQ = delta / len - ((delta % len != 0) && (delta < 0));
    const std::int64_t oneR = delta - oneQ * len;
    for (std::size_t j = 0; j < 4; ++j) {
      q[j][k] = static_cast<std::int32_t>(qk);
      r[j][k] = static_cast<std::int32_t>(rk);
      qk += oneQ;
      rk += oneR;
      if (rk >= len) {
        rk -= len;
        ++qk;
      }
    }
    std::int64_t fourQ = 4 * oneQ;
    std::int64_t fourR = 4 * oneR;
    while (fourR >= len) {
      fourR -= len;
      ++fourQ;
    }
    stepQ[k] = static_cast<std::int32_t>(fourQ);
    stepR[k] = static_cast<std::int32_t>(fourR);
  }
  Lanes p0{Load(q[0]), Load(r[0])}, p1{Load(q[1]), Load(r[1])};
  Lanes p2{Load(q[2]), Load(r[2])}, p3{Load(q[3]), Load(r[3])};
  const __m128i sq = Load(stepQ), sr = Load(stepR);
  const __m128i length = _mm_set1_epi32(static_cast<std::int32_t>(len));
  const __m128i lengthLess1 = _mm_set1_epi32(static_cast<std::int32_t>(len - 1));
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), HighBytes(p0.q, p1.q, p2.q, p3.q));
    Advance(p0, sq, sr, length, lengthLess1);
    Advance(p1, sq, sr, length, lengthLess1);
    Advance(p2, sq, sr, length, lengthLess1);
    Advance(p3, sq, sr, length, lengthLess1);
  }
  return i;
}
#else
std::size_t WriteRampLanes(const TriVertex&, const TriVertex&, std::int64_t, std::int64_t, std::uint8_t*, std::size_t) {
  return 0;
}
#endif

// Ramps shorter than this (a vertical band's rows) are cheaper channel by
// channel: the lanes' set-up divides more often than the short ramp steps.
constexpr std::size_t kMinLanesCount = 32;

void WriteRamp(const TriVertex& a, const TriVertex& b, std::int64_t len, std::int64_t pos, std::uint8_t* out,
               std::size_t count) {
  const std::size_t done = count >= kMinLanesCount ? WriteRampLanes(a, b, len, pos, out, count) : 0;
  WriteRampByChannel(a, b, len, pos + std::int64_t(done), out + done * 4, count - done);
}

constexpr std::size_t kInlineRampRows = 64;

void FillRect(Bitmap& target, const TriVertex& v0, const TriVertex& v1, GradientMode mode) {
  const std::int64_t left = std::min(v0.x, v1.x);
  const std::int64_t right = std::max(v0.x, v1.x);
  const std::int64_t top = std::min(v0.y, v1.y);
  const std::int64_t bottom = std::max(v0.y, v1.y);
  if (left == right || top == bottom) return;
  const std::int64_t x0 = std::max<std::int64_t>(left, 0);
  const std::int64_t x1 = std::min<std::int64_t>(right, target.Width());
  const std::int64_t y0 = std::max<std::int64_t>(top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(bottom, target.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t count = static_cast<std::size_t>(x1 - x0);

  if (mode == GradientMode::RectH) {
    const bool firstIsLeft = v0.x <= v1.x;
    // The first row gets the ramp, the others a copy of it.
    const std::span<std::uint8_t> first = target.Row(static_cast<std::int32_t>(y0)).subspan(x0 * 4, count * 4);
    WriteRamp(firstIsLeft ? v0 : v1, firstIsLeft ? v1 : v0, right - left, x0 - left, first.data(), count);
    for (std::int64_t y = y0 + 1; y < y1; ++y) {
      std::copy(first.begin(), first.end(), target.Row(static_cast<std::int32_t>(y)).data() + x0 * 4);
    }
  } else {
    const bool firstIsTop = v0.y <= v1.y;
    const auto rows = static_cast<std::size_t>(y1 - y0);
    // One word per row; a button's few rows need no allocation.
    std::array<std::uint8_t, kInlineRampRows * 4> inlineWords;
    std::vector<std::uint8_t> heapWords(rows > kInlineRampRows ? rows * 4 : 0);
    std::uint8_t* rowWords = rows > kInlineRampRows ? heapWords.data() : inlineWords.data();
    WriteRamp(firstIsTop ? v0 : v1, firstIsTop ? v1 : v0, bottom - top, y0 - top, rowWords, rows);
    for (std::int64_t y = y0; y < y1; ++y) {
      raster::FillWords(target.Row(static_cast<std::int32_t>(y)).data() + x0 * 4, count,
                        raster::LoadWord(rowWords + (y - y0) * 4));
    }
  }
}

}  // namespace

bool GradientFill(DeviceContext* dc, std::span<const TriVertex> vertices, std::span<const GradientRectIndex> rects,
                  GradientMode mode) {
  if (dc == nullptr || (mode != GradientMode::RectH && mode != GradientMode::RectV)) return false;
  for (const GradientRectIndex& r : rects) {
    if (r.UpperLeft >= vertices.size() || r.LowerRight >= vertices.size()) return false;
  }
  Bitmap* target = dc->Target();
  if (target == nullptr) return true;
  for (const GradientRectIndex& r : rects) FillRect(*target, vertices[r.UpperLeft], vertices[r.LowerRight], mode);
  return true;
}

}  // namespace wl::gdi
