// The platform's life around the back end: the back end in place before PlatformStart, the
// request to end from outside (window, signals, script) with its handler, the program's end, and
// the poll through which every service asks.
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_program.h"
#include "platform/internal/speech_voices.h"
#include "platform/platform.h"

namespace {

// The back end in place before PlatformStart: no input, no sound; its clock moves 1 ms per poll
// and jumps to the end of a timed wait, so that services called early never hang.
int64_t g_null_now_ms = 0;
int64_t NullNowMs() {
  return g_null_now_ms;
}
int64_t NullStartLocalSeconds() {
  return 0;
}
void NullPoll(PollKind /*kind*/, int64_t deadline_ms) {
  ++g_null_now_ms;
  if (deadline_ms != INT64_MAX && deadline_ms > g_null_now_ms) g_null_now_ms = deadline_ms;
}
void NullSound(int64_t /*start_ms*/, double /*freq_hz*/, double /*duration_ms*/,
               ToneVoice /*voice*/) {}
void NullSpeech(int64_t /*start_ms*/, std::string_view /*utf8_text*/, uint64_t /*generation*/,
                bool /*cuts_off*/, bool /*synthesized*/) {}
void NullKeepAlive() {}
void NullShutdown() {}

volatile sig_atomic_t g_end_requested = 0;
bool g_input_handed_over = false;  // the last read gave the program input it has not acted on
PollKind g_last_poll_kind = PollKind::kTimedWait;
PollKind g_handed_over_kind = PollKind::kTimedWait;  // the kind of poll before that read
int g_least_exit_status = 0;                         // 1 once the host has failed
void (*g_end_request_handler)() = nullptr;

}  // namespace

Backend g_backend = {NullNowMs, NullStartLocalSeconds, NullPoll, NullSound,   NullSpeech,
                     nullptr,   NullKeepAlive,         nullptr,  NullShutdown};

void PlatformExit(int status) {
  StopRunningHostProgram();
  SpeechStopBeforeBackendGoes();
  DosAbandonFiles();
  g_backend.shutdown();
  std::fflush(nullptr);
  std::exit(std::max(status, g_least_exit_status));
}

void PlatformMarkFailed() {
  g_least_exit_status = 1;
}

void PlatformEndOnHostFailure() {
  PlatformMarkFailed();
  g_end_requested = 1;
  PlatformServeEndRequest();
  PlatformExit(1);
}

void PlatformSetEndRequestHandler(void (*handler)()) {
  g_end_request_handler = handler;
}

void PlatformRequestEnd() {
  g_end_requested = 1;
}

void PlatformServeDuringWork() {
  PlatformServeEndRequest();
  if (g_backend.pump == nullptr) return;
  // The coarse clock costs a few nanoseconds: the check may come at every block read.
  constexpr int64_t kPumpEveryNs = 10'000'000;
  static int64_t last_pump_ns = 0;
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  const int64_t now_ns = int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
  if (now_ns - last_pump_ns < kPumpEveryNs) return;
  last_pump_ns = now_ns;
  g_backend.pump();
  PlatformServeEndRequest();
}

bool PlatformEndRequested() {
  return g_end_requested != 0;
}

void PlatformInputHandedOver() {
  g_input_handed_over = true;
  g_handed_over_kind = g_last_poll_kind;
}

void PlatformInputDiscarded() {
  g_input_handed_over = false;
}

void PlatformPoll(PollKind kind, int64_t deadline_ms) {
  deadline_ms = std::min(deadline_ms, ClockNextChangeMs());
  g_last_poll_kind = kind;
  if (g_input_handed_over) {
    // Awake up to the next read of the same kind: a pass of a screen's loop reads the mouse and
    // then the keyboard, and acts on the last pass's input after both. A timed wait is no such
    // pass: only its first poll stays awake.
    deadline_ms = std::min(deadline_ms, g_backend.now_ms());
    if (kind == g_handed_over_kind || kind == PollKind::kTimedWait) g_input_handed_over = false;
  }
  g_backend.poll(kind, deadline_ms);
  PlatformServeEndRequest();
}

void PlatformServeEndRequest() {
  if (g_end_requested == 0) return;
  g_end_requested = 0;
  // The user wants the program to end: it falls silent at once, whatever its handler asks next.
  SpeechStop();
  if (g_end_request_handler == nullptr) PlatformExit(0);
  g_end_request_handler();
}
