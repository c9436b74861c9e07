// The PC speaker through SDL audio: the speaker's segments laid out on the device's sample clock
// and played as a square wave whose edges fade in and out over 1.5 ms so that notes do not click.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/host/sdl_parts.h"

namespace {

constexpr int kWantedRate = 48000;
constexpr int kBufferSamples = 512;
constexpr double kAmplitude = 6000;  // of 32767: loud enough, well clear of clipping
constexpr double kFadeMs = 1.5;
// Bursts closer than this to the end of what is queued continue it: the clock's start times are
// whole milliseconds.
constexpr double kContiguousMs = 1.0;
// Silence played after the last tone before the device is paused.
constexpr int64_t kPauseAfterMs = 500;
constexpr int64_t kDrainLimitMs = 300;

struct Tone {
  int64_t start_sample = 0;
  int64_t end_sample = 0;
  double freq_hz = 0;
};

enum class AudioStatus { kClosed, kOpen, kUnavailable };

struct Audio {
  AudioStatus status = AudioStatus::kClosed;
  SDL_AudioDeviceID device = 0;
  int rate = kWantedRate;
  int fade_samples = 72;
  bool paused = true;
  // Shared with the callback (under the device lock): tones not yet fully rendered, and how many
  // samples the callback has rendered since the device opened.
  std::array<Tone, 4096> ring{};
  size_t head = 0, count = 0;
  int64_t rendered = 0;
  // The main thread's end of the timeline: the last segment's end on the clock and in samples.
  double queued_end_ms = 0;
  int64_t queued_end_sample = 0;
};
Audio g_audio;

int64_t Samples(double ms) {
  return std::llround(ms * g_audio.rate / 1000.0);
}

double ToneValue(const Tone& tone, int64_t sample) {
  int64_t offset = sample - tone.start_sample;
  double cycles = static_cast<double>(offset) * tone.freq_hz / g_audio.rate;
  double level = cycles - std::floor(cycles) < 0.5 ? kAmplitude : -kAmplitude;
  int64_t from_edge = std::min(offset + 1, tone.end_sample - sample);
  if (from_edge < g_audio.fade_samples)
    level *= static_cast<double>(from_edge) / g_audio.fade_samples;
  return level;
}

void SDLCALL FillBuffer(void* /*user*/, Uint8* stream, int length_bytes) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  int frames = length_bytes / static_cast<int>(sizeof(int16_t));
  for (int i = 0; i < frames; ++i) {
    int64_t sample = g_audio.rendered + i;
    while (g_audio.count > 0 && g_audio.ring[g_audio.head].end_sample <= sample) {
      g_audio.head = (g_audio.head + 1) % g_audio.ring.size();
      --g_audio.count;
    }
    double value = 0;
    if (g_audio.count > 0 && g_audio.ring[g_audio.head].start_sample <= sample)
      value = ToneValue(g_audio.ring[g_audio.head], sample);
    out[i] = static_cast<int16_t>(value);
  }
  g_audio.rendered += frames;
}

// Opening fails quietly: some drivers print to standard error while probing for a device that is
// not there, so standard error is parked on /dev/null meanwhile.
bool OpenQuietly(int64_t now_ms) {
  int saved_stderr = dup(STDERR_FILENO);
  FILE* null_device = std::fopen("/dev/null", "w");
  if (saved_stderr >= 0 && null_device != nullptr) dup2(fileno(null_device), STDERR_FILENO);
  bool opened = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = FillBuffer;
    SDL_AudioSpec obtained{};
    g_audio.device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (g_audio.device != 0) {
      g_audio.rate = obtained.freq;
      g_audio.fade_samples = std::max(1, static_cast<int>(Samples(kFadeMs)));
      g_audio.queued_end_ms = static_cast<double>(now_ms);
      opened = true;
    } else {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (saved_stderr >= 0) {
    std::fflush(stderr);
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  if (null_device != nullptr) std::fclose(null_device);
  return opened;
}

}  // namespace

void SdlAudioQueue(int64_t now_ms, int64_t start_ms, double freq_hz, double duration_ms) {
  if (g_audio.status == AudioStatus::kClosed)
    g_audio.status = OpenQuietly(now_ms) ? AudioStatus::kOpen : AudioStatus::kUnavailable;
  if (g_audio.status != AudioStatus::kOpen) return;

  SDL_LockAudioDevice(g_audio.device);
  int64_t cursor = g_audio.rendered;
  int64_t start_sample;
  if (g_audio.queued_end_sample > cursor) {
    // Continues what is still playing: the gap between them is kept, a rounding overlap dropped.
    double gap_ms = static_cast<double>(start_ms) - g_audio.queued_end_ms;
    start_sample = g_audio.queued_end_sample + (gap_ms < kContiguousMs ? 0 : Samples(gap_ms));
  } else {
    // Nothing is playing: start as soon as the device can, or later if the start lies ahead.
    start_sample = cursor + Samples(static_cast<double>(std::max<int64_t>(0, start_ms - now_ms)));
  }
  int64_t end_sample = start_sample + Samples(duration_ms);
  if (freq_hz > 0 && end_sample > start_sample && g_audio.count < g_audio.ring.size()) {
    g_audio.ring[(g_audio.head + g_audio.count) % g_audio.ring.size()] =
        Tone{start_sample, end_sample, freq_hz};
    ++g_audio.count;
  }
  g_audio.queued_end_sample = std::max(g_audio.queued_end_sample, end_sample);
  g_audio.queued_end_ms = static_cast<double>(start_ms) + duration_ms;
  SDL_UnlockAudioDevice(g_audio.device);

  if (g_audio.paused) {
    SDL_PauseAudioDevice(g_audio.device, 0);
    g_audio.paused = false;
  }
}

bool SdlAudioIdle() {
  if (g_audio.status != AudioStatus::kOpen || g_audio.paused) return false;
  SDL_LockAudioDevice(g_audio.device);
  bool drained = g_audio.rendered >= g_audio.queued_end_sample + Samples(kPauseAfterMs);
  SDL_UnlockAudioDevice(g_audio.device);
  if (!drained) return true;
  SDL_PauseAudioDevice(g_audio.device, 1);
  g_audio.paused = true;
  return false;
}

void SdlAudioClose() {
  if (g_audio.status != AudioStatus::kOpen) return;
  // Background music stops with the program; a tone that has just been waited for still needs
  // the device's buffer to reach the speaker.
  double buffer_ms = kBufferSamples * 1000.0 / g_audio.rate + 1;
  for (int64_t waited_ms = 0; !g_audio.paused && waited_ms < kDrainLimitMs; waited_ms += 5) {
    SDL_LockAudioDevice(g_audio.device);
    bool rendered = g_audio.rendered >= g_audio.queued_end_sample + Samples(buffer_ms);
    SDL_UnlockAudioDevice(g_audio.device);
    if (rendered) break;
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(g_audio.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audio.status = AudioStatus::kClosed;
}
