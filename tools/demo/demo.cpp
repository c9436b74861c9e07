// A demonstration of the display layer: pattern lines, rectangles, circles, arcs and fills, and the
// three glyph tables, the ROM fonts drawn through the VGA registers; ends on Esc or a left click.
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace {

constexpr uint16_t kSequencer = 0x3C4, kGraphics = 0x3CE;

// Puts down one 8-bit glyph row at (x, y) as the ROM-font renderer does: the row as a shifted
// 16-bit mask over two bytes, each byte read to load the latches and written back with
// Set/Reset supplying the colour.
void PutGlyphRow(int x, int y, uint8_t bits) {
  const auto mask = static_cast<uint16_t>((bits << 8) >> (x % 8));
  const auto offset = static_cast<uint16_t>(y * kBytesPerRow + x / 8);
  OutPortByte(kGraphics + 1, static_cast<uint8_t>(mask >> 8));
  PokeByte(kVideoSegment, offset, PeekByte(kVideoSegment, offset));
  const auto next = static_cast<uint16_t>(offset + 1);
  OutPortByte(kGraphics + 1, static_cast<uint8_t>(mask & 0xFF));
  PokeByte(kVideoSegment, next, PeekByte(kVideoSegment, next));
}

// Draws the glyph of `code` from a ROM table at segment:offset with `height` rows.
void PutRomGlyph(uint16_t segment, uint16_t offset, int height, uint8_t code, int x, int y) {
  for (int row = 0; row < height; ++row) {
    const auto at = static_cast<uint16_t>(offset + code * height + row);
    PutGlyphRow(x, y + row, PeekByte(segment, at));
  }
}

void BeginRomText(int colour) {
  OutPortWord(kSequencer, 0x0F02);
  OutPortWord(kGraphics, 0x0F01);
  OutPortWord(kGraphics, static_cast<uint16_t>((colour & 0xFF) << 8));
  OutPortByte(kGraphics, 0x08);
}

void EndRomText() {
  OutPortWord(kGraphics, 0x0001);
  OutPortWord(kGraphics, 0xFF08);
}

void DrawText8x8(std::string_view text, int x, int y, int dx, int colour) {
  BeginRomText(colour);
  for (char c : text) {
    PutRomGlyph(kRomFont8x8Segment, kRomFont8x8Offset, 8, static_cast<uint8_t>(c), x, y);
    x += dx;
  }
  EndRomText();
}

// The glyph of the 8x16 font as the loaded-font renderer draws it: rows 1 to 15 as 9-pixel
// pattern lines whose leftmost pixel is never painted.
void PutFontGlyph(uint8_t code, int x, int y, int colour) {
  const uint8_t* glyph = ConsoleFont8x16() + code * 16;
  for (int row = 1; row < 16; ++row)
    DrawLine(x, y + row, x + 8, y + row, colour, static_cast<uint16_t>(glyph[row] * 128));
}

void DrawPatternLines() {
  const uint16_t patterns[] = {0xFFFF, 0xF0F0, 0xAAAA, 0xFF00, 0x8888, 0xE4E4, 0xC3C3, 0x8000};
  for (int i = 0; i < 8; ++i) {
    DrawLine(10, 30 + 8 * i, 200, 30 + 8 * i, 9 + i % 7, patterns[i]);
    DrawLine(210 + 6 * i, 30, 250 + 6 * i, 150, 2 + i, patterns[i]);
  }
  DrawRectangle(8, 26, 202, 92, 15, 0xCCCC);
  DrawRectangle(10, 100, 200, 150, 7);
  FillRectangle(14, 104, 196, 146, 1);
  DrawLine(14, 104, 196, 146, 14);
  DrawLine(196, 104, 14, 146, 14, 0xF0F0);
}

void DrawFaces() {
  // A smiling face: outline, filled head, eyes and a mouth of three arcs.
  DrawCircle(360, 90, 31, 9);
  DrawCircle(360, 90, 30, 14);
  FloodFill(360, 90, 14, 14);
  DrawCircle(340, 80, 7, 12);
  FloodFill(340, 80, 12, 12);
  DrawCircle(380, 80, 7, 12);
  FloodFill(380, 80, 12, 12);
  for (int i = 0; i < 3; ++i) DrawArc(360, 93 + i, 20, i == 1 ? 0 : 4, 3.64, 5.78);
  // A frowning face next to it.
  DrawCircle(450, 90, 30, 11);
  FloodFill(450, 90, 3, 11);
  for (int i = 0; i < 3; ++i) DrawArc(450, 120 + i, 20, i == 1 ? 0 : 4, 0.5, 2.64);
  // Quarter arcs round one centre, and an arc across angle 0.
  for (int q = 0; q < 4; ++q) DrawArc(560, 90, 20 + 8 * q, 10 + q, q * 1.5708, (q + 1) * 1.5708);
  DrawArc(560, 90, 60, 15, 5.5, 0.8);
  // A fill bounded by a ring that the fill colour crosses: the whole ring's inside is filled.
  DrawCircle(560, 90, 12, 15);
  DrawLine(550, 90, 570, 90, 5);
  FloodFill(556, 86, 5, 15);
}

void DrawGlyphTables() {
  DrawText8x8("ROM 8x8", 10, 180, 8, 15);
  DrawText8x8("ROM 8x14", 190, 180, 8, 15);
  DrawText8x8("lernox.fnt 8x16", 370, 180, 8, 15);
  for (int code = 0; code < 256; ++code) {
    const int column = code % 16, row = code / 16;
    const auto c = static_cast<uint8_t>(code);
    const int colour = code < 128 ? 15 : 11;
    BeginRomText(colour);
    PutRomGlyph(kRomFont8x8Segment, kRomFont8x8Offset, 8, c, 10 + 10 * column, 195 + 10 * row);
    PutRomGlyph(kRomFont8x14Segment, kRomFont8x14Offset, 14, c, 190 + 10 * column, 195 + 15 * row);
    EndRomText();
    PutFontGlyph(c, 370 + 10 * column, 194 + 17 * row, colour);
  }
  DrawText8x8("Esc or click ends", 10, 440, 8, 7);
}

}  // namespace

int main() {
  PlatformStart();
  SetScreenMode(ScreenMode::kGraphics);
  DrawText8x8("Display layer: lines, circles, arcs, fills, fonts", 10, 8, 8, 14);
  DrawPatternLines();
  DrawFaces();
  DrawGlyphTables();
  MouseDriverReset();
  MouseDriverShow();
  for (;;) {
    uint16_t buttons = 0, x = 0, y = 0;
    MouseDriverStatus(buttons, x, y);
    if (buttons & 1) break;
    if (KeyboardPoll() == "\x1b") break;
  }
  PlatformExit(0);
}
