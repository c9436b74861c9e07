// The learning screen: the command bar, the question area with the global question, the question
// lines and the answer line, the info panel, the timed covering of the question and the palette
// switched by a click on the title bar.
#include <algorithm>
#include <string>
#include <string_view>

#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

// Red only: the screen in shades of red.
const std::array<int32_t, 16> AlternatePalette = {0,  10, 20, 20, 20, 1,  19, 1,
                                                  20, 20, 20, 20, 20, 20, 25, 25};

namespace {

constexpr int kAreaColour = 3;
constexpr int kQuestionLinesY = 165;
constexpr int kQuestionLineStep = 15;
// The question area has room for the 14 question lines a record may have.
constexpr int kLastShownQuestionSlot = 15;
constexpr size_t kQuestionLineChars = 78;
constexpr size_t kGlobalQuestionChars = 69;

void Text(std::string_view text, int x, int y, int dx, int colour) {
  DrawText(text, x, y, dx, 0, colour);
}

void FontText(std::string_view text, int x, int y, int dx, int colour) {
  DrawFontText(text, x, y, dx, 0, colour);
}

// Two bevels one pixel apart: a groove across the question area.
void EtchedLine(int y) {
  DrawFrame(10, y, 618, 2, 7, 0, 0);
  DrawFrame(11, y + 1, 616, 0, 7, 0, 1);
}

// The number a setting text begins with, rounded to whole seconds (halves away from 0) and held
// to the range of a DOS integer; 0 for a text that begins with no number.
int WholeSeconds(std::string_view text) {
  const std::string digits = TrimBlanks(text);
  const auto is_digit = [&](size_t at) {
    return at < digits.size() && digits[at] >= '0' && digits[at] <= '9';
  };
  size_t at = 0;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) ++at;
  int whole = 0;
  for (; is_digit(at); ++at) whole = std::min(10 * whole + (digits[at] - '0'), 99999);
  if (at < digits.size() && digits[at] == '.' && is_digit(at + 1) && digits[at + 1] >= '5') ++whole;
  return negative ? std::max(-whole, -32768) : std::min(whole, 32767);
}

// The label of each question mode; any other value of the setting shows none.
struct ModeLabelEntry {
  std::string_view mode;
  std::string_view label;
};
constexpr std::array<ModeLabelEntry, 5> kModeLabels = {{
    {"1", "Anfang bis Ende"},
    {"2", "Ende bis Anfang"},
    {"3", "Zufall"},
    {"4", "Zufall - Richt."},
    {"5", "Zufall - Beantw."},
}};

std::string_view ModeLabel(std::string_view mode) {
  for (const ModeLabelEntry& entry : kModeLabels)
    if (mode == entry.mode) return entry.label;
  return "";
}

}  // namespace

void DrawCommandBar() {
  MouseHide();
  DrawFrame(0, 64, 639, 21, 7, 1, 1);
  DrawFrame(2, 66, 635, 17, 7, 1, 0);
  Text("BEENDEN  SETUP  STATISTIK  HILFE  EINSEHEN  LETZTES  VERSION", 10, 71, 10, 14);
  for (int x0 : {88, 158, 268, 338, 438, 528}) {
    DrawFrame(x0, 69, 2, 11, 7, 0, 0);
    DrawFrame(x0 + 1, 70, 0, 9, 7, 0, 1);
  }
  MouseShow();
}

void DrawQuestionArea(std::string_view typed_answer, std::string_view global_question) {
  MouseHide();
  DrawFrame(0, 90, 639, 345, 9, 1, 1);
  DrawFrame(4, 94, 631, 337, 0, 1, 0);
  DrawFrame(6, 96, 627, 333, kAreaColour, 1, 1);
  Text("Globale Frage:", 14, 105, 10, 8);
  FontText(TrimBlanks(global_question).substr(0, kGlobalQuestionChars), 8, 120, 9, 14);
  EtchedLine(140);
  Text("Frage:", 14, 150, 10, 8);
  EtchedLine(380);
  Text("Antwort:", 14, 390, 10, 8);
  FontText(typed_answer, 8, 405, 9, 11);
  MouseShow();
}

void DrawLibraryInfo(std::string_view file_name, int record_count, int position,
                     std::string_view question_mode) {
  MouseHide();
  DrawFrame(0, 439, 639, 40, 7, 1, 1);
  DrawFrame(2, 441, 635, 36, 7, 1, 0);
  Text("Geladene Bibliothek: ", 10, 447, 10, 0);
  Text(file_name, 220, 447, 10, 14);
  Text("Abfrage            : ", 10, 463, 10, 0);
  Text(ModeLabel(question_mode), 220, 463, 10, 14);
  Text("Fragen  : ", 400, 447, 10, 0);
  Text(WithLeadingBlank(record_count), 490, 447, 10, 14);
  Text("Position: ", 400, 463, 10, 0);
  Text(WithLeadingBlank(position), 490, 463, 10, 14);
  MouseShow();
}

void DrawQuestionLines(int separator_slot) {
  MouseHide();
  for (int n = 2; n <= std::min(separator_slot - 1, kLastShownQuestionSlot); ++n)
    FontText(std::string_view(RecordBuffer[static_cast<size_t>(n)]).substr(0, kQuestionLineChars),
             8, kQuestionLinesY + kQuestionLineStep * (n - 2), 8, 15);
  MouseShow();
}

void DrawPositionBox(int position) {
  MouseHide();
  FillRectangle(489, 459, 633, 474, 7);
  Text(WithLeadingBlank(position), 490, 463, 10, 14);
  MouseShow();
}

void ShowQuestion(int separator_slot, int position) {
  DrawQuestionLines(separator_slot);
  DrawPositionBox(position);
  CountdownDone = 0;
}

void EraseQuestion() {
  MouseHide();
  FillRectangle(9, 161, 631, 379, kAreaColour);
  FillRectangle(9, 400, 631, 426, kAreaColour);
  MouseShow();
  // A key read before the countdown's cover is part of the answer: the line must not hide it.
  EditLineShow(AnswerField);
}

void EmptyAnswer() {
  AnswerField.text.clear();
  AnswerField.previous.clear();
}

void RunCountdown() {
  constexpr int kBlockStep = 23;
  constexpr int kTickHz = 60;
  const int seconds = WholeSeconds(Settings[kQuestionTime]);
  int x = 90;
  for (int second = 0; second < seconds; ++second) {
    if (SettingIsOn(kPlayMelodies)) SpeakerTone(kTickHz, 1);
    MouseHide();
    FillRectangle(x, 151, x + 20, 156, 0);
    MouseShow();
    WaitSeconds(1);
    x += kBlockStep;
  }
  EraseQuestion();
  CountdownDone = 1;
  MouseHide();
  FillRectangle(90, 151, 625, 156, kAreaColour);
  MouseShow();
}

void ServeTitleBar(int y, int& click) {
  if (click != 1 || y > 57) return;
  if (AlternatePaletteOn == 1) {
    PaletteRestoreDefault();
    AlternatePaletteOn = 0;
  } else {
    PaletteSetAll(AlternatePalette.data());
    AlternatePaletteOn = 1;
  }
  click = 0;
}
