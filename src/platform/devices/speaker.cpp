// The speaker: one queue of sound in clock time shared by tones, the bell and the music player
// (which may play in the softer voice), so that every back end receives its segments in order
// and without overlap.
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "platform/clock.h"
#include "platform/internal/backend.h"

namespace {
MusicState g_music;
// When the sound queued so far has played, in clock milliseconds.
double g_queue_end_ms = 0;

void Enqueue(const ToneSegment& segment, ToneVoice voice = ToneVoice::kSpeaker) {
  double start_ms = std::max(g_queue_end_ms, static_cast<double>(g_backend.now_ms()));
  g_backend.sound(static_cast<int64_t>(std::llround(start_ms)), segment.freq_hz,
                  segment.duration_ms, voice);
  g_queue_end_ms = start_ms + segment.duration_ms + segment.silence_ms;
}

void WaitUntilPlayed() {
  WaitMs(static_cast<int64_t>(std::ceil(g_queue_end_ms)) - g_backend.now_ms());
}
}  // namespace

void SpeakerTone(int freq_hz, int ticks) {
  if (ticks <= 0) return;
  // The timer cannot divide down below 37 Hz; 0 is silence for the time given.
  double sound_hz = freq_hz <= 0 ? 0 : std::clamp(freq_hz, 37, 32767);
  Enqueue(ToneSegment{sound_hz, ticks * kTickMs, 0});
  if (!g_music.background) WaitUntilPlayed();
}

void SpeakerBell() {
  Enqueue(ToneSegment{800, 250, 0});
  WaitUntilPlayed();
}

void SpeakerPlay(std::string_view notes, ToneVoice voice) {
  for (const ToneSegment& segment : ParseMusic(notes, g_music)) Enqueue(segment, voice);
  if (!g_music.background) WaitUntilPlayed();
}

void SpeakerReset() {
  g_music = MusicState{};
  g_queue_end_ms = 0;
}
