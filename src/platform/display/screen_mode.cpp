// The two screen modes, 80x25 text and 640x480 with 16 colours; a switch clears the screen and
// resets the registers and the palette.
#include "platform/internal/vga_host.h"
#include "platform/vga.h"

namespace {

ScreenMode g_mode = ScreenMode::kText;

}  // namespace

void SetScreenMode(ScreenMode mode) {
  g_mode = mode;
  for (auto& plane : MutableVideoPlanes()) plane.fill(0);
  VgaResetRegisters();
  PaletteRestoreDefault();
  TextSetColours(7, 0);
  TextClear();
  NoteDisplayChange();
}

ScreenMode CurrentScreenMode() {
  return g_mode;
}
