// The waits of the screens: a number of seconds that a key cuts short, and the wait for a fresh
// key or click.
#include "ui/ui.h"

void WaitSeconds(int32_t seconds) {
  WaitSecondsOrKey(seconds);
}

// A key typed before the wait does not end it, and the key that ends it is not left behind.
void WaitKeyOrClick() {
  FlushKeyboard();
  int x = 0;
  int y = 0;
  int button = 0;
  while (true) {
    MouseStatus(x, y, button);
    std::string key = PollKey();
    if (button == 1 || button == 2 || !key.empty()) break;
  }
  FlushKeyboard();
}
