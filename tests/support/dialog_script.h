// A headless run of the program: an installation copy, a working directory, a drive D: on its own
// temporary directory, and the script commands that the menu and dialog tests share.
#pragma once

#include <filesystem>
#include <string>

#include "support/screen_reading.h"
#include "support/test_support.h"

namespace dialog_script {

// Where the scripts click: the menu's load button and the dialog's controls.
inline constexpr const char* kLoad = "click 250 147\n";
inline constexpr const char* kLeave = "click 250 287\n";
// The syntax help and a key that closes it again: the menu is drawn anew.
inline constexpr const char* kSyntax = "click 250 247\nkey Space\n";
inline constexpr const char* kPageOn = "click 115 280\n";
inline constexpr const char* kPageBack = "click 115 263\n";
inline constexpr const char* kOk = "click 250 263\n";
inline constexpr const char* kCancel = "click 250 280\n";
inline constexpr const char* kAllFiles = "click 330 265\n";
inline constexpr const char* kLibrariesOnly = "click 400 265\n";
inline constexpr const char* kNewName = "click 460 265\n";
inline constexpr const char* kDriveB = "click 380 188\n";
inline constexpr const char* kDriveC = "click 430 188\n";
inline constexpr const char* kDriveD = "click 330 205\n";

inline std::string ClickRow(int row) {
  return "click 150 " + std::to_string(150 + 10 * row + 3) + "\n";
}
inline std::string PressRow(int row) {
  return "press 150 " + std::to_string(150 + 10 * row + 3) + "\n";
}

// One list row as the dialog drew it: its text and the colour it is drawn in (0 when empty).
struct Row {
  std::string text;
  int colour = 0;
};
inline Row ListRow(const Pgm& screen, int row) {
  for (int colour : {14, 8, 1}) {
    std::string text = ReadRomText(screen, 110, 150 + 10 * row, 10, 18, colour);
    if (!text.empty()) return {text, colour};
  }
  return {};
}

// The name field of the dialog in its resting colour.
inline std::string NameField(const Pgm& screen) {
  return ReadRomText(screen, 400, 278, 10, 8, 8);
}

// The text of a dialog-local message box at (120, 170).
inline std::string DialogMessage(const Pgm& screen, int count) {
  return ReadRomText(screen, 130, 180, 10, count, 15);
}

// The library panel's lines at y 360, 380, 400 and 420.
inline std::string PanelLine(const Pgm& screen, int line) {
  return ReadFontText(screen, 30, 340 + 20 * line, 9, 60, 0);
}

// The pixel at the top-left corner of a button's face: 15 raised, 8 pressed.
inline int FaceCorner(const Pgm& screen, int anchor_x, int anchor_y) {
  return screen.At(anchor_x - 1, anchor_y - 2);
}

struct DialogRun {
  InstallCopy install;
  TempDir work;
  TempDir drive_d;
  TempDir shots;

  std::string Shot(const std::string& name) const {
    return "wait 0.05\nshot " + shots.File(name) + "\n";
  }
  // A shot inside the wait of a message that the last command brought up, after its tone.
  std::string ShotDuringMessage(const std::string& name) const {
    return "wait 0.3\nshot " + shots.File(name) + "\n";
  }
  Pgm Screen(const std::string& name) const { return ReadPgm(shots.File(name)); }
  RunResult Start(const std::string& script) const {
    return RunHeadless(script, {install.Environment(), "LX_DRIVES=D=" + drive_d.path}, work.path);
  }
};

inline void Touch(const std::string& path, const std::string& bytes = "") {
  WriteFile(path, bytes);
}

}  // namespace dialog_script
