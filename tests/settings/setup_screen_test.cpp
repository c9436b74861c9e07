// Tests of the setup screen: its layout, every click area and the entry it sets with the marks
// that follow, the display-time steps and their wraps, what does nothing, and the settings file
// and the screen below after the close.
#include <gtest/gtest.h>

#include <algorithm>

#include "settings/settings_window.h"
#include "ui/internal/ui_internal.h"

namespace {

struct Box {
  int x, y;
  int entry;
  std::string value;
};
// Every choice box of the window at (70, 120), with the value it stands for.
const std::vector<Box> kBoxes = {
    {320, 133, kQuestionMode, "1"},       {320, 148, kQuestionMode, "2"},
    {320, 163, kQuestionMode, "3"},       {320, 178, kQuestionMode, "4"},
    {320, 193, kQuestionMode, "5"},       {320, 218, kShowPictures, "EIN"},
    {400, 218, kShowPictures, "AUS"},     {320, 238, kRightPicture, "GESICHT"},
    {400, 238, kRightPicture, "GUT"},     {460, 238, kRightPicture, "OK"},
    {320, 258, kWrongPicture, "GESICHT"}, {400, 258, kWrongPicture, "!"},
    {460, 258, kWrongPicture, "UUPS"},    {320, 278, kPlayMelodies, "EIN"},
    {400, 278, kPlayMelodies, "AUS"},     {400, 298, kCorrectionTime, "DAUER"},
    {400, 318, kQuestionTime, "DAUER"},   {320, 338, kCaseCheck, "EIN"},
    {400, 338, kCaseCheck, "AUS"},
};

// Each box of the entry's row shows its mark exactly when the entry holds its value.
void ExpectRowMarks(const WindowMoment& moment, int entry, const std::string& context) {
  for (const Box& box : kBoxes) {
    if (box.entry != entry) continue;
    EXPECT_EQ(MarkAt(moment.screen, box.x, box.y), moment.settings[entry] == box.value ? 1 : 0)
        << context << ": box at " << box.x << "," << box.y;
  }
}

// The digit of a display time's value field at y; "" for a blank field.
std::string ValueShown(const Pgm& screen, int y) {
  return ReadRomText(screen, 344, y, 10, 1, 15);
}

class Setup : public SettingsWindow {
 protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    Settings[kQuestionMode] = "3";
    Settings[kShowPictures] = "EIN";
    Settings[kRightPicture] = "GESICHT";
    Settings[kWrongPicture] = "UUPS";
    Settings[kPlayMelodies] = "AUS";
    Settings[kCorrectionTime] = "DAUER";
    Settings[kQuestionTime] = "5";
    Settings[kCaseCheck] = "AUS";
    Settings[kEditorPath] = "c:\\dos\\edit.com";
  }
  void Run() {
    Click(500, 362);  // OK
    SetupScreen(70, 120, 460, 260);
  }
};

TEST_F(Setup, DrawsItsFramesRowsControlsAndMarks) {
  WindowMoment open;
  Catch(open);
  Keep("setup_screen.png");
  Run();
  const Pgm& screen = open.screen;

  EXPECT_EQ(screen.At(70, 120), 15);  // outer frame, raised, in colour 12
  EXPECT_EQ(screen.At(530, 380), 8);
  EXPECT_EQ(screen.At(72, 300), 12);
  EXPECT_EQ(screen.At(75, 125), 8);  // black frame, sunken
  EXPECT_EQ(screen.At(525, 375), 15);
  EXPECT_EQ(screen.At(76, 300), 0);
  EXPECT_EQ(screen.At(77, 127), 15);  // inner frame, raised, in colour 3
  EXPECT_EQ(screen.At(523, 373), 8);
  EXPECT_EQ(screen.At(78, 300), 3);
  EXPECT_EQ(screen.At(69, 120), (69 / 3 + 120) % 16);  // nothing outside
  EXPECT_EQ(screen.At(531, 380), (531 / 3 + 380) % 16);

  const std::vector<std::pair<int, std::string>> labels = {
      {135, "Fragemodus                 :"}, {220, "Bilder zeigen              :"},
      {240, "Bild bei richtiger Antwort :"}, {260, "Bild bei falscher  Antwort :"},
      {280, "Melodie spielen            :"}, {300, "Anzeigedauer bei Korrektur :"},
      {320, "Anzeigedauer der Frage     :"}, {340, "Gr./Kl. Schreibung testen  :"}};
  for (const auto& [y, text] : labels) EXPECT_EQ(ReadRomText(screen, 84, y, 8, 28, 14), text);

  const std::vector<std::string> captions = {"Anfang -> Ende",
                                             "Ende   -> Anfang",
                                             "Zufall Endlos",
                                             "Zufall - Richtige",
                                             "Zufall - Beantwortete",
                                             "Ein",
                                             "Aus",
                                             "Gesicht",
                                             "Gut",
                                             "OK",
                                             "Gesicht",
                                             "!",
                                             "Uups",
                                             "Ein",
                                             "Aus",
                                             "Dauer",
                                             "Dauer",
                                             "Ein",
                                             "Aus"};
  for (size_t i = 0; i < kBoxes.size(); ++i) {
    const Box& box = kBoxes[i];
    EXPECT_EQ(screen.At(box.x, box.y), 8) << captions[i];  // sunken
    EXPECT_EQ(screen.At(box.x + 10, box.y + 10), 15) << captions[i];
    EXPECT_EQ(screen.At(box.x + 1, box.y + 9), 7) << captions[i];
    EXPECT_EQ(
        ReadRomText(screen, box.x + 20, box.y + 2, 8, static_cast<int>(captions[i].size()), 0),
        captions[i]);
  }
  for (int entry : {kQuestionMode, kShowPictures, kRightPicture, kWrongPicture, kPlayMelodies,
                    kCorrectionTime, kQuestionTime, kCaseCheck})
    ExpectRowMarks(open, entry, "opened");

  // Arrows, raised in colour 7; the value fields sunken and unfilled, blank for "DAUER".
  for (int y : {300, 320}) {
    EXPECT_EQ(ReadRomText(screen, 322, y, 10, 1, 15), "◄"_cp);
    EXPECT_EQ(ReadRomText(screen, 366, y, 10, 1, 15), "►"_cp);
    EXPECT_EQ(screen.At(319, y - 2), 15);
    EXPECT_EQ(screen.At(320, y + 8), 7);
    EXPECT_EQ(screen.At(341, y - 2), 8);
    EXPECT_EQ(screen.At(342, y + 8), 3);
  }
  EXPECT_EQ(ValueShown(screen, 300), "");
  EXPECT_EQ(ValueShown(screen, 320), "5");

  EXPECT_EQ(ReadRomText(screen, 497, 360, 10, 2, 15), "OK");
  EXPECT_EQ(screen.At(494, 358), 15);
  EXPECT_EQ(screen.At(495, 366), 4);

  // The warning in the proportional member: every glyph where the advance less the narrowing
  // puts it.
  const std::string warning = "ACHTUNG: Umsetzen des Fragemodus setzt Statistik auf 0 !";
  int x = 80;
  for (size_t i = 0; i < warning.size(); ++i) {
    auto code = static_cast<unsigned char>(warning[i]);
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        if ((RomFont8x8()[8 * code + row] >> (7 - column)) & 1) {
          ASSERT_EQ(screen.At(x + column, 360 + row), 8) << "character " << i;
        }
    int next = i + 1 < warning.size() ? NarrowTable[static_cast<unsigned char>(warning[i + 1])] : 0;
    x += 9 - NarrowTable[code] - next;
  }
}

// Every click area in turn, at one corner or the other, sets its entry and redraws its row.
TEST_F(Setup, EveryChoiceSetsItsEntryAndMovesTheMark) {
  struct Case {
    int x1, x2, y1, y2;
    int entry;
    std::string value;
  };
  const std::vector<Case> cases = {
      {321, 330, 134, 143, kQuestionMode, "1"},
      {321, 330, 149, 158, kQuestionMode, "2"},
      {321, 330, 164, 173, kQuestionMode, "3"},
      {321, 330, 179, 188, kQuestionMode, "4"},
      {321, 330, 194, 203, kQuestionMode, "5"},
      {401, 410, 219, 228, kShowPictures, "AUS"},
      {321, 330, 219, 228, kShowPictures, "EIN"},
      {401, 410, 239, 248, kRightPicture, "GUT"},
      {461, 470, 239, 248, kRightPicture, "OK"},
      {321, 330, 239, 248, kRightPicture, "GESICHT"},
      {321, 330, 259, 268, kWrongPicture, "GESICHT"},
      {401, 410, 259, 268, kWrongPicture, "!"},
      {461, 470, 259, 268, kWrongPicture, "UUPS"},
      {321, 330, 279, 288, kPlayMelodies, "EIN"},
      {401, 410, 279, 288, kPlayMelodies, "AUS"},
      {321, 330, 339, 348, kCaseCheck, "EIN"},
      {401, 410, 339, 348, kCaseCheck, "AUS"},
  };
  std::vector<WindowMoment> after(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i % 2 == 0) {
      Click(c.x1, c.y1);
    } else {
      Click(c.x2, c.y2);
    }
    Catch(after[i]);
  }
  Run();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(after[i].settings[c.entry], c.value) << "case " << i;
    ExpectRowMarks(after[i], c.entry, "case " + std::to_string(i));
  }
  EXPECT_EQ(Settings[kQuestionMode], "5");
}

// One press acts once: held down and moved over further boxes, it changes only the first.
TEST_F(Setup, AHeldPressActsOnlyWhereItBegan) {
  WindowMoment after;
  Drag({{325, 138}, {325, 153}, {405, 223}, {325, 303}, {500, 362}});
  Catch(after);
  Run();
  EXPECT_EQ(after.settings[kQuestionMode], "1");
  EXPECT_EQ(after.settings[kShowPictures], "EIN");
  EXPECT_EQ(after.settings[kCorrectionTime], "DAUER");
  ExpectRowMarks(after, kQuestionMode, "held");
}

// A display time steps with its arrows and wraps: the correction time through 0 to 9, the question
// time through 1 to 9. The field shows the new digit alone; the marks stay as they were.
TEST_F(Setup, DisplayTimesStepAndWrap) {
  struct Case {
    int entry;
    int y;
    std::string start;
    std::vector<std::pair<int, std::string>> steps;  // x of the click, value after it
  };
  const std::vector<Case> cases = {
      {kCorrectionTime, 300, "1", {{321, "0"}, {332, "9"}, {376, "0"}, {364, "1"}}},
      {kCorrectionTime, 300, "9", {{370, "0"}, {370, "1"}}},
      {kQuestionTime, 320, "2", {{325, "1"}, {325, "9"}, {376, "1"}, {364, "2"}}},
      {kQuestionTime, 320, "8", {{370, "9"}, {370, "1"}, {330, "9"}}},
  };
  for (const Case& c : cases) {
    Settings[c.entry] = c.start;
    std::vector<WindowMoment> after(c.steps.size());
    for (size_t i = 0; i < c.steps.size(); ++i) {
      // Top and bottom rows of the arrows' areas by turns.
      Click(c.steps[i].first, c.y + (i % 2 == 0 ? -1 : 8));
      Catch(after[i]);
    }
    Run();
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(after[i].settings[c.entry], c.steps[i].second) << c.start << " step " << i;
      EXPECT_EQ(ValueShown(after[i].screen, c.y), c.steps[i].second) << c.start << " step " << i;
    }
  }
}

TEST_F(Setup, DauerBoxTogglesAndStopsTheArrows) {
  Settings[kCorrectionTime] = "DAUER";
  Settings[kQuestionTime] = "7";
  WindowMoment arrows_tried, first_toggle, second_toggle, question_endless;
  for (int y : {299, 308}) {
    Click(325, y);
    Click(370, y);
  }
  Catch(arrows_tried);
  Click(401, 298);  // top left of the correction time's box area, one row above the box
  Catch(first_toggle);
  Click(410, 307);
  Catch(second_toggle);
  Click(405, 323);
  Click(325, 323);  // the question time's arrows do nothing now
  Click(370, 323);
  Catch(question_endless);
  Run();

  EXPECT_EQ(arrows_tried.settings[kCorrectionTime], "DAUER");
  EXPECT_EQ(ValueShown(arrows_tried.screen, 300), "");
  EXPECT_EQ(MarkAt(arrows_tried.screen, 400, 298), 1);

  EXPECT_EQ(first_toggle.settings[kCorrectionTime], "1");
  EXPECT_EQ(ValueShown(first_toggle.screen, 300), "1");
  EXPECT_EQ(MarkAt(first_toggle.screen, 400, 298), 0);

  EXPECT_EQ(second_toggle.settings[kCorrectionTime], "DAUER");
  EXPECT_EQ(ValueShown(second_toggle.screen, 300), "");
  EXPECT_EQ(MarkAt(second_toggle.screen, 400, 298), 1);

  EXPECT_EQ(question_endless.settings[kQuestionTime], "DAUER");
  EXPECT_EQ(ValueShown(question_endless.screen, 320), "");
  EXPECT_EQ(MarkAt(question_endless.screen, 400, 318), 1);
}

// Right presses on every area, keys, and left presses just outside the areas change nothing and
// do not close the window.
TEST_F(Setup, OnlyALeftClickInsideAnAreaActs) {
  struct Area {
    int x1, x2, y1, y2;
  };
  const std::vector<Area> areas = {
      {321, 330, 134, 143}, {321, 330, 149, 158}, {321, 330, 164, 173}, {321, 330, 179, 188},
      {321, 330, 194, 203}, {321, 330, 219, 228}, {401, 410, 219, 228}, {321, 330, 239, 248},
      {401, 410, 239, 248}, {461, 470, 239, 248}, {321, 330, 259, 268}, {401, 410, 259, 268},
      {461, 470, 259, 268}, {321, 330, 279, 288}, {401, 410, 279, 288}, {401, 410, 298, 307},
      {321, 332, 299, 308}, {364, 376, 299, 308}, {401, 410, 319, 328}, {321, 332, 319, 328},
      {364, 376, 319, 328}, {321, 330, 339, 348}, {401, 410, 339, 348}, {495, 518, 359, 368}};
  Settings[kCorrectionTime] = "4";
  WindowMoment opened, after;
  Catch(opened);
  for (const Area& area : areas) {
    Click(area.x1, area.y1, 2);
    Click(area.x1 - 1, area.y1);
    Click(area.x2 + 1, area.y2);
    Click(area.x1, area.y1 - 1);
    Click(area.x2, area.y2 + 1);
  }
  for (uint8_t code : std::vector<uint8_t>{'1', 'x', 13, 27, ' '}) Key(code);
  Key(0, scan::kLeft);
  Key(0, scan::kRight);
  Catch(after);
  Run();
  EXPECT_EQ(after.settings, opened.settings);
  EXPECT_TRUE(after.screen.pixels == opened.screen.pixels);
}

// The close writes the whole table, trimmed, over whatever the file held, and puts the screen
// back; also when nothing was changed.
TEST_F(Setup, ClosingSavesTheTableAndPutsTheScreenBack) {
  for (bool change : {false, true}) {
    Settings[2] = "  kept  ";
    Settings[kEditorPath] = " c:\\dos\\edit.com ";
    Settings[20] = "last";
    WriteFile(dir.File("LERNOX.SET"), std::string(3000, 'z'));
    const VgaPlanes before = VideoPlanes();
    if (change) Click(405, 223);  // Bilder zeigen: Aus
    Run();
    EXPECT_EQ(Settings[kShowPictures], change ? "AUS" : "EIN");
    std::string expected;
    for (const char* line : {"3",
                             "kept",
                             change ? "AUS" : "EIN",
                             "GESICHT",
                             "UUPS",
                             "AUS",
                             "DAUER",
                             "5",
                             "AUS",
                             "c:\\dos\\edit.com",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "last"})
      expected += std::string(line) + "\r\n";
    EXPECT_EQ(SavedFile(), expected) << "change " << change;
    EXPECT_TRUE(VideoPlanes() == before) << "change " << change;
    Settings[kShowPictures] = "EIN";
  }
}

// Values outside a row's list: the question order shows no mark, the switches show "Aus", the
// picture rows show nothing until a box is clicked, and a later marks pass leaves them alone.
TEST_F(Setup, EntriesOutsideTheirListsShowNoMark) {
  Settings[kQuestionMode] = "7";
  Settings[kShowPictures] = "ein";
  Settings[kRightPicture] = "gut";
  Settings[kWrongPicture] = "";
  Settings[kCaseCheck] = "";
  Settings[kQuestionTime] = "Dauer";
  DrawSetupPage(70, 120, 460, 260, 1);
  Pgm screen = Screen();
  // Aus of Bilder zeigen, Melodie spielen ("AUS") and the case check, the correction time's Dauer.
  const std::vector<std::pair<int, int>> marked = {{400, 218}, {400, 278}, {400, 298}, {400, 338}};
  for (const Box& box : kBoxes) {
    bool expected =
        std::find(marked.begin(), marked.end(), std::pair{box.x, box.y}) != marked.end();
    EXPECT_EQ(MarkAt(screen, box.x, box.y), expected ? 1 : 0) << box.x << "," << box.y;
  }

  Settings[kRightPicture] = "GUT";
  DrawSetupPage(70, 120, 460, 260, 0);
  Settings[kRightPicture] = "gut";
  Settings[kQuestionMode] = "2";
  DrawSetupPage(70, 120, 460, 260, 0);
  screen = Screen();
  EXPECT_EQ(MarkAt(screen, 320, 238), 0);
  EXPECT_EQ(MarkAt(screen, 400, 238), 1);  // still shown: the row keeps its marks
  EXPECT_EQ(MarkAt(screen, 460, 238), 0);
  EXPECT_EQ(MarkAt(screen, 320, 148), 1);
}

// The page drawn at another origin keeps its offsets.
TEST_F(Setup, PageMovesWithItsOrigin) {
  DrawSetupPage(20, 100, 460, 260, 1);
  Pgm screen = Screen();
  EXPECT_EQ(screen.At(20, 100), 15);
  EXPECT_EQ(ReadRomText(screen, 34, 115, 8, 10, 14), "Fragemodus");
  EXPECT_EQ(MarkAt(screen, 270, 143), 1);  // question order 3
  EXPECT_EQ(ReadRomText(screen, 294, 300, 10, 1, 15), "5");
  EXPECT_EQ(ReadRomText(screen, 447, 340, 10, 2, 15), "OK");
}

}  // namespace
