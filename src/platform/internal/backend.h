// The one interface between the platform services and the host: a back end delivers input,
// presents frames, keeps time, sleeps and takes sound. Only back ends include host headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/speaker.h"

// What the program is doing when it polls.
enum class PollKind {
  kMouse,      // MouseDriverStatus: the program reads the mouse
  kKeyboard,   // KeyboardPoll: the program reads a key
  kTimedWait,  // a check inside WaitSecondsOrKey or WaitMs
};

// Takes samples of the synthesizer's speech, mono 16-bit at rate_hz, and returns how many it took:
// fewer while its buffer is full (they are offered again shortly). No samples (count 0) end the
// text. Called from the speech service's worker thread without holding the program up, so that
// samples of a text may still come after the program cut it off: generation is the one the text
// was asked for in, and the sink drops samples and ends of a generation older than the last
// cut-off it was told of.
using SpeechSampleSink = size_t (*)(const int16_t* samples, size_t count, int rate_hz,
                                    uint64_t generation);

struct Backend {
  // Milliseconds since the back end opened. The headless clock moves only inside poll.
  int64_t (*now_ms)();
  // Local wall-clock time when the back end opened, as seconds since 1970-01-01T00:00:00 counted
  // in local time (the headless back end: LX_CLOCK). Date and time of day derive from it plus now.
  int64_t (*start_local_seconds)();
  // The program polls. The back end delivers the host's input through HostMouse and HostKey,
  // calls PlatformRequestEnd for a request to end, and presents a frame when DisplayGeneration or
  // the pointer moved. kind says which read this is.
  // The wake-up rule: deadline_ms (INT64_MAX for none) is the earliest of the end of a timed
  // wait and the next change of a clock value the program has read (the next second for the time
  // of day, the next tick for the timer count, 10 ms on for the millisecond clock). When the
  // program has nothing new to read, the poll sleeps until the host's next input, the next frame it
  // owes the window, the sound device's next need, or deadline_ms, whichever comes first, and wakes
  // for nothing else: a screen that waits for a key costs no wake-ups, and a loop that shows the
  // time of day is woken at each change of the second, not later. A headless back end may jump its
  // clock ahead to deadline_ms, never past it.
  void (*poll)(PollKind kind, int64_t deadline_ms);
  // Queues sound: freq_hz (0 = silence) from start_ms on the clock for duration_ms in the given
  // voice. Segments arrive in order of start time and never overlap; between them all is silent.
  void (*sound)(int64_t start_ms, double freq_hz, double duration_ms, ToneVoice voice);
  // The program asked at start_ms to speak a UTF-8 text, after what is being spoken or, with
  // cuts_off, instead of it: the speech buffered so far is dropped (an empty text is silence).
  // generation counts the cut-offs so far, this one included; it comes before any sample of the
  // text. synthesized: the built-in synthesizer speaks it into speech_samples (else an outside
  // program speaks it, or nothing).
  void (*speech)(int64_t start_ms, std::string_view utf8_text, uint64_t generation, bool cuts_off,
                 bool synthesized);
  // The audio path of the built-in synthesizer; null where the back end has none, and then the
  // synthesizer is not started.
  SpeechSampleSink speech_samples;
  // Called about every 10 ms while an external program runs: keep the window answering.
  void (*keep_alive)();
  // Called about every 10 ms inside long work that does not poll (a read through a huge line):
  // takes the host's events without sleeping, keeping input for the program's next read, and
  // presents a frame when one is owed. Null where there is nothing to take (the script back end).
  void (*pump)();
  // Closes the window and audio, flushes logs. Called once by PlatformExit.
  void (*shutdown)();
  // A host without processes runs the outside programs its own way: with `input` (the printer's
  // text) it prints it, else it edits the file named last in argv. Returns the exit status, or
  // -1 for a program that did not start. Null: a host process runs them.
  int (*run_program)(const std::vector<std::string>& argv, const std::string* input) = nullptr;
  // A UTF-8 text for the host's screen reader (the page's live region); null where there is none.
  void (*announce)(std::string_view utf8_text) = nullptr;
};

// The back end PlatformStart opened. Services call it; nothing else does.
extern Backend g_backend;

// Opens a back end into g_backend; false when it cannot be opened (no display for SDL).
bool OpenHeadlessBackend(const char* script_path);
bool OpenSdlBackend();
// The page of a web browser: false outside one (under node).
bool OpenWebBackend();

// Back ends call this when the host asks to end; the handler runs at the end of the poll.
// Only sets a flag, so a signal handler may call it.
void PlatformRequestEnd();

// The host took the window away for good (the X connection was lost): runs the end-request handler
// at once and ends with status 1 whatever the handler asks for.
[[noreturn]] void PlatformEndOnHostFailure();

// The run has failed (the fatal report is up): however it ends from now on, a request to end
// included, the process ends with status 1 at least.
void PlatformMarkFailed();

// Whether a request to end has come and waits to be served.
bool PlatformEndRequested();

// Long work that does not poll calls this at least every 64 KiB it reads: it serves a request to
// end at once and pumps the back end about every 10 ms, so that a signal or a closed window is
// answered within milliseconds on any input.
void PlatformServeDuringWork();

// Runs the end-request handler when a request to end has come, without polling the back end:
// loops that read long files call it, so that a signal does not wait for their end.
void PlatformServeEndRequest();

// Services poll through this: the back end's poll, with deadline_ms moved up to the next change
// of a clock value the program has read, then the end-request handler when a request to end has
// come.
void PlatformPoll(PollKind kind, int64_t deadline_ms);

// A read that hands the program a key or a change of the buttons calls this: the program has not
// acted on it yet, so the polls up to and with the next read of the same kind must not sleep
// (their deadline is now) even though the back end has nothing new, or a dialog that reads the
// mouse and the keyboard between taking input and acting on it at its next pass would act late.
// PlatformInputDiscarded (the keyboard flushed) takes it back.
void PlatformInputHandedOver();
void PlatformInputDiscarded();

// The next moment, on the back end's clock, at which a clock value the program has read changes
// (INT64_MAX for none); one call a poll. After it has come it stays until the program reads the
// clock again, or for 8 more polls, so that every poll of the program's loop returns in time for
// the program to see the change.
int64_t ClockNextChangeMs();
