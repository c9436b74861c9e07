// The speech page: a settings window for reading texts aloud with the outside speech program,
// with a master switch, the switches for the global question, the question, the answer and the
// melodies, and the program's and the editor's paths, shown but not editable.
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr int kMarkColour = 0;
constexpr int kBoxColour = 7;

constexpr std::string_view kSpeechProgramPath = "c:\\sbtalker";
constexpr std::string_view kUserEditorPath = "c:\\system\\edit.com";

// One row; a path row has no switch and shows its entry in a field.
struct Row {
  std::string_view label;
  int entry;
  bool path;
};
constexpr std::array<Row, 7> kRows = {{
    {"Text-To-Speech (SBTALKER)  :", setting::SpeechOutput, false},
    {"Ausgabe bei globaler Frage :", setting::SpeakGlobalQuestion, false},
    {"Ausgabe bei Frage          :", setting::SpeakQuestion, false},
    {"Ausgabe bei Antwort        :", setting::SpeakAnswer, false},
    {"Pfad des SBTALKER          :", setting::SpeechProgramPath, true},
    {"SB-Ausgabe bei Melodien    :", setting::SpeechForMelodies, false},
    {"Pfad des User-Editors      :", setting::UserEditorPath, true},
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
    {{321, 329, 164, 173}, setting::SpeechOutput, "EIN"},
    {{401, 409, 164, 173}, setting::SpeechOutput, "AUS"},
    {{321, 329, 184, 193}, setting::SpeakGlobalQuestion, "EIN"},
    {{401, 409, 184, 193}, setting::SpeakGlobalQuestion, "AUS"},
    {{321, 329, 204, 213}, setting::SpeakQuestion, "EIN"},
    {{401, 409, 204, 213}, setting::SpeakQuestion, "AUS"},
    {{321, 329, 224, 233}, setting::SpeakAnswer, "EIN"},
    {{401, 409, 224, 233}, setting::SpeakAnswer, "AUS"},
    {{321, 329, 264, 273}, setting::SpeechForMelodies, "EIN"},
    {{401, 409, 264, 273}, setting::SpeechForMelodies, "AUS"},
    {{495, 518, 304, 313}, 0, ""},
}};

void DrawAt(std::string_view text, int x, int y, int advance, int colour) {
  DrawText(text, x, y, advance, 0, colour);
}

// Clearing draws the same "x" in the box colour.
void DrawMark(int box_x, int box_y, bool marked) {
  DrawAt("x", box_x + 2, box_y + 1, 8, marked ? kMarkColour : kBoxColour);
}

}  // namespace

void DrawSpeechPage(int x, int y, int w, int h, int full) {
  MouseHide();
  if (full == 1) {
    DrawFrame(x, y, w, h, 12, 1, 1);
    DrawFrame(x + 5, y + 5, w - 10, h - 10, 0, 1, 0);
    DrawFrame(x + 7, y + 7, w - 14, h - 14, 3, 1, 1);
    for (int k = 0; k < static_cast<int>(kRows.size()); ++k) {
      const Row& row = kRows[static_cast<size_t>(k)];
      int row_y = RowY(y, k);
      DrawAt(row.label, x + 14, row_y + 2, 8, 14);
      if (row.path) {
        DrawFrame(x + 250, row_y - 1, 200, 12, kBoxColour, 1, 0);
        continue;
      }
      DrawFrame(x + 250, row_y, 10, 10, kBoxColour, 1, 0);
      DrawFrame(x + 330, row_y, 10, 10, kBoxColour, 1, 0);
      DrawAt("EIN", x + 270, row_y + 2, 8, 0);
      DrawAt("AUS", x + 350, row_y + 2, 8, 0);
    }
    DrawAt("Pfadangaben mit: Laufwerk:\\Verzeichnis z.B.: c:\\sbtalker", x + 10, y + 155, 7, 8);
    int ok_x = x + 425;
    DrawButton("OK", ok_x, y + 155, 10, 15, 4, 1, 1);
  }
  Settings[setting::SpeechProgramPath] = kSpeechProgramPath;
  Settings[setting::UserEditorPath] = kUserEditorPath;
  for (int k = 0; k < static_cast<int>(kRows.size()); ++k) {
    const Row& row = kRows[static_cast<size_t>(k)];
    int row_y = RowY(y, k);
    if (row.path) {
      DrawAt(Settings[row.entry], x + 255, row_y + 2, 8, 8);
      continue;
    }
    bool on = Settings[row.entry] == "EIN";
    DrawMark(x + 250, row_y, on);
    DrawMark(x + 330, row_y, !on);
  }
  MouseShow();
}

void SpeechPage(int x, int y, int w, int h) {
  MouseHide();
  ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  MouseShow();
  DrawSpeechPage(x, y, w, h, 1);

  int mouse_x = 0, mouse_y = 0, button = 0;
  bool done = false;
  while (!done) {
    PollKey();
    MouseStatus(mouse_x, mouse_y, button);
    for (const Hit& hit : kHits) {
      if (!InHitArea(hit.area, mouse_x, mouse_y, button)) continue;
      button = 0;
      if (hit.value.empty()) {
        done = true;
      } else {
        Settings[hit.entry] = hit.value;
        DrawSpeechPage(x, y, w, h, 0);
      }
      break;
    }
  }

  SaveSettings();
  MouseHide();
  RestoreRectangle(below);
  MouseShow();
}
