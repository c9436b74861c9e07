// The main menu: the main loop, the menu box with its eight buttons and their switches, the
// library panel, and loading a library through the file dialog and the validator.
#include <array>
#include <string>

#include "control/control.h"
#include "control/internal/control_internal.h"
#include "files/files.h"
#include "info/info.h"
#include "learning/learning.h"
#include "library/library.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

// On kStay RunMenuLoop goes on polling, so such an action must leave the menu on screen itself.
// kMainLoopAgain makes MainLoop restore the palette and redraw, and kLeave breaks its loop so that
// EndProgram runs.
enum class MenuOutcome { kStay, kMainLoopAgain, kLeave };

constexpr int kMenuX = 188, kMenuY = 130, kMenuW = 220, kMenuH = 175;
constexpr int kPanelX = 20, kPanelY = 350, kPanelW = 619, kPanelH = 92;
constexpr int kButtonX1 = 196, kButtonX2 = 400;

void DrawDrawnText(std::string_view text, int x, int y, int dx, int colour) {
  DrawText(text, x, y, dx, 0, colour);
}

void DrawPanelText(std::string_view text, int x, int y) {
  DrawFontText(text, x, y, 9, 0, 0);
}

// A box of three nested plates: the coloured rim, a black groove and the grey face.
void DrawTriplePlate(int x, int y, int w, int h) {
  DrawWindowFrame(x, y, w, h, 9, 7);
}

void DrawPanelLocation(std::string_view drive_letter, std::string_view directory_path,
                       std::string_view file_name) {
  DrawPanelText("Laufwerk:" + std::string(drive_letter), 30, 360);
  DrawPanelText("Pfad    :" + std::string(directory_path), 30, 380);
  DrawPanelText("Datei   :" + std::string(file_name), 30, 400);
}

// The dialog works directly on the strings of LibraryLocation and on ChosenRow. When RunFileDialog
// returns false it has put them back, so the library is not checked again.
MenuOutcome LoadLibrary() {
  MouseHide();
  // The dialog's outer frame ends at x 95 + 400 = 495 and y 145 + 156 = 301; the saved area must
  // reach both edges.
  const ScreenImage covered = SaveRectangle(95, 100, 495, 301);
  DrawFileDialog(100, 150, 200, 100, LibraryLocation.drive_letter);
  MouseShow();
  const bool chosen =
      RunFileDialog(100, 150, 200, 100, LibraryLocation.full_path, LibraryLocation.file_name,
                    LibraryLocation.drive_letter, LibraryLocation.directory_path, ChosenRow);
  // The dialog hands back a directory without its leading backslash, but LibraryLocation keeps
  // one: LERN becomes \LERN and the root becomes a lone backslash. RunFileDialog strips it again
  // at the next opening.
  if (chosen) LibraryLocation.directory_path = "\\" + LibraryLocation.directory_path;
  MouseHide();
  RestoreRectangle(covered);
  if (chosen) RecheckLibrary();
  MouseShow();
  return MenuOutcome::kStay;
}

MenuOutcome ShowSyntaxHelp() {
  SyntaxHelpScreen();
  MouseHide();
  // kStay skips MainLoop's redraw, so the screen is blanked here and the menu and panel are drawn
  // again.
  FillRectangle(0, 59, 639, 479, 0);
  MouseShow();
  DrawMainMenu(LibraryLocation.drive_letter, LibraryLocation.directory_path,
               LibraryLocation.file_name, RecordCount);
  return MenuOutcome::kStay;
}

MenuOutcome EditChosenLibrary() {
  EditLibrary(Settings[kEditorPath], LibraryLocation.full_path);
  DrawMainMenu(LibraryLocation.drive_letter, LibraryLocation.directory_path,
               LibraryLocation.file_name, RecordCount);
  // The editor may have changed the file, so it is validated again; until then the panel just
  // drawn shows the record count from before the edit.
  RecheckLibrary();
  MouseShow();
  return MenuOutcome::kStay;
}

MenuOutcome PrintLoadedLibrary() {
  PrintLibrary(LibraryLocation.full_path);
  return MenuOutcome::kStay;
}

MenuOutcome MirrorLoadedLibrary() {
  MirrorLibrary(LibraryLocation.full_path, LibraryLocation.drive_letter,
                LibraryLocation.directory_path);
  return MenuOutcome::kStay;
}

// The prompt edits a local copy, which then replaces the setting. The error line appears only when
// both FileExists and DosProgramOnPath fail.
MenuOutcome SetEditor() {
  std::string path = Settings[kEditorPath];
  EditorPathPrompt(90, 200, 460, 110, path);
  Settings[kEditorPath] = path;
  SaveSettings();
  // The path stays stored even when nothing is found there.
  if (!FileExists(Settings[kEditorPath]) && !DosProgramOnPath(TrimBlanks(Settings[kEditorPath])))
    ShowErrorLine("ERROR: Der Editor/die Textverarbeitung wurde nicht gefunden !");
  return MenuOutcome::kStay;
}

MenuOutcome Learn() {
  LearnLibrary();
  return MenuOutcome::kMainLoopAgain;
}

MenuOutcome Leave() {
  return MenuOutcome::kLeave;
}

// kFileName asks for less than kValidLibrary, so a library that failed validation can still be
// opened in the editor and corrected.
enum class Condition { kNone, kValidLibrary, kFileName };

struct MenuButton {
  std::string_view text;
  HitArea area;
  int switch_entry;
  std::string_view code;
  Condition condition;
  MenuOutcome (*action)();
};
// The order matters: DrawMainMenu places text i at y 145 + 20 * i and gives the last one its own
// colour, while the hit areas are written out by hand. Entry 2 is drawn at 185 and answers from
// 179 to 196, so a moved entry needs a new area.
constexpr std::array<MenuButton, 8> kMenuButtons = {{
    {"Bibliothek laden", {kButtonX1, kButtonX2, 139, 156}, 1, "A1", Condition::kNone, LoadLibrary},
    {"Bibliothek lernen",
     {kButtonX1, kButtonX2, 159, 176},
     2,
     "A2",
     Condition::kValidLibrary,
     Learn},
    {"Bibliothek editieren",
     {kButtonX1, kButtonX2, 179, 196},
     3,
     "A3",
     Condition::kFileName,
     EditChosenLibrary},
    {"Bibliothek drucken",
     {kButtonX1, kButtonX2, 199, 216},
     4,
     "A4",
     Condition::kValidLibrary,
     PrintLoadedLibrary},
    {"Bibliothek spiegeln",
     {kButtonX1, kButtonX2, 219, 236},
     5,
     "A5",
     Condition::kValidLibrary,
     MirrorLoadedLibrary},
    {"Bibliothek Syntax",
     {kButtonX1, kButtonX2, 239, 256},
     6,
     "A6",
     Condition::kNone,
     ShowSyntaxHelp},
    {"Einstellungen", {kButtonX1, kButtonX2, 259, 277}, 7, "A7", Condition::kNone, SetEditor},
    {"Programm   verlassen", {kButtonX1, kButtonX2, 279, 297}, 8, "A8", Condition::kNone, Leave},
}};

bool ConditionHolds(Condition condition) {
  switch (condition) {
    case Condition::kNone:
      return true;
    case Condition::kValidLibrary:
      return LibraryStatus == kLibraryValid;
    case Condition::kFileName:
      return !LibraryLocation.file_name.empty();
  }
  return false;
}

// Polls the mouse until a button acts; the menu reads no keys, and discards those typed on it.
MenuOutcome RunMenuLoop() {
  int x = 0, y = 0, click = 0;
  for (;;) {
    MouseStatus(x, y, click);
    for (const MenuButton& button : kMenuButtons) {
      if (!InHitArea(button.area, x, y, click)) continue;
      // A button whose switch entry differs from its code, or whose condition fails, ignores the
      // click without a message.
      if (MenuSwitches[static_cast<size_t>(button.switch_entry)] != button.code) continue;
      if (!ConditionHolds(button.condition)) continue;
      // Spends the click, so that after kStay the remaining buttons of this pass do not see it.
      click = 0;
      // Keys typed here wait unread; they are no input for the screen the button opens.
      FlushKeyboard();
      const MenuOutcome outcome = button.action();
      if (outcome != MenuOutcome::kStay) return outcome;
    }
  }
}

}  // namespace

void DrawMainMenu(std::string_view drive_letter, std::string_view directory_path,
                  std::string_view file_name, int record_count) {
  MouseHide();
  DrawTriplePlate(kMenuX, kMenuY, kMenuW, kMenuH);
  for (size_t i = 0; i < kMenuButtons.size(); ++i) {
    const int colour = i + 1 == kMenuButtons.size() ? 11 : 0;
    DrawDrawnText(kMenuButtons[i].text, kMenuX + 10, kMenuY + 15 + 20 * static_cast<int>(i), 10,
                  colour);
  }
  for (int k = 0; k <= 6; ++k) {
    DrawFrame(kMenuX + 10, kMenuY + 26 + 20 * k, kMenuW - 20, 2, 7, 0, 1);
    DrawFrame(kMenuX + 11, kMenuY + 27 + 20 * k, kMenuW - 22, 0, 7, 0, 1);
  }
  DrawTriplePlate(kPanelX, kPanelY, kPanelW, kPanelH);
  DrawPanelLocation(drive_letter, directory_path, file_name);
  std::string questions = "Fragen  :";
  // A count of 0 is left out here, while RecheckLibrary does print it.
  if (record_count != 0) questions += std::to_string(record_count);
  DrawPanelText(questions, 30, 420);
  for (int y0 : {374, 394, 414}) {
    DrawFrame(30, y0, 599, 2, 7, 0, 1);
    DrawFrame(31, y0 + 1, 597, 0, 7, 0, 1);
  }
  MouseShow();
}

void RecheckLibrary() {
  ShowInfoLine("INFO: Teste die Bibliotheksdatei auf Fehler...", 0, 1);
  ValidateLibrary(LibraryLocation.full_path);
  MouseHide();
  // Clears the values but not the labels: nine characters of 9 pixels from x 30 end at 30 + 81 =
  // 111. The bands also spare the grooves that start at y 374, 394 and 414.
  FillRectangle(111, 359, 629, 372, 7);
  FillRectangle(111, 378, 629, 393, 7);
  FillRectangle(111, 399, 629, 413, 7);
  FillRectangle(111, 419, 629, 434, 7);
  DrawPanelLocation(LibraryLocation.drive_letter, LibraryLocation.directory_path,
                    LibraryLocation.file_name);
  if (LibraryStatus == kLibraryFaulty)
    DrawPanelText("Fragen  :Bibliothek mit Fehlern", 30, 420);
  else
    DrawPanelText("Fragen  :" + std::to_string(RecordCount), 30, 420);
  MouseShow();
}

namespace {

// The library the host asked for at start (a library opened from the desktop), loaded as the file
// dialog's OK loads one; the dialog takes libraries only.
void LoadStartLibrary() {
  const std::string dos_path = DosStartLibrary();
  const std::size_t last = dos_path.rfind('\\');
  // Index 2 is where the backslash of a path such as C:\A.BIB stands; an earlier one, or another
  // ending, leaves LibraryLocation as it was.
  if (last == std::string::npos || last < 2 || !dos_path.ends_with(".BIB")) return;
  LibraryLocation.drive_letter = dos_path.substr(0, 1);
  // For C:\LERN\A.BIB last is 7, so the five characters from index 2 give \LERN. In C:\A.BIB last
  // is 2 and that length would be 0, hence the explicit backslash for the root.
  LibraryLocation.directory_path = last == 2 ? "\\" : dos_path.substr(2, last - 2);
  LibraryLocation.file_name = dos_path.substr(last + 1);
  LibraryLocation.full_path = dos_path;
  RecheckLibrary();
}

}  // namespace

[[noreturn]] void MainLoop() {
  PlatformSetEndRequestHandler(EndProgramOnRequest);
  for (bool first = true;; first = false) {
    PaletteRestoreDefault();
    DrawMainMenu(LibraryLocation.drive_letter, LibraryLocation.directory_path,
                 LibraryLocation.file_name, RecordCount);
    // RecheckLibrary rewrites only the inside of the panel, so the panel must already be drawn.
    // Later passes skip this, or returning from Learn would replace the library chosen since.
    if (first) LoadStartLibrary();
    if (RunMenuLoop() == MenuOutcome::kLeave) break;
  }
  EndProgram();
}
