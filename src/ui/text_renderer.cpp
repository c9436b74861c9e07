// TextRenderer: the ROM-font text members, writing glyph rows straight into video memory through
// the sequencer and graphics controller, and FontPointer, the glyph table of the loaded font.
#include "ui/internal/ui_internal.h"

namespace {

// Each of these ports takes a register index, and the data port lies one above it, so a word
// written to the index port sets both at once.
constexpr uint16_t kSequencerPort = 0x3C4;
constexpr uint16_t kGraphicsPort = 0x3CE;
constexpr uint16_t kGraphicsDataPort = 0x3CF;
constexpr uint8_t kMapMaskIndex = 0x02;
constexpr uint8_t kSetResetIndex = 0x00;
constexpr uint8_t kEnableSetResetIndex = 0x01;
constexpr uint8_t kBitMaskIndex = 0x08;

enum class RomFont { k8x8, k8x14 };
enum class RowPlacement { kOnce, kTwice };
enum class Width { kNormal, kDoubled };
enum class Advance { kFixed, kProportional };

// The four choices that tell the public members apart; DrawRomText does the work for all of them.
struct Member {
  RomFont font;
  RowPlacement rows;
  Width width;
  Advance advance;
};

// The low byte reaches the index port and the high byte the data port: index 02h with data 0Fh
// gives 0F02h.
uint16_t RegisterWord(uint8_t index, uint8_t data) {
  return static_cast<uint16_t>(data << 8 | index);
}

// Glyphs lie one after another, 8 or 14 bytes each, so code 65 starts 520 or 910 bytes into its
// table. The 8x14 address is valid only after InitRomFonts.
uint8_t GlyphRow(RomFont font, unsigned char code, int row) {
  if (font == RomFont::k8x8)
    return PeekByte(kRomFont8x8Segment, static_cast<uint16_t>(kRomFont8x8Offset + 8 * code + row));
  return PeekByte(Font14Segment, static_cast<uint16_t>(Font14Offset + 14 * code + row));
}

// Reading loads the latches; the write then stores the Set/Reset colour in the masked bits and the
// latched old pixels elsewhere.
void MaskedWrite(uint16_t offset, uint8_t bit_mask) {
  // Only the data port is written, so the graphics controller's index must still select the bit
  // mask, as DrawRomText leaves it.
  OutPortByte(kGraphicsDataPort, bit_mask);
  uint8_t old_value = PeekByte(kVideoSegment, offset);
  // The byte's value does not matter, since Set/Reset supplies all four planes; the write itself
  // is what counts.
  PokeByte(kVideoSegment, offset, old_value);
}

// Eight pixels of a glyph row at (x, pixel_row): bit 7 of bits is pixel x.
void PutGlyphRow(uint8_t bits, int x, int pixel_row) {
  uint16_t offset = static_cast<uint16_t>(kBytesPerRow * pixel_row + (x >> 3));
  // The row is spread over two bytes: bits 81h at x = 13 give 0408h, so mask 04h goes to byte
  // column 1 and 08h to column 2. With x a multiple of 8 the second mask is 0 and changes no
  // pixel.
  unsigned masks = (static_cast<unsigned>(bits) << 8) >> (x & 7);
  MaskedWrite(offset, static_cast<uint8_t>(masks >> 8));
  MaskedWrite(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(masks & 0xFF));
}

void PutRow(const Member& member, uint8_t bits, int x, int pixel_row) {
  if (member.width == Width::kNormal) {
    PutGlyphRow(bits, x, pixel_row);
    return;
  }
  // 81h becomes C003h: C0h covers the left eight pixels and 03h the right eight.
  uint16_t doubled = DoubleBits(bits);
  PutGlyphRow(static_cast<uint8_t>(doubled >> 8), x, pixel_row);
  PutGlyphRow(static_cast<uint8_t>(doubled & 0xFF), x + 8, pixel_row);
}

// Only set glyph bits are painted, so the background stays. x and y come back moved past the text,
// and an empty text leaves them unchanged.
void DrawRomText(const Member& member, std::string_view text, int& x, int& y, int dx, int dy,
                 int colour) {
  OutPortWord(kSequencerPort, RegisterWord(kMapMaskIndex, 0x0F));
  OutPortWord(kGraphicsPort, RegisterWord(kEnableSetResetIndex, 0x0F));
  OutPortWord(kGraphicsPort, RegisterWord(kSetResetIndex, static_cast<uint8_t>(colour & 0xFF)));
  // This has to follow the word writes above, which select other registers; MaskedWrite relies on
  // this index.
  OutPortByte(kGraphicsPort, kBitMaskIndex);
  int glyph_rows = member.font == RomFont::k8x8 ? 8 : 14;
  int cur_x = x;
  int cur_y = y;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<unsigned char>(text[i]);
    for (int row = 0; row < glyph_rows; ++row) {
      uint8_t bits = GlyphRow(member.font, code, row);
      if (member.rows == RowPlacement::kOnce) {
        PutRow(member, bits, cur_x, cur_y + row);
      } else {
        // Row 3 of a glyph fills pixel rows 6 and 7 below cur_y.
        PutRow(member, bits, cur_x, cur_y + 2 * row);
        PutRow(member, bits, cur_x, cur_y + 2 * row + 1);
      }
    }
    int step = dx;
    if (member.advance == Advance::kProportional) {
      int next_narrowing = 0;
      if (i + 1 < text.size())
        next_narrowing = NarrowTable[static_cast<unsigned char>(text[i + 1])];
      // Both neighbours narrow the gap: "il" with dx 8 advances 8 - 2 - 2 = 4 after the i, and 6
      // after the l, which has no successor.
      step -= NarrowTable[code] + next_narrowing;
    }
    cur_x += step;
    cur_y += dy;
  }
  // With Set/Reset off and the mask full again, later plain writes to video memory store their own
  // data in all eight pixels.
  OutPortWord(kGraphicsPort, RegisterWord(kEnableSetResetIndex, 0x00));
  OutPortWord(kGraphicsPort, RegisterWord(kBitMaskIndex, 0xFF));
  x = cur_x;
  y = cur_y;
}

}  // namespace

// Asks the video BIOS for two font addresses, returned in ES:BP: the ROM 8x14 font, then the one
// interrupt vector 43h holds. The first pair is copied out before the second call overwrites
// RegsOut.
void InitRomFonts(uint16_t& segment_8x14, uint16_t& offset_8x14, uint16_t& segment_int43,
                  uint16_t& offset_int43) {
  RegsIn.ax = 0x1130;
  RegsIn.bx = 0x0200;
  CallInterrupt(0x10, RegsIn, RegsOut);
  segment_8x14 = RegsOut.es;
  offset_8x14 = RegsOut.bp;
  RegsIn.ax = 0x1130;
  RegsIn.bx = 0x0100;
  CallInterrupt(0x10, RegsIn, RegsOut);
  segment_int43 = RegsOut.es;
  offset_int43 = RegsOut.bp;
  // GlyphRow reads these, so this must run before DrawText14 or DrawText14TallProp.
  Font14Segment = segment_8x14;
  Font14Offset = offset_8x14;
}

void DrawText(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x8, RowPlacement::kOnce, Width::kNormal, Advance::kFixed}, text, x, y, dx,
              dy, colour);
}

void DrawTextProp(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x8, RowPlacement::kOnce, Width::kNormal, Advance::kProportional}, text, x,
              y, dx, dy, colour);
}

void DrawTextTall(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x8, RowPlacement::kTwice, Width::kNormal, Advance::kFixed}, text, x, y,
              dx, dy, colour);
}

// Characters are 16 by 16 pixels, but dx is used as given, so the caller must allow for the
// doubled width.
void DrawTextBig(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x8, RowPlacement::kTwice, Width::kDoubled, Advance::kFixed}, text, x, y,
              dx, dy, colour);
}

void DrawText14(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x14, RowPlacement::kOnce, Width::kNormal, Advance::kFixed}, text, x, y,
              dx, dy, colour);
}

// Characters are 28 pixel rows high, 14 rows drawn twice, and 8 wide before narrowing of the
// advance.
void DrawText14TallProp(std::string_view text, int& x, int& y, int dx, int dy, int colour) {
  DrawRomText({RomFont::k8x14, RowPlacement::kTwice, Width::kNormal, Advance::kProportional}, text,
              x, y, dx, dy, colour);
}
