// EditorPathPrompt: the window that asks for the path of the external editor.
#include <string>

#include "library/library.h"
#include "ui/ui.h"

namespace {

constexpr EntryDialog kEditorPathDialog{
    3,
    {{{"Laufwerk:\\Pfad\\Programmname.Extension", 15},
      {"des Editors bzw. der Textverarbeitung.  ", 15},
      {"z.B.: c:\\dos\\edit.com", 0}}},
    EditLineKind::kEditorProgramPath,
    351,
    false,
};

}  // namespace

void EditorPathPrompt(int x, int y, int w, int h, std::string& path) {
  RunEntryDialog(x, y, w, h, kEditorPathDialog, path);
  // Trimmed as the settings file keeps it, so that the path found and started now is the one
  // read back at the next start.
  path = TrimBlanks(path);
}
