// Tests of the speech page: its rows and fields, every switch area with the marks that follow,
// the two fixed paths it writes, what does nothing, and the settings file and the screen below
// after the close.
#include <gtest/gtest.h>

#include "settings/settings_window.h"

namespace {

// The switch rows of the window at (70, 150): the y of their boxes (at x 320 and 400) and entry.
const std::vector<std::pair<int, int>> kSwitchRows = {{163, kSpeechOutput},
                                                      {183, kSpeakGlobalQuestion},
                                                      {203, kSpeakQuestion},
                                                      {223, kSpeakAnswer},
                                                      {263, kSpeechForMelodies}};

void ExpectSwitchMarks(const WindowMoment& moment, const std::string& context) {
  for (const auto& [y, entry] : kSwitchRows) {
    bool on = moment.settings[entry] == "EIN";
    EXPECT_EQ(MarkAt(moment.screen, 320, y), on ? 1 : 0) << context << ": entry " << entry;
    EXPECT_EQ(MarkAt(moment.screen, 400, y), on ? 0 : 1) << context << ": entry " << entry;
  }
}

class Speech : public SettingsWindow {
 protected:
  void SetUp() override {
    SettingsWindow::SetUp();
    Settings[kQuestionMode] = "2";
    Settings[kEditorPath] = "c:\\dos\\edit.com";
    Settings[kSpeechOutput] = "EIN";
    Settings[kSpeakGlobalQuestion] = "";
    Settings[kSpeakQuestion] = "ein";
    Settings[kSpeakAnswer] = "AUS";
    Settings[kSpeechProgramPath] = "d:\\talk";
    Settings[kSpeechForMelodies] = "EIN";
    Settings[kUserEditorPath] = "";
  }
  void Run() {
    Click(500, 308);  // OK
    SpeechPage(70, 150, 460, 180);
  }
};

TEST_F(Speech, DrawsItsRowsFieldsAndMarks) {
  WindowMoment open;
  Catch(open);
  Keep("speech_page.png");
  Run();
  const Pgm& screen = open.screen;

  EXPECT_EQ(screen.At(70, 150), 15);  // the frames of the setup screen
  EXPECT_EQ(screen.At(530, 330), 8);
  EXPECT_EQ(screen.At(72, 250), 12);
  EXPECT_EQ(screen.At(75, 155), 8);
  EXPECT_EQ(screen.At(76, 250), 0);
  EXPECT_EQ(screen.At(77, 157), 15);
  EXPECT_EQ(screen.At(523, 323), 8);
  EXPECT_EQ(screen.At(78, 250), 3);
  EXPECT_EQ(screen.At(531, 330), (531 / 3 + 330) % 16);

  const std::vector<std::string> labels = {
      "Text-To-Speech (SBTALKER)  :", "Ausgabe bei globaler Frage :",
      "Ausgabe bei Frage          :", "Ausgabe bei Antwort        :",
      "Pfad des SBTALKER          :", "SB-Ausgabe bei Melodien    :",
      "Pfad des User-Editors      :"};
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(ReadRomText(screen, 84, 165 + 20 * k, 8, 28, 14), labels[static_cast<size_t>(k)]);

  for (const auto& [y, entry] : kSwitchRows)
    for (int x : {320, 400}) {
      EXPECT_EQ(screen.At(x, y), 8) << entry;  // sunken, colour 7
      EXPECT_EQ(screen.At(x + 10, y + 10), 15) << entry;
      EXPECT_EQ(screen.At(x + 1, y + 9), 7) << entry;
      EXPECT_EQ(ReadRomText(screen, x + 20, y + 2, 8, 3, 0), x == 320 ? "EIN" : "AUS");
    }
  ExpectSwitchMarks(open, "opened");

  // The path fields show the fixed paths, whatever the entries held before.
  for (int y : {242, 282}) {
    EXPECT_EQ(screen.At(320, y), 8);
    EXPECT_EQ(screen.At(520, y + 12), 15);
    EXPECT_EQ(screen.At(519, y + 11), 7);
  }
  EXPECT_EQ(ReadRomText(screen, 325, 245, 8, 24, 8), "c:\\sbtalker");
  EXPECT_EQ(ReadRomText(screen, 325, 285, 8, 24, 8), "c:\\system\\edit.com");
  EXPECT_EQ(open.settings[kSpeechProgramPath], "c:\\sbtalker");
  EXPECT_EQ(open.settings[kUserEditorPath], "c:\\system\\edit.com");

  // The hint at advance 7: its glyphs overlap by a column, so only their own pixels are checked.
  const std::string hint = "Pfadangaben mit: Laufwerk:\\Verzeichnis z.B.: c:\\sbtalker";
  for (size_t i = 0; i < hint.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        if ((RomFont8x8()[8 * static_cast<unsigned char>(hint[i]) + row] >> (7 - column)) & 1) {
          ASSERT_EQ(screen.At(80 + 7 * static_cast<int>(i) + column, 305 + row), 8) << i;
        }

  EXPECT_EQ(ReadRomText(screen, 497, 305, 10, 2, 15), "OK");
  EXPECT_EQ(screen.At(494, 303), 15);
  EXPECT_EQ(screen.At(495, 311), 4);
}

// Every switch area in turn, at one corner or the other, sets its entry and redraws the marks.
TEST_F(Speech, EverySwitchSetsItsEntryAndMovesTheMark) {
  struct Case {
    int x1, x2, y1, y2;
    int entry;
    std::string value;
  };
  const std::vector<Case> cases = {
      {401, 409, 164, 173, kSpeechOutput, "AUS"},
      {321, 329, 164, 173, kSpeechOutput, "EIN"},
      {321, 329, 184, 193, kSpeakGlobalQuestion, "EIN"},
      {401, 409, 184, 193, kSpeakGlobalQuestion, "AUS"},
      {321, 329, 204, 213, kSpeakQuestion, "EIN"},
      {401, 409, 204, 213, kSpeakQuestion, "AUS"},
      {321, 329, 224, 233, kSpeakAnswer, "EIN"},
      {401, 409, 224, 233, kSpeakAnswer, "AUS"},
      {401, 409, 264, 273, kSpeechForMelodies, "AUS"},
      {321, 329, 264, 273, kSpeechForMelodies, "EIN"},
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
    EXPECT_EQ(after[i].settings[cases[i].entry], cases[i].value) << "case " << i;
    ExpectSwitchMarks(after[i], "case " + std::to_string(i));
  }
  EXPECT_EQ(Settings[kEditorPath], "c:\\dos\\edit.com");
}

// Right presses on every area, keys, and left presses just outside the areas (the boxes' right
// and bottom columns among them) change nothing and do not close the page.
TEST_F(Speech, OnlyALeftClickInsideAnAreaActs) {
  WindowMoment opened, after;
  Catch(opened);
  for (int y1 : {164, 184, 204, 224, 264, 304})
    for (int x1 : {321, 401, 495}) {
      int x2 = x1 == 495 ? 518 : x1 + 8;
      if ((x1 == 495) != (y1 == 304)) continue;
      Click(x1, y1, 2);
      Click(x1 - 1, y1);
      Click(x2 + 1, y1 + 9);
      Click(x1, y1 - 1);
      Click(x2, y1 + 10);
    }
  for (uint8_t code : std::vector<uint8_t>{'1', 'x', 13, 27, ' '}) Key(code);
  Key(0, scan::kDown);
  Catch(after);
  Run();
  EXPECT_EQ(after.settings, opened.settings);
  EXPECT_TRUE(after.screen.pixels == opened.screen.pixels);
}

// Opening and closing without a click rewrites the whole file with the two fixed paths, and puts
// the screen back.
TEST_F(Speech, ClosingSavesTheTableWithTheFixedPaths) {
  Settings[20] = " last ";
  WriteFile(dir.File("LERNOX.SET"), std::string(3000, 'z'));
  const VgaPlanes before = VideoPlanes();
  Run();
  std::vector<std::string> lines(kSettingsCount);  // every other entry is an empty line
  const std::vector<std::pair<int, std::string>> filled = {
      {1, "2"},    {10, "c:\\dos\\edit.com"},    {12, "ein"}, {13, "AUS"}, {14, "c:\\sbtalker"},
      {15, "EIN"}, {16, "c:\\system\\edit.com"}, {17, "EIN"}, {20, "last"}};
  for (const auto& [entry, text] : filled) lines[static_cast<size_t>(entry - 1)] = text;
  EXPECT_EQ(ReadFile(dir.File("LERNOX.SET")), CrLfLines(lines));
  EXPECT_TRUE(VideoPlanes() == before);
}

}  // namespace
