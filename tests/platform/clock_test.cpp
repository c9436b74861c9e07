// The clock: date and time from the back end's start time plus its clock, the timed
// waits and their polls, and the random generator.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/input.h"
#include "platform/internal/host_input.h"
#include "support/fake_backend.h"

namespace {
// 2026-12-22T23:59:58 as local seconds since 1970.
constexpr int64_t kDecember22Late = 1797984000 - 2;
}  // namespace

TEST(Clock, DateAndTimeRollOverAtMidnight) {
  FakeBackend backend;
  backend.start_local_seconds = kDecember22Late;
  backend.now_ms = 1999;
  EXPECT_EQ(ClockDate(), "22.12.2026");
  EXPECT_EQ(ClockTime(), "23:59:59");
  EXPECT_EQ(ClockSecondsSinceMidnight(), 86399);
  backend.now_ms = 2000;
  EXPECT_EQ(ClockDate(), "23.12.2026");
  EXPECT_EQ(ClockTime(), "00:00:00");
  backend.start_local_seconds = 951782400;  // 2000-02-29
  EXPECT_EQ(ClockDate(), "29.02.2000");
  EXPECT_EQ(ClockStampMs(), 2000);
}

TEST(Clock, WaitSecondsEndsAtItsTimeOrAtAKeyThatStays) {
  FakeBackend backend;
  KeyboardFlush();
  WaitSecondsOrKey(3);
  EXPECT_EQ(backend.now_ms, 3000);
  EXPECT_EQ(backend.deadlines.front(), 3000);
  int polls = 0;
  backend.on_poll = [&] {
    if (++polls == 5) HostKey('k');
  };
  backend.deadlines.clear();
  WaitSecondsOrKey(0);  // a key only: no deadline
  EXPECT_EQ(polls, 5);
  EXPECT_EQ(backend.deadlines.back(), INT64_MAX);
  EXPECT_TRUE(KeyboardHasKey());
  // A key already waiting ends the next wait after one poll, and stays.
  WaitSecondsOrKey(10);
  EXPECT_EQ(polls, 6);
  EXPECT_EQ(KeyboardPoll(), "k");
  EXPECT_EQ(backend.Polls(PollKind::kTimedWait), 7);
}

TEST(Clock, PollsWakeWhenAValueTheProgramReadChanges) {
  FakeBackend backend;
  backend.start_local_seconds = kDecember22Late;
  backend.now_ms = 1200;  // 23:59:59.200 local
  auto next_deadline = [&] {
    uint16_t buttons = 0, x = 0, y = 0;
    backend.deadlines.clear();
    MouseDriverStatus(buttons, x, y);
    return backend.deadlines.back();
  };
  next_deadline();  // a first read of the pointer hands its status over: that poll returns at once
  EXPECT_EQ(next_deadline(), INT64_MAX);  // nothing read: sleep until input
  ClockSecondsSinceMidnight();
  EXPECT_EQ(next_deadline(), 2000);  // the next second; the poll jumps there
  EXPECT_EQ(next_deadline(), 2000);  // every poll until the program reads the clock again
  ClockTime();
  EXPECT_EQ(next_deadline(), 3000);
  backend.now_ms = 3060;  // the change came and nobody looked: forgotten after a few polls
  for (int poll = 1; poll <= 8; ++poll) EXPECT_EQ(next_deadline(), 3000) << poll;
  EXPECT_EQ(next_deadline(), INT64_MAX);
  ClockStampMs();  // a time stamp wakes nothing
  EXPECT_EQ(next_deadline(), INT64_MAX);
  WaitMs(500);  // nor do the wait's own clock reads
  EXPECT_EQ(backend.deadlines.back(), 3570);
}

TEST(Clock, WaitMsIsNotCutShortByKeys) {
  FakeBackend backend;
  backend.now_ms = 100;
  backend.on_poll = [] { HostKey('k'); };
  WaitMs(250);
  EXPECT_EQ(ClockStampMs(), 350);
  WaitMs(0);
  EXPECT_EQ(backend.Polls(PollKind::kTimedWait), 1);
  KeyboardFlush();
}

TEST(Random, DeterministicAndInTheUnitInterval) {
  RandomSeed(36000);
  double first = RandomNext();
  double sum = 0;
  int buckets[10] = {};
  for (int i = 0; i < 100000; ++i) {
    double value = RandomNext();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    sum += value;
    ++buckets[static_cast<int>(value * 10)];
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
  for (int count : buckets) EXPECT_NEAR(count, 10000, 500);
  RandomSeed(36000);
  EXPECT_EQ(RandomNext(), first);
  RandomSeed(36001);
  EXPECT_NE(RandomNext(), first);
}
