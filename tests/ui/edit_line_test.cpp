// Tests of the entry field: which keys each instance takes, the refused character past the
// maximum with its tone, and what Backspace and a new character do to the cells on screen.
#include <gtest/gtest.h>

#include <cstring>

#include "support/fake_backend.h"
#include "support/screen_fixture.h"
#include "ui/ui.h"

namespace {

// Drives the entry field one key at a time through EditLineStep and checks the field's text, the
// recorded tones and the cells on the screen. The fixture starts the screen with the console font,
// so the glyphs drawn can be compared bit by bit with ConsoleFont8x16. Tests that look at cells
// first paint the field's background, then step keys, then ask CellShows or CellBlank. Cells count
// from 1, and the cursor is glyph 254 in the cell behind the text.
class EditLineTest : public ::testing::Test {
 protected:
  void SetUp() override { StartScreenTest(); }
  // Must come before the first key in a test that reads cells, because CellShows wants fieldColour
  // wherever the glyph has no bit. The right edge reaches past cell maxLen + 1, where a full field
  // may still have its cursor: with maxLen 8 that cell's glyph ends at x + 80 and the paint at x +
  // 92.
  static void PaintField(const EditLine& field) {
    FillRectangle(field.x - 4, field.y - 2, field.x + 9 * field.maxLen + 20, field.y + 18,
                  field.fieldColour);
  }
  // Whether cell i (from 1) shows exactly the glyph of code over rows y+1 .. y+12.
  static bool CellShows(const EditLine& field, int cell, unsigned char code) {
    // Cells are 9 pixels apart and the glyph begins one column in: with field.x = 8, cell 3 has
    // left = 26 and its glyph in columns 27 to 34.
    int left = field.x + 9 * (cell - 1);
    // Rows 13 to 15 are left out because Backspace does not clear them, so remains of an erased
    // letter there do not count.
    for (int row = 1; row <= 12; ++row)
      for (int k = 0; k < 8; ++k) {
        // Bit 7 is the leftmost pixel, hence the shift by 7 - k.
        bool set = (ConsoleFont8x16()[16 * code + row] >> (7 - k)) & 1;
        if (PixelAttribute(left + 1 + k, field.y + row) !=
            (set ? field.textColour : field.fieldColour))
          return false;
      }
    return true;
  }
  static bool CellBlank(const EditLine& field, int cell) { return CellShows(field, cell, ' '); }
  FakeBackend backend;
};

// The length is given because the first byte is NUL; without it the string would be empty and
// would no longer stand for an extended key.
const std::string kUp("\0H", 2);

TEST_F(EditLineTest, KeysTakenRefusedAndCutByEachInstance) {
  struct Case {
    const char* name;
    EditLineKind kind;
    std::string initial;
    std::vector<std::string> keys;
    std::string text;
    size_t tones;
  };
  // A character the kind does not take is dropped silently, while one past the maximum sounds a
  // tone. So "ß" in a library name counts 0 tones, and "6" and "7" after fifteen search characters
  // count 2.
  const Case cases[] = {
      {"ninth character of a library name",
       EditLineKind::kLibraryName,
       "ABCDEFGH",
       {"I"},
       "ABCDEFGH",
       1},
      {"umlauts in a library name",
       EditLineKind::kLibraryName,
       "",
       {"ä"_cp.data(), "Ä"_cp.data()},
       "äÄ"_cp.data(),
       0},
      {"sharp s and blank refused",
       EditLineKind::kLibraryName,
       "A",
       {"ß"_cp.data(), " ", "-"},
       "A",
       0},
      {"digits and letters", EditLineKind::kLibraryName, "", {"0", "9", "Z", "z", "a"}, "09Zza", 0},
      {"extended keys, Enter and Escape",
       EditLineKind::kAnswer,
       "ab",
       {kUp, "\r", "\x1b", ""},
       "ab",
       0},
      {"backspace", EditLineKind::kAnswer, "abc", {"\b", "\b", "d"}, "ad", 0},
      {"backspace in an empty field", EditLineKind::kEditorProgramPath, "", {"\b", "\b"}, "", 0},
      {"blank and high codes in the answer",
       EditLineKind::kAnswer,
       "",
       {" ", "ß"_cp.data(), "\xFF"},
       std::string(" ß"_cp) + '\xFF',
       0},
      {"control codes refused", EditLineKind::kAnswer, "", {"\t", "\x1f"}, "", 0},
      {"sixteenth search character",
       EditLineKind::kSearchTerm,
       "123456789012345",
       {"6", "7"},
       "123456789012345",
       2},
  };
  for (const Case& c : cases) {
    EditLine field = NewEditLine(c.kind, 100, 50, c.initial);
    // The back end gathers tones over all cases, so a case is judged by the difference.
    size_t tones_before = backend.sounds.size();
    for (const std::string& key : c.keys) EditLineStep(field, key);
    EXPECT_EQ(field.text, c.text) << c.name;
    EXPECT_EQ(field.previous, c.text) << c.name;
    // This holds too where the last key was a Backspace that found nothing to erase.
    EXPECT_FALSE(field.justErased) << c.name;
    ASSERT_EQ(backend.sounds.size() - tones_before, c.tones) << c.name;
    for (size_t i = tones_before; i < backend.sounds.size(); ++i) {
      EXPECT_EQ(backend.sounds[i].freq_hz, 400);
      EXPECT_NEAR(backend.sounds[i].duration_ms, kTickMs, 0.01);
    }
  }
}

// Positions are derived from the origin passed in: a library name at (200, 100) lands at x = 200 +
// 15 and y = 100 + 71.
TEST_F(EditLineTest, InstancesSitWhereTheirScreensPutThem) {
  EditLine answer = NewEditLine(EditLineKind::kAnswer, 0, 0, "");
  EXPECT_EQ(answer.x, 8);
  EXPECT_EQ(answer.y, 405);
  EXPECT_EQ(answer.maxLen, 69);
  EXPECT_EQ(answer.textColour, 11);
  EXPECT_EQ(answer.fieldColour, 3);
  EditLine name = NewEditLine(EditLineKind::kLibraryName, 200, 100, "X");
  EXPECT_EQ(name.x, 215);
  EXPECT_EQ(name.y, 171);
  EXPECT_EQ(name.maxLen, 8);
  EXPECT_EQ(name.text, "X");
  EXPECT_EQ(name.previous, "X");
  EditLine editor = NewEditLine(EditLineKind::kEditorProgramPath, 90, 200, "");
  EXPECT_EQ(editor.x, 105);
  EXPECT_EQ(editor.maxLen, 38);
  EXPECT_EQ(editor.textColour, 14);
  EXPECT_EQ(editor.fieldColour, 7);
  EditLine search = NewEditLine(EditLineKind::kSearchTerm, 0, 0, "");
  EXPECT_EQ(search.x, 400);
  EXPECT_EQ(search.y, 456);
  EXPECT_EQ(search.maxLen, 15);
  EXPECT_TRUE(search.cursorWhenFull);
  EXPECT_FALSE(editor.cursorWhenFull);
}

TEST_F(EditLineTest, TypingDrawsTheCharacterAndMovesTheCursor) {
  EditLine field = NewEditLine(EditLineKind::kAnswer, 0, 0, "");
  PaintField(field);
  // An empty key stands for a pass without input; it still draws the cursor.
  EditLineStep(field, "");
  EXPECT_TRUE(CellShows(field, 1, 254));
  EditLineStep(field, "a");
  EditLineStep(field, "ä"_cp);
  EXPECT_TRUE(CellShows(field, 1, 'a'));
  // 132 is the code of "ä" in the font's code page. The match is exact, so the cursor that stood
  // in this cell must be gone.
  EXPECT_TRUE(CellShows(field, 2, 132));
  EXPECT_TRUE(CellShows(field, 3, 254));
  EXPECT_TRUE(CellBlank(field, 4));
}

TEST_F(EditLineTest, BackspaceClearsTheLastCellAndPutsTheCursorThere) {
  EditLine field = NewEditLine(EditLineKind::kAnswer, 0, 0, "");
  PaintField(field);
  // After "xy" the cursor is in cell 3, so Backspace has two cells to clear: the "y" in cell 2,
  // where the cursor goes, and the old cursor in cell 3.
  for (const char* key : {"x", "y", "\b"}) EditLineStep(field, key);
  EXPECT_EQ(field.text, "x");
  EXPECT_TRUE(CellShows(field, 1, 'x'));
  EXPECT_TRUE(CellShows(field, 2, 254));
  EXPECT_TRUE(CellBlank(field, 3));
}

TEST_F(EditLineTest, FullFieldWithoutCursorWhenFull) {
  EditLine field = NewEditLine(EditLineKind::kLibraryName, 100, 100, "");
  PaintField(field);
  for (const char* key : {"A", "B", "C", "D", "E", "F", "G"}) EditLineStep(field, key);
  EXPECT_TRUE(CellShows(field, 8, 254));
  EditLineStep(field, "H");  // the eighth character comes without a cursor behind it
  EXPECT_TRUE(CellShows(field, 8, 'H'));
  EXPECT_TRUE(CellBlank(field, 9));

  // Comparing whole planes also catches a stray change outside the field's cells.
  const VgaPlanes full = VideoPlanes();
  EditLineStep(field, "I");  // refused: the screen stays as it is
  EXPECT_TRUE(VideoPlanes() == full);

  EditLineStep(field, "\b");
  EXPECT_EQ(field.text, "ABCDEFG");
  EXPECT_TRUE(CellShows(field, 7, 'G'));
  EXPECT_TRUE(CellShows(field, 8, 254));
  EXPECT_TRUE(CellBlank(field, 9));
}

// With cursorWhenFull the cursor goes to cell 16, one past the fifteen characters, and stays until
// EditLineRemoveCursor clears it.
TEST_F(EditLineTest, FullSearchFieldKeepsItsCursorUntilRemoved) {
  EditLine field = NewEditLine(EditLineKind::kSearchTerm, 0, 0, "12345678901234");
  PaintField(field);
  EditLineStep(field, "5");
  EXPECT_TRUE(CellShows(field, 15, '5'));
  EXPECT_TRUE(CellShows(field, 16, 254));
  EditLineRemoveCursor(field);
  EXPECT_TRUE(CellBlank(field, 16));
  EXPECT_TRUE(CellShows(field, 15, '5'));
}

TEST_F(EditLineTest, SearchFieldStartsWithItsTextAndTheCursorOnAClearedWidth) {
  EditLine field = NewEditLine(EditLineKind::kSearchTerm, 0, 0, "ab");
  PaintField(field);
  // DrawFontText advances the variables it is given, so copies keep the field's own position
  // unchanged.
  int x = field.x;
  int y = field.y;
  DrawFontText("old search term", x, y, 9, 0, 12);
  // The last column of cell 16: 400 + 135 + 9 = 544. The points set at column 545 and in row y +
  // 13 lie just outside the cleared area and must survive.
  const int right = field.x + 9 * 15 + 9;
  DrawPoint(right + 1, field.y + 5, 12);
  DrawPoint(field.x + 4, field.y + 13, 12);
  EditLineStart(field);
  EXPECT_TRUE(CellShows(field, 1, 'a'));
  EXPECT_TRUE(CellShows(field, 2, 'b'));
  EXPECT_TRUE(CellShows(field, 3, 254));
  for (int cell = 4; cell <= 16; ++cell) EXPECT_TRUE(CellBlank(field, cell)) << cell;
  EXPECT_EQ(PixelAttribute(right, field.y + 5), field.fieldColour);
  EXPECT_EQ(PixelAttribute(right + 1, field.y + 5), 12);     // beyond the width
  EXPECT_EQ(PixelAttribute(field.x + 4, field.y + 13), 12);  // below the cleared rows

  // With no text, EditLineStart neither clears nor draws a cursor, even though "ab" from the field
  // before still stands there.
  EditLine empty = NewEditLine(EditLineKind::kSearchTerm, 0, 0, "");
  const VgaPlanes before = VideoPlanes();
  EditLineStart(empty);
  EXPECT_TRUE(VideoPlanes() == before);
}

TEST_F(EditLineTest, BackspaceInAnEmptyFieldChangesNothing) {
  EditLine field = NewEditLine(EditLineKind::kEditorProgramPath, 90, 200, "");
  PaintField(field);
  // Puts the cursor on the screen first, so that the comparison sees just what Backspace does.
  EditLineStep(field, "");
  const VgaPlanes before = VideoPlanes();
  EditLineStep(field, "\b");
  EXPECT_TRUE(VideoPlanes() == before);
  EXPECT_EQ(field.text, "");
}

TEST_F(EditLineTest, BackspaceLeavesDescendersBelowTheClearedRows) {
  EditLine field = NewEditLine(EditLineKind::kAnswer, 0, 0, "");
  PaintField(field);
  EditLineStep(field, "g");
  EditLineStep(field, "\b");
  int descender_pixels = 0;
  for (int row = 13; row <= 15; ++row)
    for (int k = 0; k < 8; ++k)
      descender_pixels += PixelAttribute(field.x + 1 + k, field.y + row) == field.textColour;
  int font_pixels = 0;
  // The "g" and then the cursor are drawn in the same cell, so their rows are combined with OR: a
  // pixel set in both glyphs counts once.
  for (int row = 13; row <= 15; ++row)
    font_pixels +=
        __builtin_popcount(ConsoleFont8x16()[16 * 'g' + row] | ConsoleFont8x16()[16 * 254 + row]);
  // Guards the next check, which would also pass as 0 == 0 if the font had no pixels in these
  // rows.
  EXPECT_GT(descender_pixels, 0);
  EXPECT_EQ(descender_pixels, font_pixels);
}

}  // namespace
