/*
 * Blends rows of 32-bit pixels into a destination row and gathers resampled source rows, using a
 * scalar loop plus SSE2, AVX2 and AVX-512 loops. Each public entry runs the widest loop its tier
 * allows and passes what remains to the next narrower one; the scalar loop finishes the tail.
 * Every loop splits a pixel into two 16-bit lanes per pair of channels, so products of up to 255 x
 * 255 fit, and every loop divides by 255 with rounding in the same way. PerPixelRow does
 * source-over with the source alpha in the top byte, and ConstantRow mixes source and destination
 * linearly by the constant alpha.
 */
#include "platform/gdi/blend_rows.h"

#include "platform/gdi/raster.h"

#if defined(__x86_64__) && defined(__SSE2__)
// Defined only for x86-64 builds with SSE2. The AVX2 and AVX-512 functions take their instruction
// sets from target attributes, so they are compiled here either way and run only when the tier
// passed in selects them.
#define WL_BLEND_X86 1
#include <immintrin.h>
#endif

namespace wl::gdi::blend {

namespace {

// Selects bytes 0 and 2 of a word; shifting right by 8 first selects bytes 1 and 3. Each channel
// thus sits alone in a 16-bit lane, with room for its product.
constexpr std::uint32_t kLanes = 0x00FF00FFu;

// (t + 127) / 255 for two 16-bit lanes at once (each t <= 255 * 255).
inline std::uint32_t Div255Lanes(std::uint32_t t) {
  // Worked value: t = 255 * 255 = 65025 becomes 65153, adding 65153 >> 8 = 254 gives 65407, and >>
  // 8 gives 255. The mask keeps the upper lane's bits out of the lower lane.
  t += 0x00800080u;
  return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// Each 8-bit channel of word times factor, divided by 255 rounding.
inline std::uint32_t ScaleWord(std::uint32_t word, std::uint32_t factor) {
  // Two multiplications cover all four channels: blue and red in one, green and alpha (shifted
  // down) in the other. A factor of at most 255 keeps every product inside its lane.
  return Div255Lanes((word & kLanes) * factor) | (Div255Lanes(((word >> 8) & kLanes) * factor) << 8);
}

// Lane-wise sum of two words' channels, saturating at 255.
inline std::uint32_t AddSaturated(std::uint32_t a, std::uint32_t b) {
  // A lane sum of up to 510 sets bit 8. That bit, multiplied by 255, ORs 255 into the low byte;
  // for example, 200 + 100 = 0x12C becomes 0x1FF, which masks to 0xFF.
  std::uint32_t rb = (a & kLanes) + (b & kLanes);
  std::uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes);
  rb |= ((rb >> 8) & 0x00010001u) * 0xFFu;
  ag |= ((ag >> 8) & 0x00010001u) * 0xFFu;
  return (rb & kLanes) | ((ag & kLanes) << 8);
}

void PerPixelScalar(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = raster::LoadWord(src + i * 4);
    // Scaling by 255 returns each channel unchanged, so that case skips the work.
    const std::uint32_t s = sca == 255 ? word : ScaleWord(word, sca);
    std::uint8_t* p = dst + i * 4;
    // Source-over for premultiplied pixels: d keeps (255 - source alpha) / 255 of each channel,
    // and s is added with saturation. A source alpha of 128, for example, keeps 127/255 of the
    // destination.
    raster::StoreWord(p, AddSaturated(s, ScaleWord(raster::LoadWord(p), 255 - (s >> 24))));
  }
}

void ConstantScalar(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  // Every channel, alpha included, is mixed as (s * sca + d * (255 - sca)) / 255. The two weights
  // sum to 255, so the sum never exceeds 65025 and fits a 16-bit lane.
  const std::uint32_t inverse = 255 - sca;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t s = raster::LoadWord(src + i * 4);
    std::uint8_t* p = dst + i * 4;
    const std::uint32_t d = raster::LoadWord(p);
    const std::uint32_t rb = Div255Lanes((s & kLanes) * sca + (d & kLanes) * inverse);
    const std::uint32_t ag = Div255Lanes(((s >> 8) & kLanes) * sca + ((d >> 8) & kLanes) * inverse);
    raster::StoreWord(p, rb | (ag << 8));
  }
}

#if defined(WL_BLEND_X86)
// The vector loops do the scalar arithmetic lane for lane: each 32-bit pixel
// splits into its blue and red channels (word & 0x00FF00FF) and its green and
// alpha channels (each 16-bit lane shifted right by 8), two 16-bit lanes each. Their division by 255 is the scalar one
// in two instructions: with u = t + 128 (at most 65153), (u + (u >> 8)) >> 8 equals (u * 257) >> 16, the high half of u
// times 257.

inline __m128i Div255(__m128i t) { return _mm_mulhi_epu16(_mm_add_epi16(t, _mm_set1_epi16(128)), _mm_set1_epi16(257)); }

// _mm_mullo_epi16 keeps the low 16 bits of each product, which is exact because the products stay
// at or below 65025. The odd channels are shifted back into their bytes.
inline __m128i Scale(__m128i words, __m128i factor) {
  const __m128i lanes = _mm_set1_epi32(static_cast<int>(kLanes));
  const __m128i rb = Div255(_mm_mullo_epi16(_mm_and_si128(words, lanes), factor));
  const __m128i ag = Div255(_mm_mullo_epi16(_mm_srli_epi16(words, 8), factor));
  return _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
}

// Four pixels at a time: returns how many pixels it did.
std::size_t PerPixelSse2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m128i constant = _mm_set1_epi16(static_cast<short>(sca));
  const __m128i ones = _mm_set1_epi8(-1);
  std::size_t i = 0;
  // Stops after the last full group of four pixels. For example, count 10 does pixels 0 to 7 and
  // returns 8, leaving 2 for the caller.
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    if (sca != 255) s = Scale(s, constant);
    // Inverting s and shifting each 32-bit pixel right by 24 gives 255 - alpha in the low lane.
    const __m128i inverse = _mm_srli_epi32(_mm_xor_si128(s, ones), 24);
    // Copies 255 - alpha into the high 16-bit lane as well, so Scale weights all four destination
    // channels by it.
    const __m128i factor = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));
    // _mm_adds_epu8 is the byte-wise saturating sum that AddSaturated builds by hand.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_adds_epu8(s, Scale(d, factor)));
  }
  return i;
}

std::size_t ConstantSse2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m128i lanes = _mm_set1_epi32(static_cast<int>(kLanes));
  const __m128i constant = _mm_set1_epi16(static_cast<short>(sca));
  const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - sca));
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i * 4));
    // s * sca + d * (255 - sca) is at most 65025, so the 16-bit add cannot wrap, and Div255 adds
    // 128 with room to spare.
    const __m128i rb = Div255(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, lanes), constant),
                                            _mm_mullo_epi16(_mm_and_si128(d, lanes), inverse)));
    const __m128i ag = Div255(
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 8), constant), _mm_mullo_epi16(_mm_srli_epi16(d, 8), inverse)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4), _mm_or_si128(rb, _mm_slli_epi16(ag, 8)));
  }
  return i;
}

#define WL_AVX2 __attribute__((target("avx2")))

WL_AVX2 inline __m256i Div255x2(__m256i t) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

WL_AVX2 inline __m256i Scale2(__m256i words, __m256i factor) {
  const __m256i lanes = _mm256_set1_epi32(static_cast<int>(kLanes));
  const __m256i rb = Div255x2(_mm256_mullo_epi16(_mm256_and_si256(words, lanes), factor));
  const __m256i ag = Div255x2(_mm256_mullo_epi16(_mm256_srli_epi16(words, 8), factor));
  return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
}

// Eight pixels at a time; one byte shuffle puts each pixel's alpha into both
// its 16-bit lanes (255 - a is then a ^ 255 there).
template <bool kScaled>
WL_AVX2 std::size_t PerPixelAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  // The template drops the scaling step when sca is 255; PerPixelRow makes that choice once per
  // row.
  const __m256i constant = _mm256_set1_epi16(static_cast<short>(sca));
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i spread = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                          3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    if constexpr (kScaled) s = Scale2(s, constant);
    // _mm256_shuffle_epi8 works inside each 128-bit half, which is why the spread pattern repeats
    // for the upper half. XOR with 255 on a lane holding a value of at most 255 gives 255 - a.
    const __m256i factor = _mm256_xor_si256(_mm256_shuffle_epi8(s, spread), full);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), _mm256_adds_epu8(s, Scale2(d, factor)));
  }
  return i;
}

WL_AVX2 std::size_t ConstantAvx2(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m256i lanes = _mm256_set1_epi32(static_cast<int>(kLanes));
  const __m256i constant = _mm256_set1_epi16(static_cast<short>(sca));
  const __m256i inverse = _mm256_set1_epi16(static_cast<short>(255 - sca));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i * 4));
    const __m256i rb = Div255x2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, lanes), constant),
                                                 _mm256_mullo_epi16(_mm256_and_si256(d, lanes), inverse)));
    const __m256i ag = Div255x2(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), constant),
                                                 _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), inverse)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4), _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)));
  }
  return i;
}

WL_AVX2 std::size_t GatherAvx2(const std::uint8_t* row, const std::int32_t* columns, std::size_t count,
                               std::uint32_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    // Each column is a pixel index; scale 4 in the gather turns it into a byte offset into row.
    const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i));
    // A gather merges into its target register; the empty asm makes this a
    // fresh one each round (the compiler would reuse last round's result and
    // chain every gather to the one before).
    __m256i gathered = _mm256_setzero_si256();
    __asm__ volatile("" : "+x"(gathered));
    // The all-ones mask loads all eight lanes, so the zeroed start value never reaches the output.
    gathered = _mm256_mask_i32gather_epi32(gathered, reinterpret_cast<const int*>(row), at, _mm256_set1_epi32(-1), 4);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), gathered);
  }
  return i;
}

#undef WL_AVX2

// avx512bw is needed as well as avx512f for the 16-bit multiplies, byte shuffles and saturating
// byte adds on 512-bit registers.
#define WL_AVX512 __attribute__((target("avx512f,avx512bw")))

WL_AVX512 inline __m512i Div255x4(__m512i t) {
  return _mm512_mulhi_epu16(_mm512_add_epi16(t, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

WL_AVX512 inline __m512i Scale4(__m512i words, __m512i factor) {
  const __m512i lanes = _mm512_set1_epi32(static_cast<int>(kLanes));
  const __m512i rb = Div255x4(_mm512_mullo_epi16(_mm512_and_si512(words, lanes), factor));
  const __m512i ag = Div255x4(_mm512_mullo_epi16(_mm512_srli_epi16(words, 8), factor));
  return _mm512_or_si512(rb, _mm512_slli_epi16(ag, 8));
}

// Sixteen pixels at a time, as the eight-pixel loop.
template <bool kScaled>
WL_AVX512 std::size_t PerPixelAvx512(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m512i constant = _mm512_set1_epi16(static_cast<short>(sca));
  const __m512i full = _mm512_set1_epi16(255);
  // Byte 3 of each pixel into bytes 0 and 2, zeros into bytes 1 and 3.
  const int p0 = static_cast<int>(0x80038003u), p1 = static_cast<int>(0x80078007u);
  const int p2 = static_cast<int>(0x800B800Bu), p3 = static_cast<int>(0x800F800Fu);
  // _mm512_set_epi32 lists the highest element first, so p0 lands on the lowest pixel of each
  // 128-bit block. The byte shuffle works within each block, hence the fourfold repeat.
  const __m512i spread = _mm512_set_epi32(p3, p2, p1, p0, p3, p2, p1, p0, p3, p2, p1, p0, p3, p2, p1, p0);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    __m512i s = _mm512_loadu_si512(src + i * 4);
    const __m512i d = _mm512_loadu_si512(dst + i * 4);
    if constexpr (kScaled) s = Scale4(s, constant);
    const __m512i factor = _mm512_xor_si512(_mm512_shuffle_epi8(s, spread), full);
    _mm512_storeu_si512(dst + i * 4, _mm512_adds_epu8(s, Scale4(d, factor)));
  }
  return i;
}

WL_AVX512 std::size_t ConstantAvx512(const std::uint8_t* src, std::uint8_t* dst, std::size_t count, std::uint32_t sca) {
  const __m512i lanes = _mm512_set1_epi32(static_cast<int>(kLanes));
  const __m512i constant = _mm512_set1_epi16(static_cast<short>(sca));
  const __m512i inverse = _mm512_set1_epi16(static_cast<short>(255 - sca));
  std::size_t i = 0;
  // Same arithmetic as the SSE2 and AVX2 constant loops, sixteen pixels per round.
  for (; i + 16 <= count; i += 16) {
    const __m512i s = _mm512_loadu_si512(src + i * 4);
    const __m512i d = _mm512_loadu_si512(dst + i * 4);
    const __m512i rb = Div255x4(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(s, lanes), constant),
                                                 _mm512_mullo_epi16(_mm512_and_si512(d, lanes), inverse)));
    const __m512i ag = Div255x4(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(s, 8), constant),
                                                 _mm512_mullo_epi16(_mm512_srli_epi16(d, 8), inverse)));
    _mm512_storeu_si512(dst + i * 4, _mm512_or_si512(rb, _mm512_slli_epi16(ag, 8)));
  }
  return i;
}

#undef WL_AVX512
#endif

}  // namespace

// Each stage starts where the previous one stopped. For example, the Avx512 tier with count 45
// gets 32 pixels from AVX-512, 8 of the remaining 13 from AVX2, 4 of the remaining 5 from SSE2,
// and the last 1 from the scalar loop.
void PerPixelRow(VectorTier tier, const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 std::uint32_t constantAlpha) {
  std::size_t done = 0;
#if defined(WL_BLEND_X86)
  if (tier == VectorTier::Avx512) {
    done = constantAlpha == 255 ? PerPixelAvx512<false>(src, dst, count, constantAlpha)
                                : PerPixelAvx512<true>(src, dst, count, constantAlpha);
  }
  // The >= test sends Avx2 and every tier ordered above it, Avx512 included, through the
  // eight-pixel loop.
  if (tier >= VectorTier::Avx2) {
    done += constantAlpha == 255 ? PerPixelAvx2<false>(src + done * 4, dst + done * 4, count - done, constantAlpha)
                                 : PerPixelAvx2<true>(src + done * 4, dst + done * 4, count - done, constantAlpha);
  }
  // Every tier except Scalar uses SSE2, which WL_BLEND_X86 already requires at build time.
  if (tier != VectorTier::Scalar) done += PerPixelSse2(src + done * 4, dst + done * 4, count - done, constantAlpha);
#else
  (void)tier;
#endif
  // Finishes the tail; it handles the whole row for the Scalar tier and on builds without
  // WL_BLEND_X86.
  PerPixelScalar(src + done * 4, dst + done * 4, count - done, constantAlpha);
}

void GatherRow(VectorTier tier, const std::uint8_t* row, const std::int32_t* columns, std::size_t count,
               std::uint32_t* out) {
  std::size_t done = 0;
#if defined(WL_BLEND_X86)
  // Only AVX2 has a gather loop; every other tier reads the columns one at a time below.
  if (tier >= VectorTier::Avx2) done = GatherAvx2(row, columns, count, out);
#else
  (void)tier;
#endif
  // columns holds pixel indexes, so each is multiplied by 4 to give a byte offset into the row.
  for (std::size_t i = done; i < count; ++i) out[i] = raster::LoadWord(row + std::size_t(columns[i]) * 4);
}

void ConstantRow(VectorTier tier, const std::uint8_t* src, std::uint8_t* dst, std::size_t count,
                 std::uint32_t constantAlpha) {
  std::size_t done = 0;
#if defined(WL_BLEND_X86)
  // The same tier ladder as PerPixelRow, without the split on sca because the constant mix has no
  // skippable step.
  if (tier == VectorTier::Avx512) done = ConstantAvx512(src, dst, count, constantAlpha);
  if (tier >= VectorTier::Avx2) done += ConstantAvx2(src + done * 4, dst + done * 4, count - done, constantAlpha);
  if (tier != VectorTier::Scalar) done += ConstantSse2(src + done * 4, dst + done * 4, count - done, constantAlpha);
#else
  (void)tier;
#endif
  ConstantScalar(src + done * 4, dst + done * 4, count - done, constantAlpha);
}

}  // namespace wl::gdi::blend
