// EditLibrary: the external editor on the library file, run from the text screen.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

void EditLibrary(std::string_view editor_path, std::string_view full_path) {
  MouseHide();
  SetScreenMode(ScreenMode::kText);
  // The editor gets the library's path as its one argument; no shell reads the line.
  DosShell(std::string(editor_path) + " " + std::string(full_path));
  SetScreenMode(ScreenMode::kGraphics);
  MouseReset();
  MouseShow();
  DrawTitleBar();
}
