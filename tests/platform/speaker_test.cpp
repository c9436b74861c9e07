// The speaker: tones, the bell and the music player share one queue in clock time; foreground
// sound makes the caller wait, background sound returns at once.
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/fake_backend.h"

namespace {
class Speaker : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.now_ms = 1000;
    SpeakerReset();
  }
  void TearDown() override { SpeakerReset(); }
  FakeBackend backend;
};
}  // namespace

TEST_F(Speaker, ForegroundToneWaitsForItsTicks) {
  SpeakerTone(400, 2);
  ASSERT_EQ(backend.sounds.size(), 1u);
  EXPECT_EQ(backend.sounds[0].start_ms, 1000);
  EXPECT_EQ(backend.sounds[0].freq_hz, 400);
  EXPECT_NEAR(backend.sounds[0].duration_ms, 109.85, 0.01);
  EXPECT_EQ(ClockStampMs(), 1110);
  SpeakerTone(10, 1);  // below what the timer can divide down to
  EXPECT_EQ(backend.sounds[1].freq_hz, 37);
  SpeakerTone(400, 0);
  EXPECT_EQ(backend.sounds.size(), 2u);
}

TEST_F(Speaker, BellIsAToneOf800HzFor250Ms) {
  SpeakerBell();
  ASSERT_EQ(backend.sounds.size(), 1u);
  EXPECT_EQ(backend.sounds[0].freq_hz, 800);
  EXPECT_EQ(backend.sounds[0].duration_ms, 250);
  EXPECT_EQ(ClockStampMs(), 1250);
}

TEST_F(Speaker, BackgroundMusicQueuesAndLaterSoundFollowsIt) {
  SpeakerPlay("MBt80o1l24cdefgab");
  EXPECT_EQ(ClockStampMs(), 1000);  // returned at once
  ASSERT_EQ(backend.sounds.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(backend.sounds[static_cast<size_t>(i)].start_ms, 1000 + 125 * i);
    EXPECT_EQ(backend.sounds[static_cast<size_t>(i)].duration_ms, 109.375);
  }
  // Still in background mode: the tone is queued behind the melody and returns at once.
  backend.now_ms = 1100;
  SpeakerTone(450, 2);
  EXPECT_EQ(backend.sounds[7].start_ms, 1875);
  EXPECT_EQ(ClockStampMs(), 1100);
  // A foreground string plays after what is queued and waits until it has played.
  SpeakerPlay("MF T120 P8");
  EXPECT_EQ(backend.sounds[8].start_ms, 1985);
  EXPECT_EQ(backend.sounds[8].freq_hz, 0);
  EXPECT_EQ(ClockStampMs(), 1985 + 250);
}

TEST_F(Speaker, ForegroundNotesWaitIncludingTheirSilence) {
  SpeakerPlay("L4 C");  // 437.5 ms of tone, 62.5 of silence
  ASSERT_EQ(backend.sounds.size(), 1u);
  EXPECT_EQ(backend.sounds[0].duration_ms, 437.5);
  EXPECT_EQ(ClockStampMs(), 1500);
  SpeakerPlay("C");
  EXPECT_EQ(backend.sounds[1].start_ms, 1500);
}
