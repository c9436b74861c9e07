// The learning screen as the learning benchmarks run it: the installation on drive D:, the
// graphics screen with an empty font (the drawing is done, the glyphs are blank), the command
// bar's switches on, and no pictures, melodies, correction window or question time.
#pragma once

#include <string>

#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

inline void PrepareQuietLearning() {
  InstallDir = "D:\\";
  SetScreenMode(ScreenMode::kGraphics);
  FontPointer = FontBufferBytes();
  for (int entry = 9; entry <= 14; ++entry)
    MenuSwitches[static_cast<size_t>(entry)] = "M" + std::to_string(entry - 8);
  Settings[kShowPictures] = "AUS";
  Settings[kPlayMelodies] = "AUS";
  Settings[kCorrectionTime] = "0";
  Settings[kQuestionTime] = "DAUER";
}
