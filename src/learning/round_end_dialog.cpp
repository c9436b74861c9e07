// RoundEndDialog: the window at the end of a round. It shows how long the round took, lets the
// learner tick one of four ways to go on and, when answers were wrong, ask for them to be saved as
// a new library in the directory of the loaded one.
#include <array>

#include "learning/internal/learning_internal.h"
#include "library/library.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr int kOptionCount = 4;
constexpr int kSaveBox = 4;  // the save box is box 4, below the four options
constexpr std::array<std::string_view, kOptionCount> kOptionTexts = {
    "   Neue Fragerunde       (Nochmals  lernen  )",
    "   Wechsel des Fragemodi (Anders    lernen  )",
    "   Zur Hauptauswahl      (Bibliotek laden   )",
    "   Verbleiben            (Statistik  ansehen)",
};

// The boxes belong to the dialog at (90, 190), the one place it is opened.
constexpr std::array<HitArea, kOptionCount> kOptionAreas = {{
    {115, 122, 234, 243},
    {115, 122, 249, 257},
    {115, 122, 264, 272},
    {115, 122, 279, 287},
}};
constexpr HitArea kSaveArea{115, 122, 294, 302};
constexpr HitArea kOkArea{535, 558, 294, 303};

// Option 2 needs switch M2 (entry 10), option 3 switch M1 (entry 9); 1 and 4 are always there.
bool OptionAvailable(int option) {
  if (option == 2) return MenuSwitches[10] == "M2";
  if (option == 3) return MenuSwitches[9] == "M1";
  return true;
}

// Box i (0 to 3 the options, 4 saving) of the dialog at (x, y); drawing it empty again is how
// its tick is removed.
void DrawBox(int x, int y, int i) {
  DrawFrame(x + 24, y + 43 + 15 * i, 10, 10, 7, 1, 0);
}

void SetTick(int x, int y, int i, bool ticked) {
  MouseHide();
  if (ticked) {
    int tick_x = x + 26;
    int tick_y = y + 44 + 15 * i;
    DrawText("x", tick_x, tick_y, 13, 0, 0);
  } else {
    DrawBox(x, y, i);
  }
  MouseShow();
}

void DrawWindow(int x, int y, int w, int h) {
  DrawWindowFrame(x, y, w, h, 14, 7);
  const std::string headline = " Alle Fragen wurden in" +
                               WithLeadingBlank(RoundStats.elapsed_seconds) +
                               " Sekunden beantwortet !";
  int text_x = x + 14, text_y = y + 15;
  DrawTextTall(headline, text_x, text_y, 9, 0, 0);
  text_x = x + 13;
  text_y = y + 14;
  DrawTextTall(headline, text_x, text_y, 9, 0, 14);
  DrawFrame(x + 14, y + 35, w - 28, 2, 7, 0, 1);
  DrawFrame(x + 15, y + 36, w - 30, 0, 7, 0, 1);
  for (int i = 0; i < kOptionCount; ++i) {
    text_x = x + 14;
    text_y = y + 45 + 15 * i;
    DrawText(kOptionTexts[static_cast<size_t>(i)], text_x, text_y, 10, 0, 0);
  }
  text_x = x + 14;
  text_y = y + 105;
  DrawText("   Alle Fehler in Neubibliothek sichern", text_x, text_y, 10, 0, 14);
  for (int i = 0; i <= kSaveBox; ++i) DrawBox(x, y, i);
  int button_x = x + w - 35;
  DrawButton("OK", button_x, y + h - 20, 10, 15, 4, 1, 1);
}

}  // namespace

RoundEndAnswer RoundEndDialog(int x, int y, int w, int h, int wrong_count,
                              std::string_view drive_letter, std::string_view directory_path) {
  MouseHide();
  const ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  DrawWindow(x, y, w, h);
  MouseShow();

  int choice = -1;  // the ticked option, 0 to 3
  bool save = false;
  std::string path;
  int mouse_x = 0, mouse_y = 0, button = 0;
  for (;;) {
    const std::string key = PollKey();
    MouseStatus(mouse_x, mouse_y, button);
    for (int i = 0; i < kOptionCount; ++i) {
      if (!InHitArea(kOptionAreas[static_cast<size_t>(i)], mouse_x, mouse_y, button)) continue;
      button = 0;
      if (!OptionAvailable(i + 1)) break;
      if (choice == i) {
        choice = -1;
        SetTick(x, y, i, false);
      } else {
        choice = i;
        SetTick(x, y, i, true);
        for (int other = 0; other < kOptionCount; ++other)
          if (other != i) SetTick(x, y, other, false);
      }
      break;
    }
    if (InHitArea(kSaveArea, mouse_x, mouse_y, button)) {
      button = 0;
      if (wrong_count == 0) {
        ShowInfoLine("INFO: Keine falschen Antworten gefunden (Gut gemacht ...)", 1, 2, 15);
      } else if (save) {
        save = false;
        path.clear();
        SetTick(x, y, kSaveBox, false);
      } else {
        SetTick(x, y, kSaveBox, true);
        path = AskNewLibraryPath(drive_letter, directory_path);
        save = !path.empty();
        if (!save) SetTick(x, y, kSaveBox, false);
      }
    }
    const bool ok = InHitArea(kOkArea, mouse_x, mouse_y, button) || key == "\r";
    if (ok && choice >= 0) break;
    if (ok) {
      button = 0;
      ShowErrorLine("ERROR: Zuerst eine Auswahl treffen !", 1);
    }
  }

  MouseHide();
  RestoreRectangle(below);
  MouseShow();
  return {static_cast<RoundEndWay>(choice + 1), save, save ? path : ""};
}
