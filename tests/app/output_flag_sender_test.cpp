/*
 * Tests OutputFlagSender, which turns a request of eight flags into eight SetHl frames with a wait
 * measured on a tick clock between them. Recorder gives the sender a clock lambda that reads now
 * and a send lambda that records each frame and returns canSend. The tests advance now and run
 * events with RunFor or RunUntil so that the sender can see the new time. The cases cover the
 * wrap-around wait rule, frame numbering and contents, a later request queued behind the current
 * one, and a refused frame ending the request.
 */
#include "app/output_flag_sender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "event_loop.h"

namespace wl::app {
namespace {

using test::RunFor;
using test::RunUntil;
using Flags = OutputFlagSender::Flags;

struct WaitCase {
  std::uint32_t noted;
  std::uint32_t now;
  bool over;
};

// A wait is over only when now - noted, taken modulo 2^32, exceeds 100. From 0xFFFFFFF0 to 0x54 is
// 16 + 84 = 100, so not over, while 0x55 makes 101. From 0x7FFFFFF0 to 0x80000010 is only 32
// ticks.
TEST(OutputFlagSenderTest, WaitIsTheTickDifferenceModulo2To32) {
  const WaitCase cases[] = {
      {1000, 1100, false},
      {1000, 1101, true},
      {0xFFFFFFF0u, 0x00000054u, false},  // 100 across the wrap
      {0xFFFFFFF0u, 0x00000055u, true},
      {0x7FFFFFF0u, 0x80000010u, false},  // the sign boundary ends nothing early
      {0x7FFFFFF0u, 0x80000055u, true},
  };
  for (const WaitCase& c : cases) {
    EXPECT_EQ(OutputFlagSender::WaitOver(c.noted, c.now), c.over) << c.noted << " -> " << c.now;
  }
}

// The sender on a clock that the test moves.
struct Recorder {
  // Starting just below 2^31 makes every test cross the sign boundary as the clock advances.
  std::uint32_t now = 0x7FFFFFF0u;
  std::vector<SetHlFrame> frames;
  bool canSend = true;
  OutputFlagSender sender{[this] { return now; }, [this](const SetHlFrame& frame) {
                            frames.push_back(frame);
                            return canSend;
                          }};

  // Moves the clock past the wait and lets the next frame go.
  void NextFrame() {
    const std::size_t before = frames.size();
    // 101 ticks is the smallest step that ends a wait; RunUntil then needs exactly one new frame.
    now += 101;
    ASSERT_TRUE(RunUntil([&] { return frames.size() == before + 1; }));
  }
};

TEST(OutputFlagSenderTest, EachFrameWaitsForMoreThanHundredMillisecondsOfTicks) {
  Recorder r;
  // Request sends the first frame at once. Adding 100 ticks is not enough, so no second frame
  // appears even after 250 ms of events.
  r.sender.Request({1, 0, 0, 0, 0, 0, 0, 1});
  ASSERT_EQ(r.frames.size(), 1u);
  r.now += 100;
  RunFor(250);
  EXPECT_EQ(r.frames.size(), 1u);
  for (int i = 0; i < 7; ++i) r.NextFrame();
  ASSERT_EQ(r.frames.size(), 8u);
  // Frame i must equal BuildSetHlFrame(i + 1, flag i): byte 5 holds the 1-based position, and the
  // flag is 1 only at positions 1 and 8, as requested.
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(r.frames[i][5], i + 1);
    EXPECT_EQ(r.frames[i], BuildSetHlFrame(static_cast<std::uint8_t>(i + 1), i == 0 || i == 7 ? 1 : 0));
  }
  // The wait after the eighth frame still belongs to the request.
  EXPECT_TRUE(r.sender.Busy());
  r.now += 101;
  ASSERT_TRUE(RunUntil([&] { return !r.sender.Busy(); }));
  EXPECT_EQ(r.frames.size(), 8u);
}

// Requests 2 and 3 arrive during the first request and are not sent in between. Only the latest
// one waits, and it starts once the wait after frame 8 is over. Frames 9 to 16 therefore carry 3,
// and request 2 never goes out.
TEST(OutputFlagSenderTest, RequestDuringTheWaitsFollowsAndTheLatestWins) {
  Recorder r;
  r.sender.Request(Flags{1, 1, 1, 1, 1, 1, 1, 1});
  r.NextFrame();
  r.sender.Request(Flags{2, 2, 2, 2, 2, 2, 2, 2});
  r.sender.Request(Flags{3, 3, 3, 3, 3, 3, 3, 3});
  ASSERT_EQ(r.frames.size(), 2u);
  for (int i = 0; i < 6; ++i) r.NextFrame();
  r.NextFrame();  // the wait after frame 8 ends; the waiting request starts at once
  ASSERT_EQ(r.frames.size(), 9u);
  for (int i = 0; i < 7; ++i) r.NextFrame();
  r.now += 101;
  ASSERT_TRUE(RunUntil([&] { return !r.sender.Busy(); }));
  ASSERT_EQ(r.frames.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(r.frames[i][5], i % 8 + 1) << i;
    EXPECT_EQ(r.frames[i][6], i < 8 ? 1 : 3) << i;
  }
}

// The refused first frame leaves the sender idle, and it does not retry even 1000 ticks later. A
// new Request starts again from the first frame.
TEST(OutputFlagSenderTest, FrameThatCannotGoOutEndsTheRequest) {
  Recorder r;
  r.canSend = false;
  r.sender.Request(Flags{});
  EXPECT_EQ(r.frames.size(), 1u);
  EXPECT_FALSE(r.sender.Busy());
  r.now += 1000;
  RunFor(150);
  EXPECT_EQ(r.frames.size(), 1u);
  r.canSend = true;
  r.sender.Request(Flags{});
  EXPECT_EQ(r.frames.size(), 2u);
}

}  // namespace
}  // namespace wl::app
