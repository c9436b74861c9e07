// The setup screen: a pop-up over the learning screen in which the learner chooses the question
// order, the pictures, the melodies, the two display times and the case check with the mouse.
// Every control reads and writes its Settings entry directly; the table is saved on every close.
#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/internal/settings_internal.h"
#include "ui/ui.h"

namespace {

// Every position below is on the screen for the window at its usual place; a window elsewhere
// draws at the same offsets from its origin. The click areas stay where they are.
constexpr int kUsualX = 70;
constexpr int kUsualY = 120;

constexpr int kBoxColour = 7;
// Must stay the inside colour that DrawSettingsFrame gives the window (3): the value fields are
// drawn in it, and BlankValue wipes a digit by painting over it with this colour.
constexpr int kInsideColour = 3;

struct Label {
  int y;
  std::string_view text;
};
constexpr int kLabelX = 84;
// Each label lies 2 pixels below the top of its row's boxes (135 beside boxes at 133, 220 beside
// 218), level with the captions that DrawChoiceBox puts 2 lower.
constexpr std::array<Label, 8> kLabels = {{
    {135, "Fragemodus                 :"},
    {220, "Bilder zeigen              :"},
    {240, "Bild bei richtiger Antwort :"},
    {260, "Bild bei falscher  Antwort :"},
    {280, "Melodie spielen            :"},
    {300, "Anzeigedauer bei Korrektur :"},
    {320, "Anzeigedauer der Frage     :"},
    {340, "Gr./Kl. Schreibung testen  :"},
}};

// The box's top left corner at the usual place, the word its entry holds while it is chosen, and
// the text beside it.
struct Box {
  int x, y;
  std::string_view value;
  std::string_view caption;
};

// What a row shows when its entry holds none of its values.
enum class Unmatched { kNoMark, kLastMarked, kUnchanged };

// One entry shown as a group of boxes of which at most one is marked. Only the first count
// elements of boxes are filled. Loops must stop there, because the rest have an empty value that
// an empty entry would match.
struct ChoiceRow {
  int entry;
  Unmatched unmatched;
  int count;
  std::array<Box, 5> boxes;
};
// The values here must agree with those in kHits for the same entry: a click stores the word from
// kHits, and DrawRowMarks then looks for it among these boxes. In the switch rows "Aus" must stay
// last, as kLastMarked marks the last box.
constexpr std::array<ChoiceRow, 6> kChoiceRows = {{
    {kQuestionMode,
     Unmatched::kNoMark,
     5,
     {{{320, 133, "1", "Anfang -> Ende"},
       {320, 148, "2", "Ende   -> Anfang"},
       {320, 163, "3", "Zufall Endlos"},
       {320, 178, "4", "Zufall - Richtige"},
       {320, 193, "5", "Zufall - Beantwortete"}}}},
    {kShowPictures,
     Unmatched::kLastMarked,
     2,
     {{{320, 218, kSwitchOn, "Ein"}, {400, 218, kSwitchOff, "Aus"}}}},
    {kRightPicture,
     Unmatched::kUnchanged,
     3,
     {{{320, 238, kPictureFace, "Gesicht"},
       {400, 238, kPictureGood, "Gut"},
       {460, 238, kPictureOk, "OK"}}}},
    {kWrongPicture,
     Unmatched::kUnchanged,
     3,
     {{{320, 258, kPictureFace, "Gesicht"},
       {400, 258, kPictureBars, "!"},
       {460, 258, kPictureOops, "Uups"}}}},
    {kPlayMelodies,
     Unmatched::kLastMarked,
     2,
     {{{320, 278, kSwitchOn, "Ein"}, {400, 278, kSwitchOff, "Aus"}}}},
    {kCaseCheck,
     Unmatched::kLastMarked,
     2,
     {{{320, 338, kSwitchOn, "Ein"}, {400, 338, kSwitchOff, "Aus"}}}},
}};

// A display time: arrows at x 320 and 364 and the value field at 342 on row y, its "Dauer" box.
struct DisplayTime {
  int entry;
  int y;
  Box endless;
  // The correction time goes down to 0, the value that shows no correct-answer window, while the
  // question time stops at 1.
  int lowest;  // the step wraps between this value and 9
};
constexpr int kValueFieldX = 342;
constexpr std::array<DisplayTime, 2> kDisplayTimes = {{
    {kCorrectionTime, 300, {400, 298, kNoTimeLimit, "Dauer"}, 0},
    {kQuestionTime, 320, {400, 318, kNoTimeLimit, "Dauer"}, 1},
}};

enum class Action { kChoose, kToggle, kStepDown, kStepUp, kLeave };
// The area's numbers run left, right, top, bottom and lie one pixel inside most boxes: the box at
// (320, 133) is hit from 321 to 330 across and from 134 to 143 down. When a box moves in the
// tables above, its area must be moved by hand.
struct Hit {
  HitArea area;
  Action action;
  int entry;
  std::string_view value;  // for kChoose
};
// Tested in this order on every left press.
constexpr std::array<Hit, 24> kHits = {{
    {{321, 330, 134, 143}, Action::kChoose, kQuestionMode, "1"},
    {{321, 330, 149, 158}, Action::kChoose, kQuestionMode, "2"},
    {{321, 330, 164, 173}, Action::kChoose, kQuestionMode, "3"},
    {{321, 330, 179, 188}, Action::kChoose, kQuestionMode, "4"},
    {{321, 330, 194, 203}, Action::kChoose, kQuestionMode, "5"},
    {{321, 330, 219, 228}, Action::kChoose, kShowPictures, kSwitchOn},
    {{401, 410, 219, 228}, Action::kChoose, kShowPictures, kSwitchOff},
    {{321, 330, 239, 248}, Action::kChoose, kRightPicture, kPictureFace},
    {{401, 410, 239, 248}, Action::kChoose, kRightPicture, kPictureGood},
    {{461, 470, 239, 248}, Action::kChoose, kRightPicture, kPictureOk},
    {{321, 330, 259, 268}, Action::kChoose, kWrongPicture, kPictureFace},
    {{401, 410, 259, 268}, Action::kChoose, kWrongPicture, kPictureBars},
    {{461, 470, 259, 268}, Action::kChoose, kWrongPicture, kPictureOops},
    {{321, 330, 279, 288}, Action::kChoose, kPlayMelodies, kSwitchOn},
    {{401, 410, 279, 288}, Action::kChoose, kPlayMelodies, kSwitchOff},
    {{401, 410, 298, 307}, Action::kToggle, kCorrectionTime, ""},
    {{321, 332, 299, 308}, Action::kStepDown, kCorrectionTime, ""},
    {{364, 376, 299, 308}, Action::kStepUp, kCorrectionTime, ""},
    {{401, 410, 319, 328}, Action::kToggle, kQuestionTime, ""},
    {{321, 332, 319, 328}, Action::kStepDown, kQuestionTime, ""},
    {{364, 376, 319, 328}, Action::kStepUp, kQuestionTime, ""},
    {{321, 330, 339, 348}, Action::kChoose, kCaseCheck, kSwitchOn},
    {{401, 410, 339, 348}, Action::kChoose, kCaseCheck, kSwitchOff},
    {{495, 518, 359, 368}, Action::kLeave, 0, ""},
}};

// Where the window's origin lies from its usual place.
struct Shift {
  int dx, dy;
};

void DrawAt(std::string_view text, int x, int y, int advance, int colour) {
  DrawText(text, x, y, advance, 0, colour);
}

void DrawBox(const Box& box, Shift shift) {
  DrawChoiceBox(box.x + shift.dx, box.y + shift.dy, box.caption);
}

void DrawMark(const Box& box, Shift shift, bool marked) {
  DrawChoiceMark(box.x + shift.dx, box.y + shift.dy, marked);
}

// With no time limit there is no digit to show, so a blank is passed and the field appears empty.
void DrawValueField(const DisplayTime& time, Shift shift) {
  const std::string& value = Settings[time.entry];
  int x = kValueFieldX + shift.dx;
  DrawButton(value == kNoTimeLimit ? " " : std::string_view(value), x, time.y + shift.dy, 10, 15,
             kInsideColour, 0, 0);
}

// Covers the value field's digit, drawn transparent and so never overwritten by the next one.
void BlankValue(const DisplayTime& time, Shift shift) {
  int x = kValueFieldX + 1 + shift.dx;
  int y = time.y + shift.dy;
  FillRectangle(x, y, x + 10, y + 8, kInsideColour);
}

void DrawArrows(const DisplayTime& time, Shift shift) {
  int x = 320 + shift.dx;
  DrawButton("◄"_cp, x, time.y + shift.dy, 10, 15, kBoxColour, 1, 1);
  x = 364 + shift.dx;
  DrawButton("►"_cp, x, time.y + shift.dy, 10, 15, kBoxColour, 1, 1);
}

// Finds the box whose value equals the entry and redraws the marks of the whole row, so that the
// earlier choice is cleared along with setting the new one.
void DrawRowMarks(const ChoiceRow& row, Shift shift) {
  const std::string& value = Settings[row.entry];
  int chosen = -1;
  for (int i = 0; i < row.count; ++i)
    if (value == row.boxes[static_cast<size_t>(i)].value) chosen = i;
  if (chosen < 0) {
    // Returns before any drawing, so the marks already on the screen stay; on a freshly drawn page
    // the row has none.
    if (row.unmatched == Unmatched::kUnchanged) return;
    // Any word but "EIN" counts as off, so a switch entry holding "Ein" or nothing marks box 1,
    // "Aus". For kNoMark chosen stays -1, which equals no index, and the loop below clears every
    // mark.
    if (row.unmatched == Unmatched::kLastMarked) chosen = row.count - 1;
  }
  for (int i = 0; i < row.count; ++i)
    DrawMark(row.boxes[static_cast<size_t>(i)], shift, i == chosen);
}

// Relies on the order of kDisplayTimes. Any entry other than kCorrectionTime yields the question
// time, so callers pass only these two entries.
const DisplayTime& DisplayTimeOf(int entry) {
  return entry == kCorrectionTime ? kDisplayTimes[0] : kDisplayTimes[1];
}

// Switches between "DAUER" and a digit. The earlier digit is not kept: "5" becomes "DAUER" and
// then "1", which lies in the range of both times. The mark of the "Dauer" box is left to the
// DrawSetupPage call that follows in SetupScreen.
void ToggleDisplayTime(const DisplayTime& time, Shift shift) {
  std::string& value = Settings[time.entry];
  MouseHide();
  BlankValue(time, shift);
  if (value != kNoTimeLimit) {
    value = kNoTimeLimit;
  } else {
    value = "1";
    DrawValueField(time, shift);
  }
  MouseShow();
}

// Moves the time by step, -1 or 1, and wraps at both ends. The caller must rule out "DAUER" first,
// since the entry is taken as a number here. The box marks need no redrawing, because the time is
// limited both before and after.
void StepDisplayTime(const DisplayTime& time, Shift shift, int step) {
  std::string& value = Settings[time.entry];
  MouseHide();
  BlankValue(time, shift);
  int next = LeadingNumber(value) + step;
  // Correction time: 0 - 1 gives -1, which becomes 9. Question time: 1 - 1 gives 0, which also
  // becomes 9. Upwards, 9 + 1 gives 10, which becomes 0 or 1. Both tests look for the exact
  // neighbour of the range, so they count on a value from lowest to 9.
  if (next == time.lowest - 1) next = 9;
  if (next == 10) next = time.lowest;
  value = std::to_string(next);
  DrawValueField(time, shift);
  MouseShow();
}

}  // namespace

void DrawSetupPage(int x, int y, int w, int h, int full) {
  // The offset from the usual place: a window at (90, 100) gives (20, -20), and the box at (320,
  // 133) is drawn at (340, 113).
  const Shift shift{x - kUsualX, y - kUsualY};
  MouseHide();
  if (full == 1) {
    DrawSettingsFrame(x, y, w, h);
    for (const Label& label : kLabels)
      DrawAt(label.text, kLabelX + shift.dx, label.y + shift.dy, 8, 14);
    for (const ChoiceRow& row : kChoiceRows)
      for (int i = 0; i < row.count; ++i) DrawBox(row.boxes[static_cast<size_t>(i)], shift);
    for (const DisplayTime& time : kDisplayTimes) {
      DrawArrows(time, shift);
      DrawValueField(time, shift);
      DrawBox(time.endless, shift);
    }
    int warning_x = 80 + shift.dx;
    int warning_y = 360 + shift.dy;
    DrawTextProp("ACHTUNG: Umsetzen des Fragemodus setzt Statistik auf 0 !", warning_x, warning_y,
                 9, 0, 8);
    int ok_x = 495 + shift.dx;
    DrawButton("OK", ok_x, 360 + shift.dy, 10, 15, 4, 1, 1);
  }
  // The marks come after the boxes, which would otherwise be painted over them. They are read from
  // Settings each time, so an entry must be stored before this is called.
  for (const ChoiceRow& row : kChoiceRows) DrawRowMarks(row, shift);
  for (const DisplayTime& time : kDisplayTimes)
    DrawMark(time.endless, shift, SettingIs(time.entry, kNoTimeLimit));
  MouseShow();
}

// Saves the screen under the window before drawing on it, then handles one hit after another until
// "OK" is pressed. Each change goes straight into Settings, so there is no way to leave and
// discard it.
void SetupScreen(int x, int y, int w, int h) {
  const Shift shift{x - kUsualX, y - kUsualY};
  const ScreenImage below = OpenSettingsWindow(x, y, w, h);
  DrawSetupPage(x, y, w, h, 1);
  bool done = false;
  while (!done) {
    const Hit& hit = WaitForHit(kHits);
    switch (hit.action) {
      case Action::kChoose:
        // The entry is stored first, and the call with full = 0 then moves the mark without
        // drawing the frame, labels and boxes again.
        Settings[hit.entry] = hit.value;
        DrawSetupPage(x, y, w, h, 0);
        break;
      case Action::kToggle:
        ToggleDisplayTime(DisplayTimeOf(hit.entry), shift);
        DrawSetupPage(x, y, w, h, 0);
        break;
      case Action::kStepDown:
        // While the time is "DAUER" the arrows do nothing; only the "Dauer" box brings a digit
        // back.
        if (!SettingIs(hit.entry, kNoTimeLimit))
          StepDisplayTime(DisplayTimeOf(hit.entry), shift, -1);
        break;
      case Action::kStepUp:
        if (!SettingIs(hit.entry, kNoTimeLimit))
          StepDisplayTime(DisplayTimeOf(hit.entry), shift, 1);
        break;
      case Action::kLeave:
        done = true;
        break;
    }
  }
  // Writes the whole table to LERNOX.SET, even when nothing was changed, and puts the saved
  // rectangle back.
  CloseSettingsWindow(below);
}
