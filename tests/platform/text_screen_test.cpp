// Tests of the 80x25 text screen: printing at the cursor with colours, line ends, wrapping,
// scrolling, the bell byte, clearing and the rendering with the 8x16 font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

std::string RowText(int row) {
  std::string text;
  for (int column = 1; column <= 80; ++column) text += static_cast<char>(TextCharAt(row, column));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { SetScreenMode(ScreenMode::kText); }
};

TEST_F(TextScreenTest, ModeStartsGreyOnBlackAtTheTopLeft) {
  EXPECT_EQ(CurrentScreenMode(), ScreenMode::kText);
  TextPrint("Keine VGA Karte erkannt !");
  EXPECT_EQ(RowText(1), "Keine VGA Karte erkannt !");
  EXPECT_EQ(TextAttributeAt(1, 1), 0x07);
  TextPrint("\xC4\xC4", false);
  EXPECT_EQ(TextCharAt(2, 2), 0xC4);
}

TEST_F(TextScreenTest, PrintsAtTheCursorInTheCurrentColours) {
  TextSetCursor(5, 10);
  TextSetColours(14, 1);
  TextPrint("ab", false);
  TextPrint("c");
  EXPECT_EQ(RowText(5), std::string(9, ' ') + "abc");
  EXPECT_EQ(TextAttributeAt(5, 12), 0x1E);
  TextPrint("d");
  EXPECT_EQ(TextCharAt(6, 1), 'd');
}

TEST_F(TextScreenTest, LineEndsWrapAndBell) {
  TextPrint("one\r\ntwo\nthree\rfour", false);
  EXPECT_EQ(RowText(1), "one");
  EXPECT_EQ(RowText(2), "two");
  EXPECT_EQ(RowText(3), "three");
  EXPECT_EQ(RowText(4), "four");
  TextSetCursor(10, 1);
  TextPrint("x\ay");  // the bell prints nothing
  EXPECT_EQ(RowText(10), "xy");
  // A line of exactly 80 characters and its line end take one row, not two.
  TextSetCursor(12, 1);
  TextPrint(std::string(80, '='));
  TextPrint("next");
  EXPECT_EQ(RowText(13), "next");
  // A longer line wraps onto the next row.
  TextSetCursor(15, 1);
  TextPrint(std::string(80, '-') + "tail");
  EXPECT_EQ(RowText(16), "tail");
}

TEST_F(TextScreenTest, ScrollsAtTheBottom) {
  for (int line = 1; line <= 26; ++line) TextPrint("line " + std::to_string(line));
  // 26 lines and the final line end: lines 1 and 2 have scrolled off, the bottom row is empty.
  EXPECT_EQ(RowText(1), "line 3");
  EXPECT_EQ(RowText(24), "line 26");
  EXPECT_EQ(RowText(25), "");
  TextPrint("last", false);
  EXPECT_EQ(RowText(25), "last");
}

TEST_F(TextScreenTest, ClearUsesTheBackgroundAndHomesTheCursor) {
  TextPrint("old");
  TextSetColours(15, 4);
  TextClear();
  EXPECT_EQ(RowText(1), "");
  EXPECT_EQ(TextAttributeAt(25, 80), 0x4F);
  TextPrint("new", false);
  EXPECT_EQ(RowText(1), "new");
}

TEST_F(TextScreenTest, RendersCellsWithTheConsoleFont) {
  TextSetColours(14, 1);
  TextPrint("A", false);
  std::vector<uint8_t> pixels(640 * 400);
  RenderTextAttributes(pixels.data());
  const uint8_t* glyph = ConsoleFont8x16() + 'A' * 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(pixels[static_cast<size_t>(y * 640 + x)], (glyph[y] >> (7 - x)) & 1 ? 14 : 1);
  // The cells not printed keep the black background of the mode switch.
  EXPECT_EQ(pixels[8], 0);
  EXPECT_EQ(pixels[399 * 640 + 639], 0);
}

}  // namespace
