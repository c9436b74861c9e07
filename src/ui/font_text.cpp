// DrawFontText and DrawFontTextSlanted: text in the loaded 8x16 font, each glyph row put down as
// a line with the row's bits as its pattern.
#include "ui/internal/ui_internal.h"

namespace {

uint8_t LoadedGlyphRow(unsigned char code, int row) {
  return FontPointer[16 * code + row];
}

}  // namespace

// Row 0 of a glyph is never drawn, and the pattern's bit 15 (column x) is always 0.
void DrawFontText(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    for (int row = 1; row <= 15; ++row) {
      auto pattern = static_cast<uint16_t>(LoadedGlyphRow(code, row) * 128);
      DrawLine(x, y + row, x + 8, y + row, colour, pattern);
    }
    x += dx;
    y += dy;
  }
}

// Each glyph row becomes a band of three lines rising 4 pixels over 16 columns; every row lower
// in the glyph starts one column further left, so the character leans to the right.
void DrawFontTextSlanted(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    for (int row = 0; row <= 15; ++row) {
      uint16_t pattern = DoubleBits(LoadedGlyphRow(code, row));
      if (pattern == 0) continue;
      int row_x = x - row;
      int row_y = y + 3 * row;
      for (int band = 0; band < 3; ++band)
        DrawLine(row_x, row_y + 4 + band, row_x + 15, row_y + band, colour, pattern);
    }
    x += dx;
    y += dy;
  }
}
