// The 80x25 text screen: characters and attributes, the cursor with scrolling, and its rendering
// with the 8x16 ROM font.
#include <algorithm>

#include "platform/internal/vga_host.h"
#include "platform/speaker.h"
#include "platform/vga.h"

namespace {

// Keeps a grid of character cells with one write position and one current colour that all printing
// shares. TextPrint acts on the control bytes and passes the others to PutCharacter, which wraps
// through NewLine. Callers count rows and columns from 1, the stored position from 0. Clearing and
// printing report a display change; moving the cursor or choosing colours does not, as neither
// alters a cell.
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellHeight = 16;
constexpr uint8_t kBell = 7;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

std::array<Cell, kColumns * kRows> g_cells{};
int g_row = 0;     // 0-based
int g_column = 0;  // 0-based; kColumns means the row is full and the next character wraps
uint8_t g_attribute = 0x07;

Cell& CellAt(int row, int column) {
  return g_cells[static_cast<size_t>(row * kColumns + column)];
}

void NewLine() {
  g_column = 0;
  if (g_row < kRows - 1) {
    ++g_row;
    return;
  }
  // The last row scrolls instead of advancing. The ranges overlap, which std::copy allows here
  // because the destination starts before the source.
  std::copy(g_cells.begin() + kColumns, g_cells.end(), g_cells.begin());
  for (int column = 0; column < kColumns; ++column) CellAt(kRows - 1, column) = {' ', g_attribute};
}

void PutCharacter(uint8_t character) {
  // The wrap waits for the next character, so 80 characters followed by a line end advance one
  // row, not two.
  if (g_column >= kColumns) NewLine();
  CellAt(g_row, g_column) = {character, g_attribute};
  ++g_column;
}

}  // namespace

void TextClear() {
  g_cells.fill({' ', g_attribute});
  g_row = 0;
  g_column = 0;
  NoteDisplayChange();
}

void TextPrint(std::string_view bytes, bool newline) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    if (byte == kBell) {
      SpeakerBell();
    } else if (byte == kCarriageReturn || byte == kLineFeed) {
      // A carriage return followed by a line feed is one line end.
      if (byte == kCarriageReturn && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      NewLine();
    } else if (byte == kTab) {
      // At least one blank is written: column 5 goes to 8, column 8 to 16. On a full row the first
      // blank wraps.
      do PutCharacter(' ');
      while (g_column % 8 != 0 && g_column < kColumns);
    } else {
      PutCharacter(byte);
    }
  }
  if (newline) NewLine();
  NoteDisplayChange();
}

void TextSetColours(int foreground, int background) {
  // Foreground 14 on background 1 gives 1Eh.
  g_attribute = static_cast<uint8_t>((background & 15) << 4 | (foreground & 15));
}

void TextSetCursor(int row, int column) {
  g_row = std::clamp(row, 1, kRows) - 1;
  g_column = std::clamp(column, 1, kColumns) - 1;
}

uint8_t TextCharAt(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return ' ';
  return CellAt(row - 1, column - 1).character;
}

uint8_t TextAttributeAt(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  return CellAt(row - 1, column - 1).attribute;
}

// Writes 640 x 400 bytes, which `out` must have room for.
void RenderTextAttributes(uint8_t* out) {
  const uint8_t* font = ConsoleFont8x16();
  for (int row = 0; row < kRows; ++row) {
    for (int line = 0; line < kCellHeight; ++line) {
      for (int column = 0; column < kColumns; ++column) {
        const Cell& cell = CellAt(row, column);
        const uint8_t bits = font[cell.character * kCellHeight + line];
        const auto foreground = static_cast<uint8_t>(cell.attribute & 15);
        const auto background = static_cast<uint8_t>(cell.attribute >> 4);
        for (int bit = 7; bit >= 0; --bit) *out++ = (bits >> bit) & 1 ? foreground : background;
      }
    }
  }
}
