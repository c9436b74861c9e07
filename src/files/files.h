// File selection: the library file dialog (its drive chooser, listing, filter and new-name entry
// are the folder's own: files/internal/files_internal.h) and the new-library-name dialog.
#pragma once

#include <string>

// ---- File dialog ----

// Draws the dialog window with its panels, buttons, labels and the drive chooser; an empty
// drive_letter first becomes the current drive.
void DrawFileDialog(int x, int y, int w, int h, std::string& drive_letter);
// Runs the dialog drawn by DrawFileDialog until OK or ABBRUCH; true after OK with a file. The
// directory path comes in with the caller's leading backslash and goes out without it; after
// ABBRUCH all four strings are as they came in. chosen_row (1 to 8, 0 none) is the row on which
// a library was last clicked.
bool RunFileDialog(int x, int y, int w, int h, std::string& full_path, std::string& file_name,
                   std::string& drive_letter, std::string& directory_path, int& chosen_row);

// ---- New library name ----

// Asks for the name of a new library (at most 8 characters) at (x, y), w x h; the callers pass
// 50, 220, 460, 110. True after OK or Enter, false after ABBRUCH; name holds the field's text.
bool NewLibraryNameDialog(int x, int y, int w, int h, std::string& name);
