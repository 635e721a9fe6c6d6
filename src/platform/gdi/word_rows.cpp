/*
 * Fills and copies runs of 32-bit words by chaining vector loops from the widest set the processor
 * runs down to plain scalar code. Fill and Copy read the cached tier, let the widest loop take
 * what it can, then hand the advanced pointers and the remaining count to each narrower loop, and
 * a scalar pass finishes any leftover. Counts are in words and byte offsets are four times them;
 * no alignment is assumed.
 */
#include "platform/gdi/word_rows.h"

#include <cstring>

#include "platform/gdi/vector_tier.h"

#if defined(__x86_64__) && defined(__SSE2__)
#define WL_WORDS_X86 1
#include <immintrin.h>
#endif

namespace wl::gdi::words {

namespace {

// memcpy stores the word without needing p aligned for a uint32_t.
void FillScalar(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  for (std::size_t i = 0; i < count; ++i) std::memcpy(p + i * 4, &word, 4);
}

#if defined(WL_WORDS_X86)
// Each loop returns the words it has done, a whole number of its vectors;
// the next narrower one finishes the rest.
std::size_t FillSse2(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  const __m128i v = _mm_set1_epi32(static_cast<int>(word));
  std::size_t i = 0;
  // Four words per unaligned 16-byte store: count 10 does 8 and returns 8, leaving 2 for the
  // scalar loop.
  for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), v);
  return i;
}

std::size_t CopySse2(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 4),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 4)));
  }
  return i;
}

// The attribute compiles only these functions for AVX2 or AVX-512, so they may run only after
// BestVectorTier has reported that set.
#define WL_AVX2 __attribute__((target("avx2")))

WL_AVX2 std::size_t FillAvx2(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(word));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i * 4), v);
  return i;
}

WL_AVX2 std::size_t CopyAvx2(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i * 4),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i * 4)));
  }
  return i;
}

#undef WL_AVX2
#define WL_AVX512 __attribute__((target("avx512f")))

// The last words of a row go in one masked store.
WL_AVX512 inline __mmask16 TailMask(std::size_t words) { return static_cast<__mmask16>((1u << words) - 1u); }

WL_AVX512 std::size_t FillAvx512(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  const __m512i v = _mm512_set1_epi32(static_cast<int>(word));
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) _mm512_storeu_si512(p + i * 4, v);
  // Fewer than 16 words remain here and the mask covers just them: count 20 stores 4 words with
  // mask 0b1111, and nothing past the run is written.
  if (i < count) _mm512_mask_storeu_epi32(p + i * 4, TailMask(count - i), v);
  // The tail is done, so the narrower loops get a count of 0.
  return count;
}

WL_AVX512 std::size_t CopyAvx512(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) _mm512_storeu_si512(dst + i * 4, _mm512_loadu_si512(src + i * 4));
  if (i < count) {
    const __mmask16 tail = TailMask(count - i);
    _mm512_mask_storeu_epi32(dst + i * 4, tail, _mm512_maskz_loadu_epi32(tail, src + i * 4));
  }
  return count;
}

#undef WL_AVX512
#endif

}  // namespace

// With Avx2 and count 13: the AVX2 loop does 8, SSE2 does 4 and the scalar loop 1.
void Fill(std::uint8_t* p, std::size_t count, std::uint32_t word) {
  std::size_t done = 0;
#if defined(WL_WORDS_X86)
  const VectorTier tier = BestVectorTier();
  if (tier == VectorTier::Avx512) done = FillAvx512(p, count, word);
  if (tier >= VectorTier::Avx2) done += FillAvx2(p + done * 4, count - done, word);
  if (tier != VectorTier::Scalar) done += FillSse2(p + done * 4, count - done, word);
#endif
  FillScalar(p + done * 4, count - done, word);
}

void Copy(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
  std::size_t done = 0;
#if defined(WL_WORDS_X86)
  const VectorTier tier = BestVectorTier();
  if (tier == VectorTier::Avx512) done = CopyAvx512(dst, src, count);
  if (tier >= VectorTier::Avx2) done += CopyAvx2(dst + done * 4, src + done * 4, count - done);
  if (tier != VectorTier::Scalar) done += CopySse2(dst + done * 4, src + done * 4, count - done);
#endif
  std::memcpy(dst + done * 4, src + done * 4, (count - done) * 4);
}

}  // namespace wl::gdi::words
