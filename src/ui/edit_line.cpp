// EditLine: the one-line entry field. Characters are appended at the end, Backspace takes the
// last one off, a block cursor follows the text and a character past the maximum is refused; a
// longer text given to it shows as much of it as the field holds.
#include "ui/internal/ui_internal.h"

namespace {

constexpr int kCellWidth = 9;
constexpr std::string_view kCursor = "■"_cp;
constexpr int kRefusedToneHz = 400;
constexpr int kRefusedToneTicks = 1;

bool IsAllowed(const EditLine& field, std::string_view key) {
  if (key.size() != 1) return false;
  int code = static_cast<unsigned char>(key[0]);
  for (const CodeRange& range : field.allowed)
    if (code >= range.first && code <= range.last) return true;
  return false;
}

int CellX(const EditLine& field, int index) {
  return field.x + kCellWidth * index;
}

// Cells are cleared over rows y+1..y+12 only; descenders below stay.
void ClearCells(const EditLine& field, int from_x, int to_x) {
  FillRectangle(from_x, field.y + 1, to_x, field.y + 12, field.fieldColour);
}

void DrawFieldText(const EditLine& field, std::string_view text, int at_x) {
  int x = at_x;
  int y = field.y;
  DrawFontText(text, x, y, kCellWidth, 0, field.textColour);
}

// Whether the cursor has no cell left behind a text of n characters.
bool CursorHidden(const EditLine& field, int n) {
  return n == field.maxLen && !field.cursorWhenFull;
}

// The text the field has cells for, and the cursor behind it where it has a cell for that too.
void DrawShownText(const EditLine& field) {
  std::string shown(EditLineShownText(field));
  if (!CursorHidden(field, static_cast<int>(shown.size()))) shown += kCursor;
  DrawFieldText(field, shown, field.x);
}

}  // namespace

const std::array<EditLineLayout, 4> kEditLineLayouts = {{
    {8, 405, {{{32, 255}}}, 69, 11, 3, false},
    {15, 71, {{{48, 57}, {65, 90}, {97, 122}, {128, 165}}}, 8, 14, 7, false},
    {15, 71, {{{32, 255}}}, 38, 14, 7, false},
    {400, 456, {{{32, 255}}}, 15, 0, 7, true},
}};

EditLine NewEditLine(EditLineKind kind, int origin_x, int origin_y, std::string_view initial_text) {
  const EditLineLayout& layout = kEditLineLayouts[static_cast<std::size_t>(kind)];
  EditLine field;
  field.text = initial_text;
  field.previous = initial_text;
  field.x = origin_x + layout.offset_x;
  field.y = origin_y + layout.offset_y;
  field.maxLen = layout.maxLen;
  field.allowed = layout.allowed;
  field.textColour = layout.textColour;
  field.fieldColour = layout.fieldColour;
  field.cursorWhenFull = layout.cursorWhenFull;
  return field;
}

std::string_view EditLineShownText(const EditLine& field) {
  return std::string_view(field.text).substr(0, static_cast<std::size_t>(field.maxLen));
}

void EditLineStart(const EditLine& field) {
  if (field.text.empty()) return;
  MouseHide();
  ClearCells(field, field.x, CellX(field, field.maxLen + 1));
  DrawShownText(field);
  MouseShow();
}

void EditLineShow(const EditLine& field) {
  if (field.text.empty()) return;
  MouseHide();
  DrawShownText(field);
  MouseShow();
}

void EditLineStep(EditLine& field, std::string_view key) {
  const bool appended = IsAllowed(field, key);
  if (appended) {
    field.text += key;
  } else if (key == "\b") {
    int n = static_cast<int>(field.text.size());
    if (n > field.maxLen) {
      // Only a text longer than the field (from a file edited by hand) gets here: its last
      // character lies beyond the field and was never drawn.
      field.text.pop_back();
    } else if (n > 0) {
      MouseHide();
      ClearCells(field, CellX(field, n - 1),
                 CursorHidden(field, n) ? CellX(field, n) : CellX(field, n + 1));
      DrawFieldText(field, kCursor, CellX(field, n - 1));
      MouseShow();
      field.text.pop_back();
    }
    field.justErased = true;
    key = {};
  }
  // The character that made the text too long is taken off again; a text that was longer
  // already stays whole.
  if (appended && static_cast<int>(field.text.size()) > field.maxLen) {
    field.text.pop_back();
    SpeakerTone(kRefusedToneHz, kRefusedToneTicks);
  }
  if (field.text.empty()) DrawFieldText(field, kCursor, field.x);
  if (field.text != field.previous && !field.text.empty() && !field.justErased) {
    int n = static_cast<int>(field.text.size());
    std::string shown = field.text.substr(field.text.size() - 1);
    MouseHide();
    if (CursorHidden(field, n)) {
      ClearCells(field, CellX(field, n - 1), CellX(field, n));
    } else {
      ClearCells(field, CellX(field, n - 1), CellX(field, n + 1));
      shown += kCursor;
    }
    DrawFieldText(field, shown, CellX(field, n - 1));
    MouseShow();
  }
  field.previous = field.text;
  field.justErased = false;
}

void EditLineRemoveCursor(const EditLine& field) {
  int n = static_cast<int>(EditLineShownText(field).size());
  MouseHide();
  ClearCells(field, CellX(field, n), CellX(field, n + 1));
  MouseShow();
}
