// The drive chooser of the file dialog: the current drive and directory queries, the presence
// test of a drive, and the nine drive buttons A: to I: with what a click on one of them does.
#include "files/internal/files_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

const std::array<DriveButton, 9> kDriveButtons = {{
    {" A: ", 313, 185, {312, 353, 184, 193}, "a", 1},
    {" B: ", 363, 185, {362, 403, 184, 193}, "b", 2},
    {" C: ", 413, 185, {412, 453, 184, 193}, "c", 3},
    {" D: ", 313, 202, {312, 353, 201, 210}, "d", 4},
    {" E: ", 363, 202, {362, 403, 201, 210}, "e", 5},
    {" F: ", 413, 202, {412, 453, 201, 210}, "f", 6},
    {" G: ", 313, 219, {312, 353, 218, 227}, "g", 7},
    {" H: ", 363, 219, {362, 403, 218, 227}, "h", 8},
    {" I: ", 413, 219, {412, 453, 218, 227}, "i", 9},
}};

namespace {

bool SameLetterEitherCase(std::string_view drive_letter, std::string_view lower_letter) {
  if (drive_letter.size() != 1) return false;
  char upper = static_cast<char>(lower_letter[0] - 'a' + 'A');
  return drive_letter[0] == lower_letter[0] || drive_letter[0] == upper;
}

void DrawDriveButton(const DriveButton& button, int raised, int fill) {
  int x = button.anchor_x;
  DrawButton(button.text, x, button.anchor_y, 10, 0, 7, raised, fill);
}

}  // namespace

std::string GetCurrentDrive() {
  return std::string(1, static_cast<char>('A' + DosCurrentDrive()));
}

std::string GetCurrentDirectory(int drive_number) {
  // A drive that does not answer leaves the text empty, which the dialog reads as its root.
  std::string directory;
  DosCurrentDirectory(drive_number, directory);
  return directory.substr(0, directory.find('\0'));
}

bool TestDrivePresent(std::string_view letter) {
  DosArmErrorTrap();
  // Opening a directory as a file fails with the path access error: the drive is there.
  int handle = DosOpen(std::string(letter) + ":\\", DosOpenMode::kBinary);
  if (handle > 0) DosClose(handle);
  int error_number = DosDisarmErrorTrap();
  return error_number == 0 || error_number == dos_error::kPathFileAccess;
}

int DriveNumberOf(std::string_view drive_letter) {
  if (drive_letter.size() == 1 && drive_letter[0] >= 'a' && drive_letter[0] <= 'i')
    return drive_letter[0] - 'a' + 1;
  return 0;
}

void DrawDriveChooser(std::string_view drive_letter) {
  int x = 313;
  DrawLabel("LAUFWERK        ", x, 163, 10, 14, 1);
  for (const DriveButton& button : kDriveButtons)
    DrawDriveButton(button, SameLetterEitherCase(drive_letter, button.letter) ? 0 : 1, 1);
}

void SelectDrive(const DriveButton& button, std::string& directory_path, bool& reload_request,
                 std::string& drive_letter, std::string& file_name, int& chosen_row_y,
                 int& chosen_index) {
  MouseHide();
  for (const DriveButton& other : kDriveButtons)
    DrawDriveButton(other, &other == &button ? 0 : 1, 0);
  // An upper-case letter from the current-drive query counts as another drive.
  if (drive_letter != button.letter) directory_path = GetCurrentDirectory(button.drive_number);
  reload_request = true;
  drive_letter = button.letter;
  file_name.clear();
  FillRectangle(kNameFieldX1, kNameFieldY1, kNameFieldX2, kNameFieldY2, kNameFieldColour);
  chosen_row_y = 0;
  chosen_index = 0;
  MouseShow();
}

bool ClickDriveChooser(int x, int y, std::string& directory_path, bool& reload_request,
                       std::string& drive_letter, std::string& file_name, int& chosen_row_y,
                       int& chosen_index) {
  for (const DriveButton& button : kDriveButtons) {
    if (!InHitArea(button.hit, x, y, 1)) continue;
    if (TestDrivePresent(button.letter))
      SelectDrive(button, directory_path, reload_request, drive_letter, file_name, chosen_row_y,
                  chosen_index);
    else
      ShowMessage({.lines = {" LAUFWERK NICHT DA ! "},
                   .tone = true,
                   .wait = 1,
                   .x = 120,
                   .y = 170,
                   .w = 239});
    return true;
  }
  return false;
}
