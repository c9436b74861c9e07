// The speech page: a settings window for reading texts aloud with the outside speech program,
// with a master switch, the switches for the global question, the question, the answer and the
// melodies, and the program's and the editor's paths, shown but not editable.
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "settings/internal/settings_internal.h"
#include "ui/ui.h"

namespace {

constexpr int kBoxColour = 7;

constexpr std::string_view kSbtalkerPath = "c:\\sbtalker";
constexpr std::string_view kShownEditorPath = "c:\\system\\edit.com";

// One row; a path row has no switch and shows its entry in a field.
struct Row {
  std::string_view label;
  int entry;
  bool path;
};
constexpr std::array<Row, 7> kRows = {{
    {"Text-To-Speech (SBTALKER)  :", kSpeechOutput, false},
    {"Ausgabe bei globaler Frage :", kSpeakGlobalQuestion, false},
    {"Ausgabe bei Frage          :", kSpeakQuestion, false},
    {"Ausgabe bei Antwort        :", kSpeakAnswer, false},
    {"Pfad des SBTALKER          :", kSpeechProgramPath, true},
    {"SB-Ausgabe bei Melodien    :", kSpeechForMelodies, false},
    {"Pfad des User-Editors      :", kUserEditorPath, true},
}};

// Row k (from 0) lies 20 pixels below row k - 1; its boxes 2 pixels above its label.
constexpr int RowY(int y, int k) {
  return y + 13 + 20 * k;
}

struct Hit {
  HitArea area;
  int entry;
  std::string_view value;  // "" leaves the loop
};
// Screen rectangles of the window at (70, 150), tested in this order on every left press.
constexpr std::array<Hit, 11> kHits = {{
    {{321, 329, 164, 173}, kSpeechOutput, kSwitchOn},
    {{401, 409, 164, 173}, kSpeechOutput, kSwitchOff},
    {{321, 329, 184, 193}, kSpeakGlobalQuestion, kSwitchOn},
    {{401, 409, 184, 193}, kSpeakGlobalQuestion, kSwitchOff},
    {{321, 329, 204, 213}, kSpeakQuestion, kSwitchOn},
    {{401, 409, 204, 213}, kSpeakQuestion, kSwitchOff},
    {{321, 329, 224, 233}, kSpeakAnswer, kSwitchOn},
    {{401, 409, 224, 233}, kSpeakAnswer, kSwitchOff},
    {{321, 329, 264, 273}, kSpeechForMelodies, kSwitchOn},
    {{401, 409, 264, 273}, kSpeechForMelodies, kSwitchOff},
    {{495, 518, 304, 313}, 0, ""},
}};

void DrawAt(std::string_view text, int x, int y, int advance, int colour) {
  DrawText(text, x, y, advance, 0, colour);
}

}  // namespace

void DrawSpeechPage(int x, int y, int w, int h, int full) {
  MouseHide();
  if (full == 1) {
    DrawSettingsFrame(x, y, w, h);
    for (int k = 0; k < static_cast<int>(kRows.size()); ++k) {
      const Row& row = kRows[static_cast<size_t>(k)];
      int row_y = RowY(y, k);
      DrawAt(row.label, x + 14, row_y + 2, 8, 14);
      if (row.path) {
        DrawFrame(x + 250, row_y - 1, 200, 12, kBoxColour, 1, 0);
        continue;
      }
      DrawChoiceBox(x + 250, row_y, kSwitchOn);
      DrawChoiceBox(x + 330, row_y, kSwitchOff);
    }
    DrawAt("Pfadangaben mit: Laufwerk:\\Verzeichnis z.B.: c:\\sbtalker", x + 10, y + 155, 7, 8);
    int ok_x = x + 425;
    DrawButton("OK", ok_x, y + 155, 10, 15, 4, 1, 1);
  }
  Settings[kSpeechProgramPath] = kSbtalkerPath;
  Settings[kUserEditorPath] = kShownEditorPath;
  for (int k = 0; k < static_cast<int>(kRows.size()); ++k) {
    const Row& row = kRows[static_cast<size_t>(k)];
    int row_y = RowY(y, k);
    if (row.path) {
      DrawAt(Settings[row.entry], x + 255, row_y + 2, 8, 8);
      continue;
    }
    bool on = SettingIsOn(row.entry);
    DrawChoiceMark(x + 250, row_y, on);
    DrawChoiceMark(x + 330, row_y, !on);
  }
  MouseShow();
}

void SpeechPage(int x, int y, int w, int h) {
  const ScreenImage below = OpenSettingsWindow(x, y, w, h);
  DrawSpeechPage(x, y, w, h, 1);
  for (;;) {
    const Hit& hit = WaitForHit(kHits);
    if (hit.value.empty()) break;
    Settings[hit.entry] = hit.value;
    DrawSpeechPage(x, y, w, h, 0);
  }
  CloseSettingsWindow(below);
}
