// Pixel tests of the ROM-font text members: glyph placement on and off byte boundaries, colours,
// the register state they leave, row doubling, widening and the proportional advance.
#include <gtest/gtest.h>

#include "ui/internal/ui_internal.h"

namespace {

// A background in which neighbouring pixels differ, so a lost latch value shows.
int Background(int x, int y) {
  return (x + 3 * y) % 16 == 14 ? 5 : (x + 3 * y) % 16;
}

void PaintBackground(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) DrawPoint(x, y, Background(x, y));
}

bool Bit(uint8_t row, int column) {
  return (row >> (7 - column)) & 1;
}

class TextRenderer : public ::testing::Test {
 protected:
  void SetUp() override {
    SetScreenMode(ScreenMode::kGraphics);
    uint16_t seg14, off14, seg43, off43;
    InitRomFonts(seg14, off14, seg43, off43);
  }
};

// Every pixel of the area is either a set glyph bit in `colour` or the untouched background.
// glyph(x, y) answers whether the text covers that pixel.
template <typename Covered>
void ExpectText(int x1, int y1, int x2, int y2, int colour, Covered covered) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      int expected = covered(x, y) ? colour : Background(x, y);
      ASSERT_EQ(PixelAttribute(x, y), expected) << "pixel " << x << "," << y;
    }
}

TEST_F(TextRenderer, DrawTextPutsEachGlyphAtItsPositionOnAndOffByteBoundaries) {
  for (int start_x : {100, 101}) {
    PaintBackground(88, 40, 140, 70);
    int x = start_x;
    int y = 50;
    DrawText("AB", x, y, 8, 0, 14);
    EXPECT_EQ(x, start_x + 16);
    EXPECT_EQ(y, 50);
    const uint8_t* font = RomFont8x8();
    ExpectText(88, 40, 140, 70, 14, [&](int px, int py) {
      int column = px - start_x;
      int row = py - 50;
      if (column < 0 || column >= 16 || row < 0 || row >= 8) return false;
      unsigned char code = "AB"[column / 8];
      return Bit(font[8 * code + row], column % 8);
    });
  }
}

TEST_F(TextRenderer, ColourUsesTheLowFourBitsAndZeroDrawsBlack) {
  const uint8_t* font = RomFont8x8();
  const uint8_t row3 = font[8 * 'H' + 3];  // the cross bar: all eight columns mostly set
  for (auto [colour, shown] : {std::pair{0, 0}, {14, 14}, {0x1E, 14}, {0xF7, 7}, {255, 15}}) {
    FillRectangle(0, 0, 40, 20, 9);
    int x = 8;
    int y = 4;
    DrawText("H", x, y, 8, 0, colour);
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(PixelAttribute(8 + k, 7), Bit(row3, k) ? shown : 9) << "colour " << colour;
  }
}

TEST_F(TextRenderer, LeavesSetResetDisabledAndTheBitMaskOpen) {
  int x = 0;
  int y = 0;
  DrawText("A", x, y, 8, 0, 12);
  // A plain write after the text: with Set/Reset off and Bit Mask FFh the data byte lands as it is.
  const uint16_t offset = 80 * 100 + 10;
  PeekByte(kVideoSegment, offset);
  PokeByte(kVideoSegment, offset, 0x00);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(PixelAttribute(80 + k, 100), 0);
  PeekByte(kVideoSegment, offset);
  PokeByte(kVideoSegment, offset, 0xFF);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(PixelAttribute(80 + k, 100), 15);
}

TEST_F(TextRenderer, EmptyTextDrawsNothingAndKeepsThePosition) {
  PaintBackground(0, 0, 30, 30);
  int x = 10;
  int y = 10;
  DrawText("", x, y, 8, 0, 14);
  DrawTextProp("", x, y, 9, 0, 14);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  ExpectText(0, 0, 30, 30, 14, [](int, int) { return false; });
}

TEST_F(TextRenderer, TallDoublesTheRowsAndBigAlsoTheWidth) {
  const uint8_t* font = RomFont8x8();
  PaintBackground(190, 90, 240, 130);
  int x = 203;
  int y = 100;
  DrawTextTall("W", x, y, 9, 0, 13);
  EXPECT_EQ(x, 212);
  ExpectText(190, 90, 240, 130, 13, [&](int px, int py) {
    int column = px - 203;
    int row = py - 100;
    return column >= 0 && column < 8 && row >= 0 && row < 16 &&
           Bit(font[8 * 'W' + row / 2], column);
  });

  // A big character is 16 wide but advances by dx only, so the next one overlaps it.
  PaintBackground(290, 90, 340, 130);
  x = 301;
  y = 100;
  DrawTextBig("W", x, y, 10, 0, 13);
  EXPECT_EQ(x, 311);
  ExpectText(290, 90, 340, 130, 13, [&](int px, int py) {
    int column = px - 301;
    int row = py - 100;
    return column >= 0 && column < 16 && row >= 0 && row < 16 &&
           Bit(font[8 * 'W' + row / 2], column / 2);
  });
}

TEST_F(TextRenderer, FourteenLineMembersUseTheRomFont8x14) {
  const uint8_t* font = RomFont8x14();
  PaintBackground(30, 290, 80, 340);
  int x = 45;
  int y = 300;
  DrawText14("g", x, y, 9, 0, 11);
  EXPECT_EQ(x, 54);
  ExpectText(30, 290, 80, 320, 11, [&](int px, int py) {
    int column = px - 45;
    int row = py - 300;
    return column >= 0 && column < 8 && row >= 0 && row < 14 && Bit(font[14 * 'g' + row], column);
  });

  PaintBackground(130, 290, 180, 340);
  x = 141;
  y = 300;
  DrawText14TallProp("g", x, y, 9, 0, 11);
  EXPECT_EQ(x, 141 + 9 - NarrowTable['g']);
  ExpectText(130, 290, 180, 340, 11, [&](int px, int py) {
    int column = px - 141;
    int row = py - 300;
    return column >= 0 && column < 8 && row >= 0 && row < 28 &&
           Bit(font[14 * 'g' + row / 2], column);
  });
}

TEST_F(TextRenderer, ProportionalAdvanceNarrowsByBothNeighbours) {
  struct Case {
    const char* text;
    int dx;
    int advance;
  };
  const Case cases[] = {
      {"II", 9, (9 - 4) + (9 - 2)}, {"MW", 9, 18}, {"I", 9, 7}, {",", 9, 6}, {"A", 11, 11},
      {"a,", 9, (9 - 4) + (9 - 3)},
  };
  for (const Case& c : cases) {
    int x = 20;
    int y = 200;
    DrawTextProp(c.text, x, y, c.dx, 0, 1);
    EXPECT_EQ(x, 20 + c.advance) << c.text;
    EXPECT_EQ(y, 200);
    x = 20;
    DrawText14TallProp(c.text, x, y, c.dx, 0, 1);
    EXPECT_EQ(x, 20 + c.advance) << c.text;
  }
  // The second I of "II" stands 5 pixels after the first.
  const uint8_t* font = RomFont8x8();
  PaintBackground(0, 400, 40, 420);
  int x = 10;
  int y = 405;
  DrawTextProp("II", x, y, 9, 0, 14);
  ExpectText(0, 400, 40, 420, 14, [&](int px, int py) {
    int row = py - 405;
    if (row < 0 || row >= 8) return false;
    auto set_at = [&](int left) {
      return px >= left && px < left + 8 && Bit(font[8 * 'I' + row], px - left);
    };
    return set_at(10) || set_at(15);
  });
}

TEST(NarrowTable, HoldsTheNarrowingOfEachCharacter) {
  const std::pair<int, int> cases[] = {
      {'M', 0}, {'W', 0}, {'@', 0}, {'&', 0}, {'0', 0}, {'m', 0}, {'w', 0}, {'_', 0},
      {'B', 1}, {'2', 1}, {'z', 1}, {'!', 1}, {'^', 1}, {' ', 2}, {'I', 2}, {'1', 2},
      {'l', 2}, {'`', 2}, {',', 3}, {31, 0},  {'{', 0}, {132, 0}, {255, 0},
  };
  for (auto [code, narrowing] : cases) EXPECT_EQ(NarrowTable[code], narrowing) << code;
}

TEST(DoubleBits, SetsBothBitsOfEachPair) {
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0x00, 0x0000}, {0xFF, 0xFFFF}, {0x81, 0xC003},   {0x0F, 0x00FF},
      {0x55, 0x3333}, {0x80, 0xC000}, {0x1281, 0xC003},  // the high byte is not looked at
  };
  for (auto [value, doubled] : cases) EXPECT_EQ(DoubleBits(value), doubled) << value;
  EXPECT_EQ(static_cast<int16_t>(DoubleBits(0xFF)), -1);
}

}  // namespace
