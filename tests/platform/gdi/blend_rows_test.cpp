// Every form of the blend loops this processor runs against the blend
// written out channel by channel: every source channel and alpha against
// every destination channel, at constant alphas that take each path.
#include "platform/gdi/blend_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace wl::gdi::blend {
namespace {

// Returns byte c of a packed pixel, counting from the low byte, so channel 3 is the alpha in the
// top byte.
std::uint32_t Channel(std::uint32_t word, int c) { return (word >> (8 * c)) & 0xFF; }

// (t + 127) / 255: the blend's rounded division.
std::uint32_t Divide(std::uint32_t t) { return (t + 127) / 255; }

// Reference for the per-pixel blend. The source is scaled by sca (left as it is at 255), then
// added to the destination weighted by 255 minus the scaled alpha. For example, source 200, alpha
// 128, sca 255 and destination 100 give 200 + (100·127 + 127) / 255 = 200 + 50 = 250.
std::uint32_t PerPixelExpected(std::uint32_t s, std::uint32_t d, std::uint32_t sca) {
  std::uint32_t scaled = 0;
  for (int c = 0; c < 4; ++c) scaled |= (sca == 255 ? Channel(s, c) : Divide(Channel(s, c) * sca)) << (8 * c);
  const std::uint32_t inverse = 255 - Channel(scaled, 3);
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    // The sum is capped at 255 because a source colour above its own alpha can push it past a
    // byte.
    out |= std::min<std::uint32_t>(255, Channel(scaled, c) + Divide(Channel(d, c) * inverse)) << (8 * c);
  }
  return out;
}

// Reference for the constant blend: every channel, alpha included, is a rounded mix of source and
// destination weighted by sca. For example, source 200, destination 100 and sca 128 give (25600 +
// 12700 + 127) / 255 = 150.
std::uint32_t ConstantExpected(std::uint32_t s, std::uint32_t d, std::uint32_t sca) {
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= Divide(Channel(s, c) * sca + Channel(d, c) * (255 - sca)) << (8 * c);
  return out;
}

// Tiers are compared by their enum values, and every tier up to the processor's best one is
// tested.
std::vector<VectorTier> TiersHere() {
  std::vector<VectorTier> tiers;
  for (VectorTier t : {VectorTier::Scalar, VectorTier::Sse2, VectorTier::Avx2, VectorTier::Avx512}) {
    if (static_cast<int>(t) <= static_cast<int>(BestVectorTier())) tiers.push_back(t);
  }
  return tiers;
}

std::string Name(VectorTier t) { return "tier " + std::to_string(static_cast<int>(t)); }

// Rows of 259 pixels (so the vector loops leave a tail) for one source
// alpha a: pixel x has source channels a, c, c ^ 0x5A, 255 - c with
// c = x & 0xFF, and destination channels x, 255 - x, 7x and 13x.
struct Rows {
  // At 259 pixels the vector loops leave a tail, and c wraps at x 256, so the last three pixels
  // repeat c values 0 to 2.
  static constexpr std::size_t kWidth = 259;
  std::vector<std::uint8_t> src, dst;
  explicit Rows(std::uint32_t a) : src(kWidth * 4), dst(kWidth * 4) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t c = x & 0xFF;
      // The source alpha a sits in the top byte, so each row tests one source alpha against every
      // colour value.
      const std::uint32_t s = (a << 24) | (c << 16) | ((c ^ 0x5A) << 8) | (255 - c);
      const std::uint32_t d =
          ((x & 0xFF) << 24) | ((255 - (x & 0xFF)) << 16) | (((x * 7) & 0xFF) << 8) | ((x * 13) & 0xFF);
      std::memcpy(&src[x * 4], &s, 4);
      std::memcpy(&dst[x * 4], &d, 4);
    }
  }
  std::uint32_t Src(std::size_t x) const { return Word(src, x); }
  std::uint32_t Dst(std::size_t x) const { return Word(dst, x); }
  static std::uint32_t Word(const std::vector<std::uint8_t>& row, std::size_t x) {
    std::uint32_t w;
    std::memcpy(&w, &row[x * 4], 4);
    return w;
  }
};

// Every available tier is run with five constant alphas and all 256 source alphas. After five
// mismatches for one tier and alpha, the check moves on, so a broken form gives a short report.
template <class Blend, class Expected>
void CheckEveryAlpha(Blend blend, Expected expected) {
  for (VectorTier tier : TiersHere()) {
    for (std::uint32_t sca : {255u, 254u, 128u, 1u, 0u}) {
      int failures = 0;
      for (std::uint32_t a = 0; a < 256 && failures < 5; ++a) {
        // The blend writes into after, so before keeps the untouched words the reference values
        // are computed from.
        const Rows before(a);
        Rows after(a);
        blend(tier, after.src.data(), after.dst.data(), Rows::kWidth, sca);
        for (std::size_t x = 0; x < Rows::kWidth; ++x) {
          const std::uint32_t want = expected(before.Src(x), before.Dst(x), sca);
          if (after.Dst(x) == want) continue;
          ADD_FAILURE() << Name(tier) << " sca " << sca << " source " << std::hex << before.Src(x) << " over "
                        << before.Dst(x) << ": " << after.Dst(x) << ", expected " << want;
          if (++failures == 5) break;
        }
      }
    }
  }
}

TEST(BlendRows, PerPixelAlphaInEveryForm) { CheckEveryAlpha(PerPixelRow, PerPixelExpected); }

TEST(BlendRows, ConstantAlphaInEveryForm) { CheckEveryAlpha(ConstantRow, ConstantExpected); }

// Short rows and rows starting anywhere: each form hands its tail on intact
// and writes no pixel past the row.
TEST(BlendRows, EveryLengthAndOffset) {
  // The seed is fixed so that any failure repeats on the next run.
  std::mt19937 random(15);
  std::vector<std::uint8_t> src(80 * 4), dst(80 * 4);
  for (auto& b : src) b = static_cast<std::uint8_t>(random());
  for (VectorTier tier : TiersHere()) {
    for (std::size_t offset = 0; offset < 4; ++offset) {
      // Every count stops at least four pixels short of the buffer's end, and the offsets start
      // the span at each of the first four pixels. A write outside the span would show as a
      // changed pixel around it.
      for (std::size_t count = 0; count + offset + 4 <= 80; ++count) {
        for (auto& b : dst) b = static_cast<std::uint8_t>(random());
        const std::vector<std::uint8_t> before = dst;
        PerPixelRow(tier, src.data() + offset * 4, dst.data() + offset * 4, count, 200);
        for (std::size_t x = 0; x < 80; ++x) {
          // Inside the span the reference per-pixel blend at sca 200 is expected, and every pixel
          // outside it must be unchanged.
          const std::uint32_t want = x >= offset && x < offset + count
                                         ? PerPixelExpected(Rows::Word(src, x), Rows::Word(before, x), 200)
                                         : Rows::Word(before, x);
          ASSERT_EQ(Rows::Word(dst, x), want) << Name(tier) << " offset " << offset << " count " << count << " x " << x;
        }
      }
    }
  }
}

// Each column index comes from (173 · i) mod 300. Because 173 and 300 share no factor, the 45
// indices are distinct and scattered.
TEST(BlendRows, GatherPicksTheColumns) {
  std::vector<std::uint8_t> row(300 * 4);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 31 + 7);
  std::vector<std::int32_t> columns;
  for (std::int32_t i = 0; i < 45; ++i) columns.push_back((i * 173) % 300);
  for (VectorTier tier : TiersHere()) {
    // One extra word past the gathered ones must keep 0xDEADBEEF, which shows that nothing is
    // written beyond the count.
    std::vector<std::uint32_t> out(columns.size() + 1, 0xDEADBEEF);
    GatherRow(tier, row.data(), columns.data(), columns.size(), out.data());
    for (std::size_t i = 0; i < columns.size(); ++i) {
      ASSERT_EQ(out[i], Rows::Word(row, static_cast<std::size_t>(columns[i]))) << Name(tier) << " at " << i;
    }
    EXPECT_EQ(out.back(), 0xDEADBEEFu) << Name(tier);
  }
}

}  // namespace
}  // namespace wl::gdi::blend
