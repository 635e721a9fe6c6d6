/*
 * Checks DelayedReads: the 32-bit wait rule, that a read fires only once its clock is past the
 * wait, and that arrivals before a socket reopen are reported as dropped, in arrival order.
 */
#include "app/delayed_reads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "event_loop.h"
#include "platform/system/clock.h"

namespace wl::app {
namespace {

using test::RunFor;
using test::RunUntil;

struct WaitCase {
  std::uint32_t noted;
  std::uint32_t now;
  bool over;
};

TEST(DelayedReadsTest, WaitEndsAfterMoreThanHundredMillisecondsOrOnOverflow) {
  // 100 ms apart is not enough and 101 is; when noted and now lie on opposite sides of the signed
  // 32-bit boundary, the wait counts as over in either direction even though they are only 32
  // apart.
  const WaitCase cases[] = {
      {1000, 1100, false},
      {1000, 1101, true},
      {1000, 999, false},                     // clock behind: still waiting
      {0xFFFFFFF0u, 0x00000050u, false},      // -16 to 80: no overflow
      {0xFFFFFFF0u, 0x00000060u, true},       // -16 to 96
      {0x7FFFFFF0u, 0x80000010u, true},       // crossing the sign boundary
      {0x80000010u, 0x7FFFFFF0u, true},       // the other way round
      {0x7FFFFF00u, 0x7FFFFF64u, false},
  };
  for (const WaitCase& c : cases) {
    EXPECT_EQ(DelayedReads::WaitOver(c.noted, c.now), c.over) << c.noted << " -> " << c.now;
  }
}

TEST(DelayedReadsTest, ReadsOnlyWhenItsClockShowsMoreThanHundredMilliseconds) {
  std::uint32_t now = 5000;
  int reads = 0;
  DelayedReads delayed([&] { return now; }, [&](bool) { ++reads; });
  delayed.Arrived();
  now = 5100;
  // At exactly 100 ms nothing is read even after 250 ms of event loop; one tick more lets the read
  // through.
  RunFor(250);
  EXPECT_EQ(reads, 0);
  now = 5101;
  ASSERT_TRUE(RunUntil([&] { return reads == 1; }));
  EXPECT_EQ(delayed.Pending(), 0u);
}

TEST(DelayedReadsTest, ReadsAreForTheArrivalsBeforeAReopenMarkedDropped) {
  std::vector<bool> dropped;
  DelayedReads delayed(sys::GetTickCount, [&](bool d) { dropped.push_back(d); });
  delayed.Arrived();
  delayed.Arrived();
  delayed.SocketReopened();
  delayed.Arrived();
  ASSERT_TRUE(RunUntil([&] { return dropped.size() == 3; }));
  EXPECT_EQ(dropped, (std::vector<bool>{true, true, false}));
}

}  // namespace
}  // namespace wl::app
