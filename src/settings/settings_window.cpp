// The parts that the setup screen and the speech page share: opening and closing the window over
// the screen, its frame, and the choice boxes with their marks.
#include <string_view>

#include "platform/platform.h"
#include "settings/internal/settings_internal.h"
#include "ui/ui.h"

namespace {

constexpr int kBoxColour = 7;
constexpr int kMarkColour = 0;

}  // namespace

ScreenImage OpenSettingsWindow(int x, int y, int w, int h) {
  MouseHide();
  ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  MouseShow();
  return below;
}

void CloseSettingsWindow(const ScreenImage& below) {
  SaveSettings();
  MouseHide();
  RestoreRectangle(below);
  MouseShow();
}

void DrawSettingsFrame(int x, int y, int w, int h) {
  DrawWindowFrame(x, y, w, h, 12, 3);
}

void DrawChoiceBox(int x, int y, std::string_view caption) {
  DrawFrame(x, y, 10, 10, kBoxColour, 1, 0);
  int caption_x = x + 20, caption_y = y + 2;
  DrawText(caption, caption_x, caption_y, 8, 0, kMarkColour);
}

void DrawChoiceMark(int x, int y, bool marked) {
  int mark_x = x + 2, mark_y = y + 1;
  DrawText("x", mark_x, mark_y, 8, 0, marked ? kMarkColour : kBoxColour);
}
