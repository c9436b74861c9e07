// The mouse driver of INT 33h functions 0 to 3 (reset, show, hide, status) and the host side that
// moves the pointer and sets the buttons.
#include <algorithm>
#include <cstdint>

#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/vga.h"

namespace {
// The pointer is visible only while the counter is 0; a reset leaves it at -1 (hidden).
int g_pointer_counter = -1;
int g_pointer_x = kScreenWidth / 2;
int g_pointer_y = kScreenHeight / 2;
uint16_t g_buttons = 0;
// What the program's last status read found; a reset puts the pointer where the program will
// read it next.
struct MouseStatusRead {
  uint16_t buttons, x, y;
  bool operator==(const MouseStatusRead&) const = default;
};
MouseStatusRead g_last_read{0, kScreenWidth / 2, kScreenHeight / 2};
}  // namespace

uint16_t MouseDriverReset() {
  g_pointer_counter = -1;
  g_pointer_x = kScreenWidth / 2;
  g_pointer_y = kScreenHeight / 2;
  g_last_read = {g_buttons, kScreenWidth / 2, kScreenHeight / 2};
  return 0xFFFF;
}

void MouseDriverShow() {
  if (g_pointer_counter != 0) ++g_pointer_counter;
}

void MouseDriverHide() {
  --g_pointer_counter;
}

void MouseDriverStatus(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  PlatformPoll(PollKind::kMouse, INT64_MAX);
  buttons = g_buttons;
  x = static_cast<uint16_t>(g_pointer_x);
  y = static_cast<uint16_t>(g_pointer_y);
  // A screen acts on a click at its next pass (the file dialog turns its page there), which
  // begins with another read: the poll after a read that found the buttons changed does not
  // sleep, so that the pass comes without waiting for more input.
  if (buttons != g_last_read.buttons) PlatformInputHandedOver();
  g_last_read = {buttons, x, y};
}

bool MousePointerVisible() {
  return g_pointer_counter == 0;
}

void HostMouse(int x, int y, uint16_t buttons) {
  g_pointer_x = std::clamp(x, 0, kScreenWidth - 1);
  g_pointer_y = std::clamp(y, 0, kScreenHeight - 1);
  g_buttons = buttons & 3;
}

int HostMouseX() {
  return g_pointer_x;
}
int HostMouseY() {
  return g_pointer_y;
}
uint16_t HostMouseButtons() {
  return g_buttons;
}

bool HostInputPending(PollKind kind) {
  if (kind == PollKind::kKeyboard) return KeyboardHasKey();
  if (kind != PollKind::kMouse) return false;
  const MouseStatusRead status{g_buttons, static_cast<uint16_t>(g_pointer_x),
                               static_cast<uint16_t>(g_pointer_y)};
  return !(status == g_last_read);
}
