// The end-of-round dialog run in the test process: its window with the round's seconds, the
// options as radio buttons that can be switched off, options missing without their switch, the
// save box with the name dialog, the path of the error library and every message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "learning/internal/learning_internal.h"
#include "platform/dos.h"
#include "settings/internal/settings_internal.h"
#include "support/input_timeline.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"
#include "ui/ui.h"

namespace {

// Where the dialog at (90, 190) is clicked: the boxes of options 1 to 4 and of saving, OK, and
// the name dialog's buttons.
constexpr int kBoxX = 118;
// Centre row for clicking option 1 to 4: 238, 253, 268, 283. The save box at 298 continues the
// same 15-pixel steps as a fifth box.
constexpr int OptionY(int option) {
  return 238 + 15 * (option - 1);
}
constexpr int kSaveY = 298;
constexpr int kOkX = 546, kOkY = 298;
constexpr int kNameOkX = 480, kNameCancelX = 400, kNameButtonY = 308;

// Box i (0 to 4) holds the tick "x".
bool Ticked(int i) {
  // The index counts from 0 while options count from 1, so option 3 is Ticked(2) and the save box
  // is Ticked(4).
  return RomTextOnScreen(116, 234 + 15 * i, 13, 1, 0) == "x";
}

// The text of the standard message line.
std::string MessageLine(int count) {
  return RomTextOnScreen(20, 230, 10, count, 15);
}

// Plays a round's end against a temporary drive C. The dialog blocks until it is answered, so
// clicks, keys and checks are queued first and Run comes last; assertions after Run see the final
// answer.
class RoundEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScreenTest();
    // A pattern over the whole screen, so that the comparison after the dialog notices a
    // background restored in the wrong place.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) DrawPoint(x, y, (x + 3 * y) % 16);
    // Maps drive C to the temporary directory. It is set before DosReset, and TearDown removes it
    // before resetting again, so the mapping does not outlive the test.
    setenv("LX_DRIVES", ("C=" + drive_c.path).c_str(), 1);
    DosReset();
    ResetSettingsValues();
    ResetLearningValues();
    // These codes switch on option 3 (entry 9) and option 2 (entry 10); without them a click on
    // those options has no effect.
    MenuSwitches[9] = "M1";
    MenuSwitches[10] = "M2";
  }
  void TearDown() override {
    unsetenv("LX_DRIVES");
    DosReset();
  }
  // Runs the dialog where the round puts it, for the loaded library in `directory` of drive C;
  // returns the option ticked and whether the errors are saved, into `path`.
  std::pair<RoundEndWay, bool> Run(int wrong_count, std::string_view directory = "\\") {
    // The path goes into the member so that the returned pair can be compared in one expectation.
    const RoundEndAnswer answer = RoundEndDialog(90, 190, 480, 125, wrong_count, "C", directory);
    path = answer.error_library_path;
    return {answer.option, answer.save_errors};
  }
  void Choose(int option) { input.Click(kBoxX, OptionY(option)); }
  void Ok() { input.Click(kOkX, kOkY); }
  TempDir drive_c;
  // Starts as something other than empty, so a test expecting "" cannot pass before Run has stored
  // an answer.
  std::string path = "unchanged";
  FakeBackend backend;
  InputTimeline input{backend};
};

// The tall headline: each row of the 8x8 glyph twice, read from the even rows.
std::string TallText(int x, int y, int dx, int count, int colour) {
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    char found = '?';
    // Tries the printable codes until one glyph matches the cell exactly; a cell that matches none
    // reads as '?'.
    for (int code = 32; code < 128 && found == '?'; ++code) {
      bool same = true;
      for (int r = 0; r < 16 && same; ++r)
        for (int c = 0; c < 8 && same; ++c) {
          // Halving r uses each glyph row for two screen rows: 0 and 1 take row 0, 14 and 15 take
          // row 7. The highest bit is the leftmost pixel. Pixels that should be unset are compared
          // too, so a glyph contained in another does not match.
          bool set = (RomFont8x8()[code * 8 + r / 2] >> (7 - c)) & 1;
          same = (PixelAttribute(x + cell * dx + c, y + r) == colour) == set;
        }
      if (same) found = static_cast<char>(code);
    }
    text += found;
  }
  // Drops trailing blanks only, so the headline keeps its leading one. For blanks alone, npos + 1
  // wraps to 0 and the result is empty.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(RoundEnd, ShowsTheSecondsTheOptionsAndTheSaveBox) {
  RoundStats.elapsed_seconds = 42;
  // Queued ahead of the first click, so it sees the dialog as it opens.
  input.Then([] {
    EXPECT_EQ(PixelAttribute(90, 250), 15);
    EXPECT_EQ(PixelAttribute(92, 250), 14) << "yellow rim";
    EXPECT_EQ(PixelAttribute(96, 250), 0) << "gap";
    EXPECT_EQ(PixelAttribute(400, 290), 7) << "panel";
    EXPECT_EQ(TallText(103, 204, 9, 48, 14), " Alle Fragen wurden in 42 Sekunden beantwortet !");
    EXPECT_EQ(PixelAttribute(104, 225), 15) << "groove";
    const char* options[] = {
        "Neue Fragerunde       (Nochmals  lernen  )", "Wechsel des Fragemodi (Anders    lernen  )",
        "Zur Hauptauswahl      (Bibliotek laden   )", "Verbleiben            (Statistik  ansehen)"};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(RomTextOnScreen(134, 235 + 15 * i, 10, 42, 0), options[i]);
    EXPECT_EQ(RomTextOnScreen(134, 295, 10, 36, 14), "Alle Fehler in Neubibliothek sichern");
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(PixelAttribute(114, 238 + 15 * i), 8) << "box " << i << ", sunken";
      EXPECT_EQ(PixelAttribute(119, 238 + 15 * i), 7) << "box " << i;
    }
    EXPECT_EQ(RomTextOnScreen(537, 295, 10, 2, 15), "OK");
  });
  Choose(4);
  input.Then([] {
    EXPECT_TRUE(Ticked(3));
    KeepScreen("round_end_dialog.png");
  });
  Ok();
  // So far input has only been queued and nothing drawn, so this is the screen as the dialog will
  // find it.
  const VgaPlanes before = VideoPlanes();
  // Three wrong answers alone save nothing: with the save box left unticked the flag is false and
  // the path empty.
  EXPECT_EQ(Run(3), std::pair(RoundEndWay::kStay, false));
  EXPECT_EQ(path, "");
  EXPECT_TRUE(VideoPlanes() == before) << "the screen below comes back";
}

TEST_F(RoundEnd, OptionsAreRadioButtonsThatCanBeSwitchedOff) {
  Choose(1);
  // Moves the tick from option 1 to 3. The second click on 3 further down clears it and leaves no
  // option chosen, which OK then refuses.
  Choose(3);
  input.Then([] {
    EXPECT_FALSE(Ticked(0));
    EXPECT_TRUE(Ticked(2));
  });
  Choose(3);
  input.Then([] {
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Ticked(i)) << i;
  });
  Ok();
  input.ThenSoon([] { EXPECT_EQ(MessageLine(36), "ERROR: Zuerst eine Auswahl treffen !"); });
  // Enter acts as OK: with nothing ticked it brings the error a second time, hence two tones, and
  // after option 2 is chosen it ends the dialog.
  input.Key('\r');
  input.ThenSoon([] { EXPECT_EQ(MessageLine(36), "ERROR: Zuerst eine Auswahl treffen !"); });
  Choose(2);
  input.Key('\r');
  EXPECT_EQ(Run(1), std::pair(RoundEndWay::kOtherMode, false));
  EXPECT_EQ(backend.TonesHz(), (std::vector<int>{450, 450})) << "each error with its tone";
}

TEST_F(RoundEnd, OptionsWithoutTheirSwitchDoNothing) {
  // An option, the switch entry it depends on, and a code that does not enable it.
  struct Case {
    int option;
    int entry;
    const char* other_code;
  };
  // The pairing is crosswise: option 2 needs "M2" in entry 10, option 3 needs "M1" in entry 9.
  // Each case puts the other's code there.
  for (const Case& c : {Case{2, 10, "M1"}, Case{3, 9, "M2"}}) {
    FakeBackend run;
    InputTimeline steps(run);
    // Both switches are set anew, since the first case has changed entry 10.
    MenuSwitches[9] = "M1";
    MenuSwitches[10] = "M2";
    MenuSwitches[static_cast<size_t>(c.entry)] = c.other_code;
    // Option 1 is ticked first so that an ignored click can be told from one that clears or moves
    // the tick.
    steps.Click(kBoxX, OptionY(1));
    steps.Click(kBoxX, OptionY(c.option));
    steps.Then([c] {
      EXPECT_TRUE(Ticked(0)) << "option " << c.option << " leaves option 1 ticked";
      EXPECT_FALSE(Ticked(c.option - 1));
      EXPECT_NE(RomTextOnScreen(134, 235 + 15 * (c.option - 1), 10, 10, 0), "")
          << "its text is still shown";
    });
    steps.Click(kOkX, kOkY);
    EXPECT_EQ(Run(1), std::pair(RoundEndWay::kNewRound, false)) << "option " << c.option;
  }
}

TEST_F(RoundEnd, SavingWithoutWrongAnswersOnlyTellsSo) {
  // With a wrong count of 0 the click opens no name dialog and leaves the box unticked, but the
  // round-end dialog goes on and can still be answered.
  input.Click(kBoxX, kSaveY);
  input.ThenSoon([] {
    EXPECT_EQ(MessageLine(57), "INFO: Keine falschen Antworten gefunden (Gut gemacht ...)");
    EXPECT_EQ(PixelAttribute(600, 243), 1) << "on blue";
  });
  input.Then([] { EXPECT_FALSE(Ticked(4)); });
  Choose(1);
  Ok();
  EXPECT_EQ(Run(0), std::pair(RoundEndWay::kNewRound, false));
  EXPECT_EQ(path, "");
}

TEST_F(RoundEnd, SavesIntoTheRootOrTheSubdirectoryOfTheLibrary) {
  struct Case {
    const char* directory;
    std::string path;
  };
  // The root adds no second backslash, a subdirectory gets one before the name. A root with blanks
  // around it still counts as the root, yet the blanks stay in the path. The ending .BIB is added
  // to the typed name.
  const Case cases[] = {
      {"\\", "C:\\FEHLER.BIB"}, {"\\KURS", "C:\\KURS\\FEHLER.BIB"}, {" \\ ", "C: \\ FEHLER.BIB"}};
  for (const Case& c : cases) {
    FakeBackend run;
    InputTimeline steps(run);
    // Saving is independent of the radio buttons: option 4 stays chosen while the save box is
    // ticked, and both come back in the answer.
    steps.Click(kBoxX, OptionY(4));
    steps.Click(kBoxX, kSaveY);
    steps.Then([] {
      EXPECT_EQ(RomTextOnScreen(64, 235, 10, 34, 15), "Bitte einen neuen Bibliotheksnamen");
    });
    steps.Type("FEHLER");
    steps.Click(kNameOkX, kNameButtonY);
    steps.Then([] { EXPECT_TRUE(Ticked(4)); });
    steps.Click(kOkX, kOkY);
    EXPECT_EQ(Run(2, c.directory), std::pair(RoundEndWay::kStay, true)) << c.directory;
    EXPECT_EQ(path, c.path);
  }
}

TEST_F(RoundEnd, ExistingOrEmptyNameAsksAgainAndAbbruchUnticks) {
  std::filesystem::create_directory(drive_c.File("KURS"));
  // The file lies in the directory passed to Run, which is where the typed name is looked up.
  WriteFile(drive_c.File("KURS/FEHLER.BIB"), "");
  input.Click(kBoxX, kSaveY);
  input.Type("fehler");  // names are case-blind, as on DOS
  input.Key('\r');
  input.ThenSoon(
      [] { EXPECT_EQ(MessageLine(54), "ERROR: Bibliothek gibt es bereits oder keine Eingabe !"); });
  input.Key(27);
  input.Then([] {
    EXPECT_EQ(RomTextOnScreen(64, 235, 10, 34, 15), "Bitte einen neuen Bibliotheksnamen");
    // Only the cursor block stands in the field, so the refused name is not offered again.
    EXPECT_EQ(FontTextOnScreen(ConsoleFont8x16(), 65, 291, 9, 8, 14), "■"_cp)
        << "asked again empty";
  });
  // Enter on the empty field is refused with the same message as a name already taken.
  input.Key('\r');
  input.ThenSoon(
      [] { EXPECT_EQ(MessageLine(54), "ERROR: Bibliothek gibt es bereits oder keine Eingabe !"); });
  input.Key(27);
  // Leaves only the name dialog; the round-end dialog stays open for an option and OK.
  input.Click(kNameCancelX, kNameButtonY);
  input.Then([] { EXPECT_FALSE(Ticked(4)) << "ABBRUCH unticks"; });
  Choose(4);
  Ok();
  EXPECT_EQ(Run(5, "\\KURS"), std::pair(RoundEndWay::kStay, false));
  EXPECT_EQ(path, "");
}

TEST_F(RoundEnd, SecondClickOnTheSaveBoxDropsThePath) {
  input.Click(kBoxX, kSaveY);
  input.Type("NEU");
  input.Key('\r');
  // With the box ticked, a click unticks it without asking for a name, and the path accepted
  // before is not returned.
  input.Click(kBoxX, kSaveY);
  input.Then([] { EXPECT_FALSE(Ticked(4)); });
  Choose(1);
  Ok();
  EXPECT_EQ(Run(1), std::pair(RoundEndWay::kNewRound, false));
  EXPECT_EQ(path, "");
}

}  // namespace
