// The PC speaker and speech through SDL audio: the speaker's segments laid out on the device's
// sample clock and played as a square wave whose edges fade in and out over 1.5 ms so that notes
// do not click (or as a softly faded sine), mixed with the synthesizer's speech, which the speech
// service's worker hands over resampled to the device's rate.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "platform/host/sdl_parts.h"

namespace {

constexpr int kWantedRate = 48000;
constexpr int kBufferSamples = 512;
constexpr double kAmplitude = 6000;  // of 32767: loud enough, well clear of clipping
constexpr double kFadeMs = 1.5;
// The softer voice: a sine of the same peak (some 70 % of the square's level, without its
// overtones) that swells in and out over 6 ms.
constexpr double kSoftFadeMs = 6;
// The speech the synthesizer may run ahead of the device.
constexpr int kSpeechBufferSeconds = 2;
// Bursts closer than this to the end of what is queued continue it: the clock's start times are
// whole milliseconds.
constexpr double kContiguousMs = 1.0;
// Silence played after the last tone before the device is paused.
constexpr int64_t kPauseAfterMs = 500;
constexpr int64_t kDrainLimitMs = 300;
// How soon to look again while a text is being spoken but none of its samples wait.
constexpr int64_t kSpeechLookMs = 100;

struct Tone {
  int64_t start_sample = 0;
  int64_t end_sample = 0;
  double freq_hz = 0;
  ToneVoice voice = ToneVoice::kSpeaker;
};

// Speech at the device's rate, waiting to be played.
struct SpeechBuffer {
  std::vector<int16_t> samples;
  size_t head = 0, count = 0;
  bool text_open = false;   // the samples of a text are coming; its end has not
  uint64_t generation = 0;  // of the last cut-off: samples of older ones are dropped
  int64_t last_sample = 0;  // the device sample that played the last speech sample
};

// The speech worker's own: the resampler's state between deliveries (the last sample taken and how
// far past it the next output sample lies, in input samples) and the samples it is handing over.
struct Resampler {
  int16_t previous = 0;
  double phase = 0;
  std::vector<int16_t> out;
};
Resampler g_resampler;

enum class AudioStatus { kClosed, kOpen, kUnavailable };

struct Audio {
  // Read by the speech worker as well.
  std::atomic<AudioStatus> status = AudioStatus::kClosed;
  SDL_AudioDeviceID device = 0;
  int rate = kWantedRate;
  int fade_samples = 72;
  int soft_fade_samples = 288;
  // Shared with the callback and the speech worker (under the device lock): whether the device is
  // paused, tones not yet fully rendered, the speech, and how many samples the callback has
  // rendered since the device opened.
  bool paused = true;
  std::array<Tone, 4096> ring{};
  size_t head = 0, count = 0;
  SpeechBuffer speech;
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
  const bool soft = tone.voice == ToneVoice::kSoft;
  double level = soft ? kAmplitude * std::sin(2 * std::numbers::pi * cycles)
                 : cycles - std::floor(cycles) < 0.5 ? kAmplitude
                                                     : -kAmplitude;
  const int fade_samples = soft ? g_audio.soft_fade_samples : g_audio.fade_samples;
  int64_t from_edge = std::min(offset + 1, tone.end_sample - sample);
  if (from_edge < fade_samples) level *= static_cast<double>(from_edge) / fade_samples;
  return level;
}

double NextSpeechValue(int64_t sample) {
  SpeechBuffer& speech = g_audio.speech;
  if (speech.count == 0) return 0;
  double value = speech.samples[speech.head];
  speech.head = (speech.head + 1) % speech.samples.size();
  --speech.count;
  speech.last_sample = sample;
  return value;
}

void DropSpeech() {
  g_audio.speech.head = 0;
  g_audio.speech.count = 0;
  g_audio.speech.text_open = false;
}

// Under the device lock.
void Resume() {
  if (!g_audio.paused) return;
  SDL_PauseAudioDevice(g_audio.device, 0);
  g_audio.paused = false;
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
    double value = NextSpeechValue(sample);
    if (g_audio.count > 0 && g_audio.ring[g_audio.head].start_sample <= sample)
      value += ToneValue(g_audio.ring[g_audio.head], sample);
    out[i] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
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
      g_audio.soft_fade_samples = std::max(1, static_cast<int>(Samples(kSoftFadeMs)));
      g_audio.speech.samples.assign(static_cast<size_t>(g_audio.rate) * kSpeechBufferSeconds, 0);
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

// On the main thread: opens the device on first use; false when there is none.
bool Opened(int64_t now_ms) {
  if (g_audio.status == AudioStatus::kClosed)
    g_audio.status = OpenQuietly(now_ms) ? AudioStatus::kOpen : AudioStatus::kUnavailable;
  return g_audio.status == AudioStatus::kOpen;
}

}  // namespace

void SdlAudioQueue(int64_t now_ms, int64_t start_ms, double freq_hz, double duration_ms,
                   ToneVoice voice) {
  if (!Opened(now_ms)) return;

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
        Tone{start_sample, end_sample, freq_hz, voice};
    ++g_audio.count;
  }
  g_audio.queued_end_sample = std::max(g_audio.queued_end_sample, end_sample);
  g_audio.queued_end_ms = static_cast<double>(start_ms) + duration_ms;
  Resume();
  SDL_UnlockAudioDevice(g_audio.device);
}

void SdlAudioSpeech(int64_t now_ms, uint64_t generation, bool cuts_off, bool synthesized) {
  // An outside program may need the device for itself.
  if (synthesized ? !Opened(now_ms) : g_audio.status != AudioStatus::kOpen) return;
  SDL_LockAudioDevice(g_audio.device);
  if (cuts_off) {
    DropSpeech();
    g_audio.speech.generation = generation;
  }
  SDL_UnlockAudioDevice(g_audio.device);
}

// The worker holds the device lock only to look and to copy, never while it resamples: the
// program's thread and the callback take the same lock, and the worker may lose its CPU any time.
size_t SdlAudioSpeechSamples(const int16_t* samples, size_t count, int rate_hz,
                             uint64_t generation) {
  // Without a device the speech is silent: every sample is taken at once.
  if (g_audio.status != AudioStatus::kOpen) return count;
  SpeechBuffer& speech = g_audio.speech;
  SDL_LockAudioDevice(g_audio.device);
  const bool current = generation == speech.generation;
  const bool text_open = speech.text_open;
  const size_t room = speech.samples.size() - speech.count;
  if (current && count == 0) speech.text_open = false;
  SDL_UnlockAudioDevice(g_audio.device);
  // A text cut off is dropped whole: the worker is on its way to the next.
  if (!current) return count;
  if (count == 0) return 0;

  // Linear interpolation; an input sample gives at most this many output samples.
  Resampler& resampler = g_resampler;
  if (!text_open) resampler = Resampler{0, 0, std::move(resampler.out)};
  resampler.out.clear();
  const double step = static_cast<double>(rate_hz) / g_audio.rate;
  const size_t most_per_sample = static_cast<size_t>(std::ceil(1 / step)) + 1;
  size_t taken = 0;
  while (taken < count && room - resampler.out.size() >= most_per_sample) {
    const int16_t next = samples[taken++];
    for (; resampler.phase < 1; resampler.phase += step)
      resampler.out.push_back(static_cast<int16_t>(
          std::lround(resampler.previous + (next - resampler.previous) * resampler.phase)));
    resampler.phase -= 1;
    resampler.previous = next;
  }

  // Only the callback took samples meanwhile, or a cut-off dropped them all: the room has grown.
  SDL_LockAudioDevice(g_audio.device);
  if (generation == speech.generation) {
    const size_t capacity = speech.samples.size();
    for (int16_t sample : resampler.out) {
      speech.samples[(speech.head + speech.count) % capacity] = sample;
      ++speech.count;
    }
    speech.text_open = true;
    Resume();
  }
  SDL_UnlockAudioDevice(g_audio.device);
  return taken;
}

int64_t SdlAudioIdle() {
  if (g_audio.status != AudioStatus::kOpen) return -1;
  SDL_LockAudioDevice(g_audio.device);
  // Decided and done under the lock, so that speech handed over meanwhile finds the device
  // running or resumes it itself.
  const SpeechBuffer& speech = g_audio.speech;
  // Where everything handed over so far has played: the tones, and the speech buffered, which
  // plays on from now.
  const int64_t end_sample = std::max({g_audio.queued_end_sample, speech.last_sample,
                                       g_audio.rendered + static_cast<int64_t>(speech.count)});
  const int64_t pause_sample = end_sample + Samples(kPauseAfterMs);
  int64_t look_ms = -1;
  if (!g_audio.paused) {
    if (speech.count == 0 && !speech.text_open && g_audio.rendered >= pause_sample) {
      SDL_PauseAudioDevice(g_audio.device, 1);
      g_audio.paused = true;
    } else if (speech.count == 0 && speech.text_open) {
      look_ms = kSpeechLookMs;  // the synthesizer's next samples are late
    } else {
      look_ms = std::max<int64_t>(1, (pause_sample - g_audio.rendered) * 1000 / g_audio.rate);
    }
  }
  SDL_UnlockAudioDevice(g_audio.device);
  return look_ms;
}

void SdlAudioClose() {
  if (g_audio.status != AudioStatus::kOpen) return;
  // Background music stops with the program; a tone that has just been waited for still needs
  // the device's buffer to reach the speaker.
  double buffer_ms = kBufferSamples * 1000.0 / g_audio.rate + 1;
  SDL_LockAudioDevice(g_audio.device);
  DropSpeech();
  SDL_UnlockAudioDevice(g_audio.device);
  for (int64_t waited_ms = 0; waited_ms < kDrainLimitMs; waited_ms += 5) {
    SDL_LockAudioDevice(g_audio.device);
    bool rendered =
        g_audio.paused || g_audio.rendered >= g_audio.queued_end_sample + Samples(buffer_ms);
    SDL_UnlockAudioDevice(g_audio.device);
    if (rendered) break;
    SDL_Delay(5);
  }
  SDL_CloseAudioDevice(g_audio.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_audio.status = AudioStatus::kClosed;
}
