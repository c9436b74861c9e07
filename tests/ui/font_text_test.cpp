// Pixel tests of the loaded-font text: the cell's first column and row stay untouched, glyph bits
// land one column to the right, and the slanted form puts each row down as a rising band.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/internal/ui_internal.h"

namespace {

class FontText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetUiValues();  // an empty font
    SetScreenMode(ScreenMode::kGraphics);
    FontPointer = FontBufferBytes();
  }
  void SetGlyphRow(unsigned char code, int row, uint8_t bits) {
    reinterpret_cast<uint8_t*>(FontBuffer.data())[16 * code + row] = bits;
  }
  // Pixels in the area that are not `background`.
  static int CountPainted(int x1, int y1, int x2, int y2, int background) {
    int painted = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) painted += PixelAttribute(x, y) != background;
    return painted;
  }
};

TEST_F(FontText, NeverPaintsColumnXOrRowYOfTheCell) {
  for (int row = 0; row < 16; ++row) SetGlyphRow('A', row, 0xFF);
  FillRectangle(280, 180, 330, 230, 2);
  int x = 300;
  int y = 200;
  DrawFontText("A", x, y, 9, 0, 12);
  EXPECT_EQ(x, 309);
  EXPECT_EQ(y, 200);
  for (int py = 180; py <= 230; ++py)
    for (int px = 280; px <= 330; ++px) {
      bool glyph = px >= 301 && px <= 308 && py >= 201 && py <= 215;
      ASSERT_EQ(PixelAttribute(px, py), glyph ? 12 : 2) << px << "," << py;
    }
}

TEST_F(FontText, DrawsTheGlyphBitsOfTheLoadedFont) {
  std::memcpy(FontBuffer.data(), ConsoleFont8x16(), 4096);
  FillRectangle(0, 0, 100, 40, 7);
  int x = 20;
  int y = 10;
  DrawFontText("gä"_cp, x, y, 8, 1, 0);
  EXPECT_EQ(x, 36);
  EXPECT_EQ(y, 12);
  const uint8_t* font = ConsoleFont8x16();
  const unsigned char codes[] = {'g', 132};
  for (int i = 0; i < 2; ++i)
    for (int row = 1; row < 16; ++row)
      for (int k = 0; k < 8; ++k) {
        bool set = (font[16 * codes[i] + row] >> (7 - k)) & 1;
        EXPECT_EQ(PixelAttribute(20 + 8 * i + 1 + k, 10 + i + row), set ? 0 : 7);
      }
}

TEST_F(FontText, SlantedRowsAreBandsOfThreeRisingLinesShiftedLeftPerRow) {
  SetGlyphRow('X', 3, 0x81);  // doubled: the two left-most and the two right-most columns
  FillRectangle(150, 150, 250, 250, 1);
  int x = 200;
  int y = 180;
  DrawFontTextSlanted("X", x, y, 21, 0, 14);
  EXPECT_EQ(x, 221);
  EXPECT_EQ(y, 180);
  const int row_x = 200 - 3;
  const int row_y = 180 + 9;
  for (int band = 0; band < 3; ++band) {
    EXPECT_EQ(PixelAttribute(row_x, row_y + 4 + band), 14);
    EXPECT_EQ(PixelAttribute(row_x + 1, row_y + 4 + band), 14);
    EXPECT_EQ(PixelAttribute(row_x + 14, row_y + band), 14);
    EXPECT_EQ(PixelAttribute(row_x + 15, row_y + band), 14);
  }
  // Rows whose byte is 0 draw nothing; the one row covers 4 columns of 3 pixels each.
  EXPECT_EQ(CountPainted(150, 150, 250, 250, 1), 12);
}

}  // namespace
