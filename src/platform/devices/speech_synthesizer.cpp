// The built-in speech synthesizer: libespeak-ng with its German voice, synthesizing into the
// speech service's sink chunk by chunk, so that a text is cut off within one chunk.
#include <espeak-ng/espeak_ng.h>

#include <string>

#include "platform/internal/speech_voices.h"

namespace {

enum class SynthesizerStatus { kUntried, kReady, kMissing };
SynthesizerStatus g_status = SynthesizerStatus::kUntried;
SynthesizerSink g_sink = nullptr;
int g_rate_hz = 0;

int TakeChunk(short* samples, int count, espeak_EVENT* /*events*/) {
  // The last call of a text comes without samples.
  if (samples == nullptr || count <= 0) return 0;
  return g_sink(samples, static_cast<size_t>(count), g_rate_hz) ? 0 : 1;
}

// The library finds its data where the package puts it (or in ESPEAK_DATA_PATH); a missing data
// folder or German voice leaves it missing for the rest of the run.
bool Ready() {
  if (g_status == SynthesizerStatus::kUntried) {
    g_status = SynthesizerStatus::kMissing;
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    bool ready = espeak_ng_Initialize(&context) == ENS_OK &&
                 espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr) == ENS_OK &&
                 espeak_ng_SetVoiceByName("de") == ENS_OK;
    if (context != nullptr) espeak_ng_ClearErrorContext(&context);
    g_rate_hz = espeak_ng_GetSampleRate();
    if (ready && g_rate_hz > 0) {
      espeak_SetSynthCallback(TakeChunk);
      g_status = SynthesizerStatus::kReady;
    }
  }
  return g_status == SynthesizerStatus::kReady;
}

}  // namespace

bool SynthesizerSpeak(std::string_view utf8_text, SynthesizerSink sink) {
  if (!Ready()) return false;
  g_sink = sink;
  const std::string text(utf8_text);  // the library reads up to the terminating zero
  espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                       nullptr, nullptr);
  return true;
}
