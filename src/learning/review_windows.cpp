// The two answer review windows: the correct answer shown for a while after a wrong answer, and
// the last question with the learner's last answer (LETZTES).
#include <algorithm>
#include <cstdint>

#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

void DrawRomLine(std::string_view text, int x, int y) {
  DrawText(text, x, y, 10, 0, 15);
}

void DrawFontLine(std::string_view text, int x, int y, int dx) {
  DrawFontText(text, x, y, dx, 0, 0);
}

// A sunken groove across the window with a lit line under its top edge.
void DrawEtchedLine(int y) {
  DrawFrame(10, y, 618, 2, 7, 0, 0);
  DrawFrame(11, y + 1, 616, 0, 7, 0, 1);
}

constexpr int kLastQuestionFirstLine = 2;
constexpr size_t kShownQuestionLength = 78;

}  // namespace

void CorrectAnswerWindow(int x, int y, int w, int h, std::string_view text) {
  const std::string& display_time = Settings[kCorrectionTime];
  MouseHide();
  const ScreenImage below = SaveRectangle(x, y, x + w, y + h);
  DrawWindowFrame(x, y, w, h, 14, 7);
  DrawRomLine("Richtige Antwort (Nur die erste Zeile...) " + display_time + " :", x + 14, y + 10);
  DrawFontLine(text, x + 8, y + 30, 9);
  MouseShow();

  if (display_time == kNoTimeLimit)
    WaitKeyOrClick();
  else
    WaitSeconds(LeadingNumber(display_time));

  MouseHide();
  RestoreRectangle(below);
  MouseShow();
}

void LastQuestionWindow() {
  MouseHide();
  DrawFrame(0, 90, 639, 345, 12, 1, 1);
  DrawFrame(4, 94, 631, 337, 0, 1, 0);
  DrawFrame(6, 96, 627, 333, 7, 1, 1);
  DrawRomLine("IHRE letzte Antwort:", 14, 105);
  DrawFontLine(LastQuestion[kLastTypedAnswerSlot], 8, 120, 9);
  DrawEtchedLine(140);
  DrawRomLine("Letzte Frage:", 14, 150);
  DrawEtchedLine(380);
  // A record has at most 14 question lines, so its separator is never past entry 16; a larger
  // number still stops before the answer entry.
  const int separator = LeadingNumber(LastQuestion[kLastSeparatorSlot]);
  for (int n = kLastQuestionFirstLine; n < separator && n < kLastFirstAnswerSlot; ++n) {
    const std::string& line = LastQuestion[static_cast<size_t>(n)];
    DrawFontLine(std::string_view(line).substr(0, kShownQuestionLength), 8, 165 + 15 * (n - 2), 8);
  }
  DrawRomLine("Letzte richtige Antwort (Hier nur die erste Zeile...):", 14, 390);
  DrawFontLine(LastQuestion[kLastFirstAnswerSlot], 8, 405, 9);
  MouseShow();
  WaitKeyOrClick();
}
