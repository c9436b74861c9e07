// RunEntryDialog: the window around an entry field that the name of a new library and the path of
// the editor are asked in, with its loop of keys and clicks.
#include <string>

#include "platform/platform.h"
#include "ui/internal/ui_internal.h"

namespace {

// The buttons sit at these offsets from the window's origin; their click areas are a pixel higher.
constexpr int kButtonY = 85;
constexpr int kCancelX = 322;
constexpr int kOkX = 422;

void DrawEntryDialog(int x, int y, int w, int h, const EntryDialog& dialog, const EditLine& field) {
  DrawWindowFrame(x, y, w, h, 12, dialog.inside_colour);
  int line_y = y + 15;
  for (const EntryDialogLine& line : dialog.lines) {
    int line_x = x + 14, text_y = line_y;
    DrawText(line.text, line_x, text_y, 10, 0, line.colour);
    line_y += 15;
  }
  int button_x = x + kCancelX;
  if (dialog.can_cancel) DrawButton("ABBRUCH", button_x, y + kButtonY, 10, 15, 4, 1, 1);
  button_x = x + kOkX;
  DrawButton("OK", button_x, y + kButtonY, 10, 15, 4, 1, 1);
  DrawFrame(x + 14, y + 70, dialog.field_frame_width, 15, 7, 1, 0);
  // Cut to the field, so that a longer text leaves no pixels beside the window.
  int text_x = field.x, text_y = field.y;
  DrawFontText(EditLineShownText(field), text_x, text_y, 9, 0, 14);
}

}  // namespace

bool RunEntryDialog(int x, int y, int w, int h, const EntryDialog& dialog, std::string& text) {
  EditLine field = NewEditLine(dialog.field, x, y, text);
  MouseHide();
  const ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  DrawEntryDialog(x, y, w, h, dialog, field);
  MouseShow();

  const HitArea ok_area{x + kOkX, x + kOkX + 23, y + kButtonY - 1, y + kButtonY + 9};
  const HitArea cancel_area{x + kCancelX, x + kCancelX + 73, y + kButtonY - 1, y + kButtonY + 9};
  bool confirmed = true;
  int mouse_x = 0, mouse_y = 0, button = 0;
  for (;;) {
    const std::string key = PollKey();
    MouseStatus(mouse_x, mouse_y, button);
    EditLineStep(field, key);
    if (key == "\r" || InHitArea(ok_area, mouse_x, mouse_y, button)) break;
    if (dialog.can_cancel && InHitArea(cancel_area, mouse_x, mouse_y, button)) {
      confirmed = false;
      break;
    }
  }

  text = field.text;
  MouseHide();
  RestoreRectangle(below);
  MouseShow();
  return confirmed;
}
