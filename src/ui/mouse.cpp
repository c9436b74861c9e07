// The mouse driver calls through INT 33h with the shared register records, and the click latch
// that makes a press count once.
#include "ui/internal/ui_internal.h"

namespace {

constexpr uint8_t kMouseInterrupt = 0x33;

void CallMouseDriver(uint16_t function) {
  RegsIn.ax = function;
  CallInterrupt(kMouseInterrupt, RegsIn, RegsOut);
}

}  // namespace

int MouseReset() {
  CallMouseDriver(0);
  return RegsOut.ax;
}

void MouseShow() {
  CallMouseDriver(1);
}

void MouseHide() {
  CallMouseDriver(2);
}

// Both buttons at once never start a click; holding a button reports nothing new.
void MouseStatus(int& x, int& y, int& button) {
  CallMouseDriver(3);
  x = RegsOut.cx;
  y = RegsOut.dx;
  uint16_t buttons = RegsOut.bx;
  if ((buttons == 1 || buttons == 2) && ClickLatch == 0) {
    ClickLatch = 1;
    button = buttons;
  } else if (buttons == 0 && ClickLatch == 1) {
    ClickLatch = 0;
    button = 0;
  }
}
