// The screen and input toolkit: bitmap text in the ROM fonts and the loaded font, bevelled frames,
// buttons, caption plates, the message box, mouse, keyboard and waiting services, the entry field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "ui/basics.h"

// ---- Text renderer ----

// The loaded 8x16 font: the data of "lernox.fnt" from byte 0 on (glyph of code c at 16c..16c+15).
inline constexpr int kFontBufferWords = 6401;
inline constexpr int kFontBufferBytes = 2 * kFontBufferWords;
extern std::array<uint16_t, kFontBufferWords>& FontBuffer;
// The glyph table DrawFontText and DrawFontTextSlanted read; start-up points it at FontBuffer.
extern const uint8_t*& FontPointer;
const uint8_t* FontBufferBytes();

// Asks the video BIOS for the ROM 8x14 font and the current INT 43h font and returns both
// addresses; keeps the 8x14 address for the 8x14 members. Once, before any 8x14 text is drawn.
void InitRomFonts(uint16_t& segment_8x14, uint16_t& offset_8x14, uint16_t& segment_int43,
                  uint16_t& offset_int43);

// ROM-font text, transparent: x and y are the start and on return the position after the text.
void DrawText(std::string_view text, int& x, int& y, int dx, int dy, int colour);
void DrawTextProp(std::string_view text, int& x, int& y, int dx, int dy, int colour);
void DrawTextTall(std::string_view text, int& x, int& y, int dx, int dy, int colour);
void DrawTextBig(std::string_view text, int& x, int& y, int dx, int dy, int colour);
void DrawText14(std::string_view text, int& x, int& y, int dx, int dy, int colour);
void DrawText14TallProp(std::string_view text, int& x, int& y, int dx, int dy, int colour);

// Loaded-font text as patterned lines: the glyph covers columns x+1..x+8 and rows y+1..y+15.
void DrawFontText(std::string_view text, int& x, int& y, int dx, int dy, int colour);
// Loaded-font text twice as wide and three times as tall, leaning to the right.
void DrawFontTextSlanted(std::string_view text, int& x, int& y, int dx, int dy, int colour);

// ---- Frames, buttons and message box ----

// Bevelled rectangle over columns x..x+w and rows y..y+h; fill = 1 paints it first; raised = 1
// lights the top and left edges (15) and shades the others (8), anything else the reverse.
void DrawFrame(int x, int y, int w, int h, int fill_colour, int fill, int raised);
// The rim of a window over columns x..x+w and rows y..y+h: a raised plate of rim_colour, a black
// groove 5 pixels in, and the raised inside of inside_colour 7 pixels in.
void DrawWindowFrame(int x, int y, int w, int h, int rim_colour, int inside_colour);
// Push button with its caption from x + 2; x grows by 2 + length x dx.
void DrawButton(std::string_view text, int& x, int y, int dx, int text_colour, int fill_colour,
                int raised, int fill);
// Raised caption plate; x grows by length x dx.
void DrawLabel(std::string_view text, int& x, int y, int dx, int text_colour, int fill_colour);
// A message box: a raised plate w x h at (x, y) with its shadow and groove, and up to three lines
// from (x + 10, y + 10), 15 pixels apart. Its place is the standard message line's unless told.
struct MessageBox {
  std::array<std::string_view, 3> lines{};
  bool tone = false;  // 450 Hz before a box that goes away
  int wait = 0;       // 1 or 2: that many seconds or until a key; 4: a key or a click; else none
  int x = 10, y = 220, w = 620, h = 27;
  bool keep = false;  // stays on the screen; else the screen below is put back afterwards
  int dx = 10;        // from one character to the next
  int fill_colour = 4;
  int text_colour = 15;
};
void ShowMessage(const MessageBox& box);

// The standard message line across the middle of the screen (box at 10, 220, 620 x 27, the screen
// below put back afterwards). An error is white on red with the 450 Hz tone and waits for a key
// or a click unless told to wait 1 or 2 seconds; a notice is yellow on blue.
void ShowErrorLine(std::string_view text, int wait = 4, int dx = 10);
void ShowInfoLine(std::string_view text, int tone, int wait, int text_colour = 14, int dx = 10);

// The bevelled grey bar with the slanted program title at the top of every graphics screen.
void DrawTitleBar();

// ---- Mouse, keyboard and waiting ----

// Driver reset; returns the driver's answer (0FFFFh when present).
int MouseReset();
void MouseShow();
void MouseHide();
// x and y always; button only when the state changes: 1 or 2 once per press, 0 at the release.
void MouseStatus(int& x, int& y, int& button);
void FlushKeyboard();
// "" when no key waits; one byte, or code 0 and the scan code for an extended key.
std::string PollKey();
// Up to `seconds` seconds or until a key waits (0: a key only); the key stays in the buffer.
void WaitSeconds(int32_t seconds);
// Discards waiting keys, waits for a new key or a click and discards the key.
void WaitKeyOrClick();

// A click area in screen coordinates, bounds inclusive, and the button value (1 left, 2 right)
// that it answers.
struct HitArea {
  int x1 = 0, x2 = -1, y1 = 0, y2 = -1;
  int button = 1;
};
// Whether a click of `button` at (x, y) lies in the area.
constexpr bool InHitArea(const HitArea& area, int x, int y, int button) {
  return button == area.button && x >= area.x1 && x <= area.x2 && y >= area.y1 && y <= area.y2;
}

// The loop of a window worked with the mouse only: polls the keyboard, discarding its keys, and
// the mouse until a press lands in the `area` of one of `hits`, tested in order, and returns that
// hit. A press that lands nowhere stays pending, so that moving onto an area with the button held
// fires it; the press that fired is used up.
template <typename Hit, size_t kCount>
const Hit& WaitForHit(const std::array<Hit, kCount>& hits) {
  int x = 0, y = 0, button = 0;
  for (;;) {
    PollKey();
    MouseStatus(x, y, button);
    for (const Hit& hit : hits)
      if (InHitArea(hit.area, x, y, button)) return hit;
  }
}

// ---- Text entry field ----

struct CodeRange {
  int first = 0;
  int last = -1;
};

// One entry field: text grows at the end, Backspace takes the last character off.
struct EditLine {
  std::string text;
  std::string previous;
  bool justErased = false;
  int x = 0;
  int y = 0;
  int maxLen = 0;
  std::array<CodeRange, 4> allowed{};
  int textColour = 0;
  int fieldColour = 0;
  bool cursorWhenFull = false;
};

// The fields of the program; the dialog fields sit at an offset from their dialog's origin.
enum class EditLineKind { kAnswer, kLibraryName, kEditorProgramPath, kSearchTerm };
// Where each kind of field sits and which characters it takes.
struct EditLineLayout {
  int offset_x = 0;
  int offset_y = 0;
  std::array<CodeRange, 4> allowed{};
  int maxLen = 0;
  int textColour = 0;
  int fieldColour = 0;
  bool cursorWhenFull = false;
};
extern const std::array<EditLineLayout, 4> kEditLineLayouts;

// A field of that kind for a dialog at (origin_x, origin_y) (0, 0 for the fixed fields).
EditLine NewEditLine(EditLineKind kind, int origin_x, int origin_y, std::string_view initial_text);
// The start of a field that shows its initial text itself (the search term): when the text is
// not empty, clears the whole width and draws the text followed by the cursor.
void EditLineStart(const EditLine& field);
// Draws the text again with its cursor over cells the caller has just cleared (nothing when the
// text is empty, which shows no cursor before the first key).
void EditLineShow(const EditLine& field);
// Applies one key (possibly "") to the field and updates the screen.
void EditLineStep(EditLine& field, std::string_view key);
// Clears the cell behind the text, where a field with cursorWhenFull shows its cursor.
void EditLineRemoveCursor(const EditLine& field);

// A window that asks for one line of text in a field: three lines of explanation, the field in a
// sunken frame, OK, and ABBRUCH where the question can be cancelled.
struct EntryDialogLine {
  std::string_view text;
  int colour = 15;
};
struct EntryDialog {
  int inside_colour = 7;
  std::array<EntryDialogLine, 3> lines;
  EditLineKind field = EditLineKind::kLibraryName;
  int field_frame_width = 0;
  bool can_cancel = false;
};
// Runs the dialog at (x, y) over the screen until Enter or OK (true) or ABBRUCH (false), then puts
// back what it covered. text holds the initial text and afterwards the field's text, untrimmed.
bool RunEntryDialog(int x, int y, int w, int h, const EntryDialog& dialog, std::string& text);
