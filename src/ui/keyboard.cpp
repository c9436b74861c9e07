// The keyboard services: discarding waiting keys through INT 21h function 0Ch, and taking the
// next waiting key without waiting.
#include "ui/internal/ui_internal.h"

void FlushKeyboard() {
  RegsIn.ax = 0x0C00;
  CallInterrupt(0x21, RegsIn, RegsOut);
}

std::string PollKey() {
  return KeyboardPoll();
}
