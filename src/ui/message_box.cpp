// ShowMessage: the message box of progress notes ("INFO: ") and errors ("ERROR: "), with its
// tone, its wait and the screen below put back when it closes.
#include <algorithm>

#include "ui/ui.h"

void ShowMessage(const MessageBox& box) {
  constexpr int kToneHz = 450;
  constexpr int kToneTicks = 2;
  constexpr int kGlyphSize = 8;
  const auto& [lines, tone, wait, x, y, w, h, keep, dx, fill_colour, text_colour] = box;
  MouseHide();
  ScreenImage below;
  if (!keep) {
    if (tone) SpeakerTone(kToneHz, kToneTicks);
    // A long text runs past the box; what it covers there is put back with the box, so closing
    // the message leaves nothing of it behind.
    int right = x + w + 2;
    int bottom = y + h + 2;
    for (int i = 0; i < 3; ++i) {
      if (lines[i].empty()) continue;
      int length = static_cast<int>(lines[i].size());
      right = std::max(right, x + 10 + (length - 1) * dx + kGlyphSize - 1);
      bottom = std::max(bottom, y + 10 + 15 * i + kGlyphSize - 1);
    }
    below = SaveRectangle(x, y, right, bottom);
  }
  DrawFrame(x + 1, y + 1, w + 1, h + 1, 0, 1, 1);
  DrawFrame(x, y, w, h, fill_colour, 1, 1);
  DrawFrame(x + 2, y + 2, w - 4, h - 4, 12, 0, 0);
  for (int i = 0; i < 3; ++i) {
    if (lines[i].empty()) continue;
    int text_x = x + 10;
    int text_y = y + 10 + 15 * i;
    DrawText(lines[i], text_x, text_y, dx, 0, text_colour);
  }
  if (wait == 1 || wait == 2) {
    WaitSeconds(wait);
  } else if (wait == 4) {
    WaitKeyOrClick();
  }
  if (!keep) RestoreRectangle(below);
  MouseShow();
}
