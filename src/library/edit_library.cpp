// EditLibrary: the external editor on the library file, run from the text screen, which says
// meanwhile what is open and how the program goes on.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

// The editor may run in a window of its own or in a terminal elsewhere; the program's window
// tells the user where their library is and what ends the wait.
void ShowEditorHint(std::string_view editor_path, std::string_view full_path) {
  TextSetCursor(3, 1);
  TextSetColours(15, 0);
  TextPrint("  Bibliothek editieren"_cp);
  TextSetColours(7, 0);
  TextPrint("");
  TextPrint("  Der Editor"_cp);
  TextPrint("    " + std::string(editor_path));
  TextPrint("  ist geöffnet mit der Bibliothek"_cp);
  TextPrint("    " + std::string(full_path));
  TextPrint("");
  TextPrint("  Sichern Sie die Bibliothek und schließen Sie den Editor:"_cp);
  TextPrint("  dann geht LERNOX-PRO weiter und prüft die Bibliothek."_cp);
}

}  // namespace

void EditLibrary(std::string_view editor_path, std::string_view full_path) {
  const std::string command = std::string(editor_path) + " " + std::string(full_path);
  // A terminal editor with no terminal to run in would end at once, unseen.
  if (DosShellLacksTerminal(command)) {
    ShowErrorLine("ERROR: Der Editor braucht ein Terminal (Paket xterm) !");
    return;
  }
  MouseHide();
  SetScreenMode(ScreenMode::kText);
  ShowEditorHint(editor_path, full_path);
  // The editor gets the library's path as its one argument; no shell reads the line.
  DosShell(command);
  SetScreenMode(ScreenMode::kGraphics);
  MouseReset();
  MouseShow();
  DrawTitleBar();
}
