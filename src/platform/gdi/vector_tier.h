#pragma once
// The vector instruction sets the raster's row loops may use, and the widest
// one this processor runs.

namespace wl::gdi {

// From the least to the most.
enum class VectorTier { Scalar, Sse2, Avx2, Avx512 };

// Asks the processor; BestVectorTier keeps the answer.
VectorTier DetectVectorTier();

// Inline, so that a row loop's check is a load and a branch, not a call.
inline VectorTier BestVectorTier() {
  static const VectorTier tier = DetectVectorTier();
  return tier;
}

}  // namespace wl::gdi
