// Program end: the end lines of the run log, the goodbye on the text screen and exit status 0,
// also when the user asks from outside (window closed, a signal) for the program to end.
#include "control/control.h"
#include "control/internal/control_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr std::string_view kGoodbye = "Bis zum nächsten mal..."_cp;

// The run log block of this run gets its end lines once, whichever way the program ends.
void WriteEndLines() {
  if (EndLinesWritten) return;
  EndLinesWritten = true;
  const std::string date = ClockDate();
  const std::string time = ClockTime();
  AppendLogLine("Ende der Sitzung am: " + date);
  AppendLogLine("Ende der Sitzung um: " + time);
  AppendLogLine(kLogRule);
}

void SayGoodbye() {
  MouseHide();
  SetScreenMode(ScreenMode::kText);
  TextSetColours(7, 0);
  TextPrint(kGoodbye);
}

}  // namespace

[[noreturn]] void EndProgram() {
  WriteEndLines();
  SayGoodbye();
  TextPrint("\a", false);
  while (PollKey().empty()) {
  }
  PlatformExit(0);
}

[[noreturn]] void EndProgramOnRequest() {
  WriteEndLines();
  SayGoodbye();
  PlatformExit(0);
}
