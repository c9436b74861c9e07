// A small program for testing the headless back end: it runs the steps named in LX_PROBE_STEPS
// (separated by ';'), then reads the mouse and the keyboard for ever, and writes what it saw and
// when to the file LX_PROBE_LOG.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/internal/backend.h"
#include "platform/platform.h"

namespace {
// Splits the step list at each ';' and hands the pieces in order to RunStep, which calls one part
// of the platform layer for each and mostly logs the outcome. Once the list is used up, main
// alternates mouse and keyboard reads without end, so the process stops only from within a
// platform call or from outside. Log writes through the shared g_log, which main must open before
// the first step runs.
FILE* g_log = nullptr;

// Flushes after each line because the process never ends by returning from the read loop.
void Log(const std::string& text) {
  std::fprintf(g_log, "%lld %s\n", static_cast<long long>(ClockStampMs()), text.c_str());
  std::fflush(g_log);
}

// An extended key is a zero byte plus its scan code, so Up gives "0+72". The unsigned casts keep
// high codes positive: 0x84 gives 132.
std::string KeyText(const std::string& key) {
  if (key.empty()) return "none";
  if (key[0] == 0) return "0+" + std::to_string(static_cast<unsigned char>(key[1]));
  return std::to_string(static_cast<unsigned char>(key[0]));
}

void LogMouse() {
  uint16_t buttons = 0, x = 0, y = 0;
  MouseDriverStatus(buttons, x, y);
  Log("mouse " + std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y));
}

// Only logs, so the program carries on after a close request.
void OnEndRequest() {
  Log("end-request");
}

void RunStep(std::string_view step) {
  size_t blank = step.find(' ');
  std::string_view name = step.substr(0, blank);
  // A step without a blank gets an empty argument, which atoi turns into 0.
  std::string argument(blank == std::string_view::npos ? "" : step.substr(blank + 1));
  int number = std::atoi(argument.c_str());
  if (name == "mouse") {
    LogMouse();
  } else if (name == "key") {
    Log("key " + KeyText(KeyboardPoll()));
  } else if (name == "flush") {
    KeyboardFlush();
    Log("flush");
  } else if (name == "wait") {
    WaitSecondsOrKey(number);
    // KeyboardHasKey leaves the key in the buffer for a later step to read.
    Log(std::string("waited, key waiting ") + (KeyboardHasKey() ? "yes" : "no"));
  } else if (name == "ms") {
    WaitMs(number);
    Log("waited ms");
  } else if (name == "tone") {
    // For "440 18" the first atoi stops at the blank and gives 440; the second starts behind it
    // and gives 18.
    SpeakerTone(number, std::atoi(argument.substr(argument.find(' ') + 1).c_str()));
    Log("toned");
  } else if (name == "play") {
    SpeakerPlay(argument);
    Log("played");
  } else if (name == "bell") {
    SpeakerBell();
    Log("belled");
  } else if (name == "clock") {
    Log(ClockDate() + " " + ClockTime());
  } else if (name == "handler") {
    PlatformSetEndRequestHandler(OnEndRequest);
  } else if (name == "show") {
    MouseDriverShow();
  } else if (name == "graphics") {
    // A red block on black, and colour 4 shown as pure red.
    SetScreenMode(ScreenMode::kGraphics);
    FillRectangle(100, 100, 199, 149, 4);
    // Must follow the mode switch, which resets the palette. Red is the lowest byte, so 63 is full
    // red.
    PaletteSet(4, 63);
  } else if (name == "textmode") {
    SetScreenMode(ScreenMode::kText);
    TextSetColours(14, 1);
    TextPrint("Grüße  "_cp);
    TextSetColours(7, 0);
    TextPrint("  zweite Zeile"_cp);
  } else if (name == "mouseonly") {
    for (;;) LogMouse();
  } else if (name == "keysonly") {
    for (;;) {
      std::string key = KeyboardPoll();
      if (!key.empty()) Log("key " + KeyText(key));
    }
  } else if (name == "exit") {
    PlatformExit(number);
  }
}
}  // namespace

int main() {
  PlatformStart();
  const char* log_path = std::getenv("LX_PROBE_LOG");
  g_log = std::fopen(log_path != nullptr ? log_path : "/dev/null", "w");
  if (g_log == nullptr) return 120;
  std::string_view steps =
      std::getenv("LX_PROBE_STEPS") != nullptr ? std::getenv("LX_PROBE_STEPS") : "";
  while (!steps.empty()) {
    size_t end = steps.find(';');
    RunStep(steps.substr(0, end));
    // Drops the ';' too; the last step has none and empties the list.
    steps.remove_prefix(end == std::string_view::npos ? steps.size() : end + 1);
  }
  // Reads the mouse and a key in turn, logging every change of the mouse and every key.
  uint16_t last_buttons = 0, last_x = 0xFFFF, last_y = 0xFFFF;
  // Each pass polls twice, mouse first, which the timestamps expected by the script tests rely on.
  for (;;) {
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverStatus(buttons, x, y);
    if (buttons != last_buttons || x != last_x || y != last_y)
      Log("mouse " + std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y));
    last_buttons = buttons;
    last_x = x;
    last_y = y;
    std::string key = KeyboardPoll();
    if (!key.empty()) Log("key " + KeyText(key));
  }
}
