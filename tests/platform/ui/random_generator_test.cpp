// The toolkit's random numbers: its sequence and its seeding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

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

// The process's time zone, set for as long as this object lives.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Milliseconds since local midnight in a zone 5 h 30 min east of UTC.
std::int64_t MillisecondsOfDayAtPlusFiveThirty() {
  using namespace std::chrono;
  constexpr std::int64_t kDay = 86'400'000;
  constexpr std::int64_t kOffset = (5 * 3600 + 30 * 60) * 1000;
  const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return (now + kOffset) % kDay;
}

// Seconds since local midnight, with the milliseconds: read between two
// readings of the clock, in a zone whose offset has half an hour, several
// times a few milliseconds apart, so that a reading without its fraction or
// in another zone lies outside.
TEST(RandomGeneratorTest, SecondsSinceMidnightAreTheLocalTimeOfDayWithItsFraction) {
  const TimeZone zone("WLT-5:30");  // POSIX form: 5:30 ahead of UTC, no daylight time
  int checked = 0;
  for (int attempt = 0; attempt < 40 && checked < 20; ++attempt) {
    const std::int64_t before = MillisecondsOfDayAtPlusFiveThirty();
    const float seconds = SecondsSinceMidnight();
    const std::int64_t after = MillisecondsOfDayAtPlusFiveThirty();
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    if (after < before) continue;  // midnight passed in between
    ++checked;
    // A float near 86,400 has steps of 1/128 s.
    EXPECT_GE(seconds, static_cast<float>(before) / 1000.0f - 0.01f) << "between " << before << " and " << after;
    EXPECT_LE(seconds, static_cast<float>(after) / 1000.0f + 0.01f) << "between " << before << " and " << after;
  }
  EXPECT_EQ(checked, 20);
}

}  // namespace
}  // namespace wl::ui
