// The two voices behind the speech service, each used from the service's worker thread only (the
// built-in synthesizer and the outside program), and the stop before a back end goes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Takes the samples of the text being synthesized, mono 16-bit at rate_hz, as they come; false
// cuts the text off.
using SynthesizerSink = bool (*)(const int16_t* samples, size_t count, int rate_hz);

// Speaks text with the built-in synthesizer's German voice into sink and returns when it has been
// spoken or cut off. False when there is no synthesizer or no voice: the first call finds out,
// later ones return at once.
bool SynthesizerSpeak(std::string_view utf8_text, SynthesizerSink sink);

// An outside program speaking: its process, the leader of a process group of its own, and the
// pipe to its standard input.
struct SpeechProgram {
  pid_t pid = -1;
  int input_fd = -1;
};
// Starts argv (searched on PATH) with a pipe as its standard input and its standard output
// discarded; pid -1 when it could not be started.
SpeechProgram SpeechProgramStart(const std::vector<std::string>& argv);
// Writes text to the program and closes its input; stops early when the program stops reading.
void SpeechProgramFeed(SpeechProgram& program, std::string_view text);
// Returns once the program has ended, leaving it unreaped: until SpeechProgramReap its process id
// names nothing else, so that killing its group cannot hit a stranger.
void SpeechProgramAwaitEnd(const SpeechProgram& program);
void SpeechProgramReap(const SpeechProgram& program);

// SpeechStop, and returns once no sample is on its way to the back end: the worker hands samples
// over without holding the program up, so that one may still arrive after a plain SpeechStop.
void SpeechStopBeforeBackendGoes();
