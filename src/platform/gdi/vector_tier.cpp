/*
 * Asks the processor for AVX-512BW, then AVX2, on x86-64 SSE2 builds; any other build gets Scalar.
 */
#include "platform/gdi/vector_tier.h"

namespace wl::gdi {

VectorTier DetectVectorTier() {
#if defined(__x86_64__) && defined(__SSE2__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512bw")) return VectorTier::Avx512;
  return __builtin_cpu_supports("avx2") ? VectorTier::Avx2 : VectorTier::Sse2;
#else
  return VectorTier::Scalar;
#endif
}

}  // namespace wl::gdi
