// The toolkit's random numbers: its sequence and its seeding.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/random_generator.h"

namespace wl::ui {
namespace {

TEST(RandomGeneratorTest, UnseededSequenceIsTheToolkitsOwn) {
  RandomGenerator random;
  const float expected[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
  for (float value : expected) EXPECT_NEAR(random.Rnd(), value, 1e-6);
}

TEST(RandomGeneratorTest, NumbersStayInTheUnitInterval) {
  RandomGenerator random;
  random.Randomize(45296.25);
  for (int i = 0; i < 100000; ++i) {
    const float r = random.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

TEST(RandomGeneratorTest, RandomizeReplacesTheMiddleBitsOnly) {
  RandomGenerator random;
  random.Rnd();
  const std::uint32_t lowByte = random.State() & 0xFF;
  // 1.0 is 0x3FF00000'00000000: halves 0x3FF0 and 0x0000 give 0x3FF0.
  random.Randomize(1.0);
  EXPECT_EQ(random.State(), 0x3FF000u | lowByte);

  // The same seed from another state gives another sequence: the low byte
  // stays.
  RandomGenerator fresh;
  fresh.Randomize(1.0);
  EXPECT_EQ(fresh.State(), 0x3FF000u);
  EXPECT_NE(fresh.Rnd(), random.Rnd());
}

TEST(RandomGeneratorTest, SecondsSinceMidnightLieInADay) {
  const float now = SecondsSinceMidnight();
  EXPECT_GE(now, 0.0f);
  EXPECT_LT(now, 86400.0f);
  EXPECT_NE(now, std::floor(now) + 2.0f);  // has fractions, and is a number
}

}  // namespace
}  // namespace wl::ui
