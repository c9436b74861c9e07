// The start of an in-process screen test: the toolkit's values as at program start, the graphics
// screen, and the console's 8x16 font loaded as the program's font.
#pragma once

#include <cstring>

#include "platform/platform.h"
#include "ui/internal/ui_internal.h"

inline void StartScreenTest() {
  ResetUiValues();
  SetScreenMode(ScreenMode::kGraphics);
  std::memcpy(FontBuffer.data(), ConsoleFont8x16(), 4096);
  FontPointer = FontBufferBytes();
}
