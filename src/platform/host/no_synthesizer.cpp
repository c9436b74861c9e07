// The stand-in for the built-in synthesizer in a program linked without it: the browser's page,
// which speaks with the browser's own voice, and the programs that speak nothing.
#include "platform/internal/speech_voices.h"

bool SynthesizerSpeak(std::string_view /*utf8_text*/, SynthesizerSink /*sink*/) {
  return false;
}
