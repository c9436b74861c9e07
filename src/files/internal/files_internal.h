// The file selection's own values and parts: the drive chooser, the directory listing, the list
// filter with its value, the name field of the file dialog and its new-name entry. Only files/
// includes it (and its tests and benchmarks, to drive it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/files.h"
#include "platform/cp437.h"
#include "ui/ui.h"

// ---- Drive chooser ----

// One drive button: its caption, where DrawButton puts it, the screen area a click hits, the
// letter a click stores and the drive number of that letter.
struct DriveButton {
  std::string_view text;
  int anchor_x = 0;
  int anchor_y = 0;
  HitArea hit;
  std::string_view letter;
  int drive_number = 0;
};
// The buttons A: to I: in the order their clicks are tested.
extern const std::array<DriveButton, 9> kDriveButtons;

// The current drive as an upper-case letter ("C").
std::string GetCurrentDrive();
// The current directory of drive_number (0 the current drive, 1 A:), without drive letter and
// leading backslash; "" for the root, and also when the drive does not answer.
std::string GetCurrentDirectory(int drive_number);
// 1 when the drive of letter answers an open of its root directory, else 0.
bool TestDrivePresent(std::string_view letter);
// 1 to 9 for a lower-case "a" to "i", else 0 (the current drive).
int DriveNumberOf(std::string_view drive_letter);
// The label and the nine buttons as the dialog opens: the button of drive_letter (either case)
// pressed, the others raised.
void DrawDriveChooser(std::string_view drive_letter);
// Makes the drive of button the dialog's drive: redraws the buttons, moves to that drive's
// current directory when the drive changes, clears the choice and asks for a new listing.
void SelectDrive(const DriveButton& button, std::string& directory_path, bool& reload_request,
                 std::string& drive_letter, std::string& file_name, int& chosen_row_y,
                 int& chosen_index);
// Handles a left click at (x, y) on a drive button: a present drive is selected, a missing one
// refused with a message that changes nothing. Returns whether the click hit a button.
bool ClickDriveChooser(int x, int y, std::string& directory_path, bool& reload_request,
                       std::string& drive_letter, std::string& file_name, int& chosen_row_y,
                       int& chosen_index);

// ---- Directory listing ----

// Entries 1 to count of a directory in the order the directory service gives them; entry 0 and
// everything behind the count stay empty. Directories are framed as ◄NAME►.
inline constexpr int kDirectoryListingSize = 512;
using DirectoryListing = std::array<std::string, kDirectoryListingSize + 1>;
// The characters that frame a directory's name in the listing.
inline constexpr char kDirectoryOpen = "◄"_cp[0];
inline constexpr char kDirectoryClose = "►"_cp[0];

// Fills names from index 1 with the entries that match pattern and attribute_mask, at most
// names' upper bound of them, and returns how many it stored.
int ListDirectory(std::string_view pattern, uint16_t attribute_mask, DirectoryListing& names);
// Whether a listing entry stands for a directory (framed by ◄ in front or ► behind).
bool IsDirectoryEntry(std::string_view entry);

// ---- List filter ----

// "*.*" lists everything, "*.bib" the libraries only. Reset to "*.*" each time the dialog opens.
extern std::string& FileFilter;
// Puts FileFilter back as at program start.
void ResetFilesValues();
// The two filter buttons, the one of filter pressed; fill 1 paints the faces.
void DrawFilterButtons(std::string_view filter, int fill);
// Handles a left click at (x, y) on a filter button: sets FileFilter, redraws both buttons and
// asks for a new listing. Returns whether the click hit one.
bool SelectFilter(int x, int y, bool& reload_request);

// ---- The file dialog's name field ----

// The name field: its box, where its text starts and where its label "Dateiname:" starts.
inline constexpr int kNameFieldX1 = 397, kNameFieldY1 = 275, kNameFieldX2 = 480, kNameFieldY2 = 288;
inline constexpr int kNameFieldColour = 3;
inline constexpr int kNameTextX = 400, kNameTextY = 278;
inline constexpr int kNameLabelX = 313;
// The NEU button, which starts and ends typing a new name.
inline constexpr HitArea kNewNameArea{443, 495, 260, 269};

// Lets the user type a new library name in the name field; Enter or a second click on NEU ends
// it. The file name becomes the typed text + ".BIB" (empty for no text), no list entry stays
// chosen (chosen_entry, the listing text of chosen_index, goes back to its normal colour) and
// new_name_flag is set.
void EnterNewFileName(std::string& file_name, int& chosen_index, std::string_view chosen_entry,
                      int chosen_row_y, int first_shown, int last_shown, bool& new_name_flag);
