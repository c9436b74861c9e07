// The keyboard buffer: 15 keys fit, further keys are dropped, extended keys read as 0 and the scan
// code, reading is a poll and flushing is not.
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "platform/internal/host_input.h"
#include "support/fake_backend.h"

namespace {
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { KeyboardFlush(); }
  FakeBackend backend;
};
}  // namespace

TEST_F(Keyboard, FifteenKeysFitAndTheSixteenthIsDropped) {
  for (int i = 0; i < 15; ++i) EXPECT_NE(HostKey(static_cast<uint8_t>('a' + i)), 0u) << i;
  EXPECT_EQ(HostKey('z'), 0u);
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(KeyboardPoll(), std::string(1, static_cast<char>('a' + i)));
  EXPECT_EQ(KeyboardPoll(), "");
  // The ring wraps: after reading, the buffer takes 15 keys again.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 15; ++i) ASSERT_NE(HostKey('x'), 0u);
    EXPECT_EQ(HostKey('y'), 0u);
    KeyboardFlush();
  }
}

TEST_F(Keyboard, ExtendedAndHighKeys) {
  HostKey(0, scan::kUp);
  HostKey(0x84);  // ä
  HostKey(13);
  HostKey(0, scan::kF10);
  EXPECT_EQ(KeyboardPoll(), std::string("\0\x48", 2));
  EXPECT_EQ(KeyboardPoll(), "\x84");
  EXPECT_EQ(KeyboardPoll(), "\r");
  EXPECT_EQ(KeyboardPoll(), std::string("\0\x44", 2));
}

TEST_F(Keyboard, ReadingPollsAndFlushingDoesNot) {
  uint32_t first = HostKey('a');
  uint32_t second = HostKey('b');
  EXPECT_NE(first, second);
  EXPECT_TRUE(HostKeyWaiting(first));
  EXPECT_TRUE(KeyboardHasKey());
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 0);
  EXPECT_EQ(KeyboardPoll(), "a");
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 1);
  EXPECT_FALSE(HostKeyWaiting(first));
  EXPECT_TRUE(HostKeyWaiting(second));
  KeyboardFlush();
  EXPECT_FALSE(HostKeyWaiting(second));
  EXPECT_FALSE(KeyboardHasKey());
  EXPECT_EQ(backend.Polls(PollKind::kKeyboard), 1);
}

TEST_F(Keyboard, AKeyDeliveredDuringThePollIsReadByIt) {
  backend.on_poll = [] { HostKey('q'); };
  EXPECT_EQ(KeyboardPoll(), "q");
}
