// The browser's build has no built-in synthesizer: the page speaks with the browser's own voice
// through the back end, which offers the speech service no sample path.
#include "platform/internal/speech_voices.h"

bool SynthesizerSpeak(std::string_view /*utf8_text*/, SynthesizerSink /*sink*/) {
  return false;
}
