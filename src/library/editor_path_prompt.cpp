// EditorPathPrompt: the window that asks for the path of the external editor.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

void DrawPromptText(std::string_view text, int x, int y, int colour) {
  DrawText(text, x, y, 10, 0, colour);
}

}  // namespace

void EditorPathPrompt(int x, int y, int w, int h, std::string& path) {
  MouseHide();
  const ScreenImage covered = SaveRectangle(x, y, x + w, y + h);
  DrawFrame(x, y, w, h, 12, 1, 1);
  DrawFrame(x + 5, y + 5, w - 10, h - 10, 0, 1, 0);
  DrawFrame(x + 7, y + 7, w - 14, h - 14, 3, 1, 1);
  DrawPromptText("Laufwerk:\\Pfad\\Programmname.Extension", x + 14, y + 15, 15);
  DrawPromptText("des Editors bzw. der Textverarbeitung.  ", x + 14, y + 30, 15);
  DrawPromptText("z.B.: c:\\dos\\edit.com", x + 14, y + 45, 0);
  int button_x = x + 422;
  DrawButton("OK", button_x, y + 85, 10, 15, 4, 1, 1);
  DrawFrame(x + 14, y + 70, 351, 15, 7, 1, 0);
  EditLine field = NewEditLine(EditLineKind::kEditorProgramPath, x, y, path);
  // Cut to the field, so that a longer path leaves no pixels beside the window.
  int text_x = field.x, text_y = field.y;
  DrawFontText(EditLineShownText(field), text_x, text_y, 9, 0, 14);
  MouseShow();

  const HitArea ok_area{x + 422, x + 445, y + 84, y + 94};
  int mouse_x = 0, mouse_y = 0, click = 0;
  for (;;) {
    const std::string key = PollKey();
    MouseStatus(mouse_x, mouse_y, click);
    EditLineStep(field, key);
    if (key == "\r" || InHitArea(ok_area, mouse_x, mouse_y, click)) break;
  }
  // Trimmed as the settings file keeps it, so that the path found and started now is the one
  // read back at the next start.
  path = TrimBlanks(field.text);
  MouseHide();
  RestoreRectangle(covered);
  MouseShow();
}
