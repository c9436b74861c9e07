// NewLibraryNameDialog: the small window that asks for the name of a new library (the error
// library of a round, the mirrored library), up to eight letters and digits without extension.
#include "files/files.h"
#include "ui/ui.h"

namespace {

// The buttons belong to the dialog at (50, 220), the one place it is opened.
constexpr HitArea kOkArea{472, 495, 304, 314};
constexpr HitArea kCancelArea{372, 445, 304, 314};

void DrawLineAt(std::string_view text, int x, int y) {
  DrawText(text, x, y, 10, 0, 15);
}

void DrawDialog(int x, int y, int w, int h, std::string_view name) {
  DrawFrame(x, y, w, h, 12, 1, 1);
  DrawFrame(x + 5, y + 5, w - 10, h - 10, 0, 1, 0);
  DrawFrame(x + 7, y + 7, w - 14, h - 14, 7, 1, 1);
  DrawLineAt("Bitte einen neuen Bibliotheksnamen", x + 14, y + 15);
  DrawLineAt("ohne die Extension .BIB eingeben !", x + 14, y + 30);
  DrawLineAt("BIBLIOTHEK wird in den Quellpfad abgelegt.", x + 14, y + 45);
  int button_x = x + 322;
  DrawButton("ABBRUCH", button_x, y + 85, 10, 15, 4, 1, 1);
  button_x = x + 422;
  DrawButton("OK", button_x, y + 85, 10, 15, 4, 1, 1);
  DrawFrame(x + 14, y + 70, 76, 15, 7, 1, 0);
  int name_x = x + 15;
  int name_y = y + 71;
  DrawFontText(name, name_x, name_y, 9, 0, 14);
}

}  // namespace

void NewLibraryNameDialog(int x, int y, int w, int h, std::string& name, int& cancelled) {
  MouseHide();
  const ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  DrawDialog(x, y, w, h, name);
  MouseShow();

  EditLine field = NewEditLine(EditLineKind::kLibraryName, x, y, name);
  int mouse_x = 0, mouse_y = 0, button = 0;
  for (;;) {
    const std::string key = PollKey();
    MouseStatus(mouse_x, mouse_y, button);
    EditLineStep(field, key);
    if (InHitArea(kOkArea, mouse_x, mouse_y, button) || key == "\r") {
      cancelled = 0;
      break;
    }
    if (InHitArea(kCancelArea, mouse_x, mouse_y, button)) {
      cancelled = 1;
      break;
    }
  }

  name = field.text;
  MouseHide();
  RestoreRectangle(below);
  MouseShow();
}
