// ConfirmQuit: "LERNEN wirklich beenden ?" with JA and NEIN, answered with the mouse only.
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

// The buttons where the window stands at its usual place (100, 100).
constexpr HitArea kYesArea{150, 212, 134, 143};
constexpr HitArea kNoArea{261, 322, 134, 143};

void DrawAnswerButton(std::string_view caption, int x, int y) {
  DrawButton(caption, x, y, 10, 15, 7, 1, 1);
}

}  // namespace

// Pass x = 100 and y = 100: the drawing follows x and y, but the hit areas are fixed. JA is then
// drawn from x + 50 = 150, where kYesArea begins.
bool ConfirmQuit(int x, int y, int w, int h, int panel_colour) {
  FlushKeyboard();
  int answer = 0;  // 1 JA, -1 NEIN
  MouseHide();
  // Taken before the frame is drawn and with the mouse pointer hidden, so that the restore at the
  // end brings back neither window nor pointer.
  const ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  DrawWindowFrame(x, y, w, h, 12, panel_colour);
  int text_x = x + 15;
  int text_y = y + 10;
  DrawText14("LERNEN wirklich beenden ?", text_x, text_y, 11, 0, 14);
  DrawFrame(x + 45, y + 30, 72, 18, 7, 1, 0);
  DrawAnswerButton(" JA   ", x + 50, y + 36);
  DrawFrame(x + 155, y + 30, 72, 18, 7, 1, 0);
  DrawAnswerButton(" NEIN ", x + 160, y + 36);
  MouseShow();

  int mouse_x = 0, mouse_y = 0, button = 0;
  // Blocks until a click lands on one of the two buttons; there is no timeout and no default
  // answer.
  while (answer == 0) {
    MouseStatus(mouse_x, mouse_y, button);
    if (InHitArea(kYesArea, mouse_x, mouse_y, button)) {
      MouseHide();
      DrawAnswerButton(" JA   ", x + 50, y + 36);
      MouseShow();
      answer = 1;
    } else if (InHitArea(kNoArea, mouse_x, mouse_y, button)) {
      MouseHide();
      DrawAnswerButton(" NEIN ", x + 160, y + 36);
      MouseShow();
      answer = -1;
    }
    button = 0;
    // Keys typed while the window waits are dropped, so they do not pile up for whoever polls the
    // keyboard next.
    if (answer == 0) FlushKeyboard();
  }

  MouseHide();
  RestoreRectangle(below);
  MouseShow();
  return answer == 1;
}
