// The one interface between the platform services and the host: a back end delivers input,
// presents frames, keeps time, sleeps and takes sound. Only back ends include host headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the program is doing when it polls.
enum class PollKind {
  kMouse,      // MouseDriverStatus: the program reads the mouse
  kKeyboard,   // KeyboardPoll: the program reads a key
  kTimedWait,  // a check inside WaitSecondsOrKey or WaitMs
};

struct Backend {
  // Milliseconds since the back end opened. The headless clock moves only inside poll.
  int64_t (*now_ms)();
  // Local wall-clock time when the back end opened, as seconds since 1970-01-01T00:00:00 counted
  // in local time (the headless back end: LX_CLOCK). Date and time of day derive from it plus now.
  int64_t (*start_local_seconds)();
  // The program polls. The back end delivers the host's input through HostMouse and HostKey,
  // calls PlatformRequestEnd for a request to end, and presents a frame when DisplayGeneration or
  // the pointer moved. kind says which read this is. deadline_ms is when a timed wait ends on its
  // own (INT64_MAX for none): the back end may sleep or jump ahead to it, never past it. With
  // nothing to do a poll may sleep until the next event, frame or deadline (at most about 10 ms).
  void (*poll)(PollKind kind, int64_t deadline_ms);
  // Queues sound: freq_hz (0 = silence) from start_ms on the clock for duration_ms. Segments
  // arrive in order of start time and never overlap; between them the speaker is silent.
  void (*sound)(int64_t start_ms, double freq_hz, double duration_ms);
  // Called about every 10 ms while an external program runs: keep the window answering.
  void (*keep_alive)();
  // Closes the window and audio, flushes logs. Called once by PlatformExit.
  void (*shutdown)();
};

// The back end PlatformStart opened. Services call it; nothing else does.
extern Backend g_backend;

// Opens a back end into g_backend; false when it cannot be opened (no display for SDL).
bool OpenHeadlessBackend(const char* script_path);
bool OpenSdlBackend();

// Back ends call this when the host asks to end; the handler runs at the end of the poll.
// Only sets a flag, so a signal handler may call it.
void PlatformRequestEnd();

// The host took the window away for good (the X connection was lost): runs the end-request handler
// at once and ends with status 1 whatever the handler asks for.
[[noreturn]] void PlatformEndOnHostFailure();

// Runs the end-request handler when a request to end has come, without polling the back end:
// loops that read long files call it, so that a signal does not wait for their end.
void PlatformServeEndRequest();

// Services poll through this: the back end's poll, then the end-request handler when a request
// to end has come.
void PlatformPoll(PollKind kind, int64_t deadline_ms);
