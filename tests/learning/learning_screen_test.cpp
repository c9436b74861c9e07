// The learning screen through headless scripts: its layout with a 14-line question, the answer
// line, the countdown of a timed question, the commands' ranges and what they redraw, and the
// palette of the title bar.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "learning/internal/learning_internal.h"
#include "learning/learn_script.h"
#include "support/fake_backend.h"

using namespace learn_script;

namespace {

// One line of the sound log, with its fields in the order in which they are read.
struct Sound {
  int64_t start_ms;
  int freq_hz;
  int duration_ms;
};
// Reads whole triples of numbers until one fails to parse, so an incomplete triple at the end is
// dropped and an empty log gives an empty list.
std::vector<Sound> Sounds(const std::string& log) {
  std::vector<Sound> sounds;
  std::istringstream in(ReadFile(log));
  Sound sound{};
  while (in >> sound.start_ms >> sound.freq_hz >> sound.duration_ms) sounds.push_back(sound);
  return sounds;
}

TEST(LearningScreen, FourteenQuestionLinesFillTheQuestionArea) {
  LearnRun run;
  std::vector<std::string> lines;
  for (int n = 1; n <= 14; ++n) lines.push_back("Zeile " + std::to_string(n) + " über"_cp.data());
  // The line has 80 characters, two more than the screen shows, so b and c must be missing below.
  lines[13] = std::string(78, 'a') + "bc";  // cut after 78 characters
  const std::string global(69, 'g');
  // Once the leading blanks are removed, h is the 70th character. Its absence on the screen shows
  // that the text is trimmed first and then cut to 69.
  run.library = Library("   " + global + "h   ", {{lines, {"x"}}, {{"zwei"}, {"y"}}});
  // The script has no quit line. Runs like this one are expected to end with status 3, here and in
  // the tests below.
  EXPECT_EQ(
      run.Start("type Antwort\n" + run.Shot("screen.png") + run.Shot("screen.pgm")).exit_status, 3);
  KeepPng(run.dialog.shots.File("screen.png"), "learning_screen_14_lines.png");

  Pgm screen = run.Screen("screen.pgm");
  for (int n = 1; n <= 13; ++n)
    EXPECT_EQ(QuestionLine(screen, n), "Zeile " + std::to_string(n) + " über"_cp.data());
  EXPECT_EQ(QuestionLine(screen, 14), std::string(78, 'a'));
  EXPECT_TRUE(Filled(screen, 9, 376, 631, 379, 3)) << "nothing below the 14th line";
  EXPECT_EQ(ReadFontText(screen, 8, 120, 9, 70, 14), global) << "69 characters, blanks removed";
  EXPECT_EQ(AnswerLine(screen), "Antwort\xfe") << "the typed answer with its cursor";

  EXPECT_EQ(ReadRomText(screen, 10, 71, 10, 61, 14),
            "BEENDEN  SETUP  STATISTIK  HILFE  EINSEHEN  LETZTES  VERSION");
  EXPECT_EQ(ReadRomText(screen, 14, 105, 10, 14, 8), "Globale Frage:");
  EXPECT_EQ(ReadRomText(screen, 14, 150, 10, 6, 8), "Frage:");
  EXPECT_EQ(ReadRomText(screen, 14, 390, 10, 8, 8), "Antwort:");
  EXPECT_EQ(ReadRomText(screen, 10, 447, 10, 21, 0), "Geladene Bibliothek:");
  EXPECT_EQ(ReadRomText(screen, 220, 447, 10, 5, 14), "L.BIB");
  EXPECT_EQ(ReadRomText(screen, 10, 463, 10, 21, 0), "Abfrage            :");
  // Some reads cover more cells than the text has, here 16 for 15 characters. Blanks at the end
  // are not part of the result, while leading ones are, as in the position's " 1".
  EXPECT_EQ(ReadRomText(screen, 220, 463, 10, 16, 14), "Anfang bis Ende");
  EXPECT_EQ(ReadRomText(screen, 400, 447, 10, 9, 0), "Fragen  :");
  EXPECT_EQ(ReadRomText(screen, 490, 447, 10, 3, 14), " 2");
  EXPECT_EQ(ReadRomText(screen, 400, 463, 10, 9, 0), "Position:");
  EXPECT_EQ(Position(screen), " 1");
  // The frames: blue rim, black groove, cyan face; grey command bar and info panel.
  EXPECT_EQ(screen.At(2, 300), 9);
  EXPECT_EQ(screen.At(5, 300), 0);
  EXPECT_EQ(screen.At(6, 300), 15) << "the face's lit edge";
  EXPECT_EQ(screen.At(300, 75), 7);
  EXPECT_EQ(screen.At(89, 75), 8) << "a separator's shaded edge";
  EXPECT_EQ(screen.At(300, 455), 7);
  EXPECT_TRUE(Filled(screen, 0, 59, 639, 63, 0));
}

TEST(LearningScreen, AnswerLineTakes69CharactersAndRefusesThe70thWithATone) {
  LearnRun run;
  run.library = Library("G", {{{"Q"}, {std::string(69, 'z')}}, {{"Q2"}, {"y"}}});
  run.sound_log = run.dialog.shots.File("sound.log");
  // Seventy characters are typed and the last one is refused. Answer("") adds only the Enter key,
  // which confirms the 69 that stayed.
  EXPECT_EQ(run.Start("type " + std::string(70, 'z') + "\n" + run.Shot("full.pgm") + Answer("") +
                      run.Shot("next.pgm") + "wait 0.5\n")
                .exit_status,
            3);
  EXPECT_EQ(AnswerLine(run.Screen("full.pgm")), std::string(69, 'z')) << "no cursor when full";
  std::vector<Sound> sounds = Sounds(run.sound_log);
  // Melodies are off in the quiet settings, so the refusal is the only sound the run may log.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].freq_hz, 400);
  EXPECT_EQ(sounds[0].duration_ms, 55);
  Pgm next = run.Screen("next.pgm");
  EXPECT_EQ(QuestionLine(next, 1), "Q2");
  EXPECT_EQ(AnswerLine(next), "");
  // The log from the library line on still holds just that line, because the second question is
  // waiting for its answer.
  EXPECT_EQ(run.LearningLog().size(), 1u) << "the round goes on";
}

TEST(LearningScreen, TimedQuestionCountsDownInBlocksThenHidesTheQuestion) {
  // The countdown must look the same with melodies on and off. Only the ticks in the sound log may
  // differ.
  for (const std::string melodies : {"EIN", "AUS"}) {
    LearnRun run;
    run.library = Library("G", {{{"Frage"}, {"x"}}, {{"Q2"}, {"y"}}});
    run.settings[8] = "5";
    run.settings[6] = melodies;
    run.sound_log = run.dialog.shots.File("sound.log");
    // Together with the 0.05 s wait in Begin() this puts the shots near the middle of each second,
    // at about 0.5, 1.5 and so on up to 4.5 s, away from the moments when a block is added.
    std::string script = "wait 0.45\n";
    for (int second = 1; second <= 5; ++second)
      script += "shot " + run.dialog.shots.File(std::to_string(second) + ".pgm") + "\nwait 1\n";
    // The last wait of the loop has brought the script to about 5.5 s, after the five seconds have
    // run out.
    script +=
        "shot " + run.dialog.shots.File("covered.pgm") + "\ntype ab\n" + run.Shot("typed.pgm");
    EXPECT_EQ(run.Start(script).exit_status, 3);

    for (int second = 1; second <= 5; ++second) {
      Pgm screen = run.Screen(std::to_string(second) + ".pgm");
      EXPECT_EQ(QuestionLine(screen, 1), "Frage") << second;
      for (int block = 0; block < 5; ++block) {
        // A block is 21 pixels wide and the next one starts 23 pixels further on, so x + 21 lies
        // in the gap and must keep the background colour.
        const int x = 90 + 23 * block;
        // In the shot of second n the first n blocks are filled: after second 2, blocks 0 and 1
        // are black and blocks 2 to 4 are not.
        EXPECT_EQ(Filled(screen, x, 151, x + 20, 156, 0), block < second)
            << "block " << block << " after " << second << " s";
        EXPECT_EQ(screen.At(x + 21, 153), 3);
      }
    }
    Pgm covered = run.Screen("covered.pgm");
    EXPECT_TRUE(Filled(covered, 9, 161, 631, 379, 3)) << "the question is gone";
    EXPECT_TRUE(Filled(covered, 90, 151, 625, 156, 3)) << "the blocks are gone";
    EXPECT_TRUE(Filled(covered, 9, 400, 631, 426, 3));
    EXPECT_EQ(AnswerLine(run.Screen("typed.pgm")), "ab\xfe");

    std::vector<Sound> sounds = Sounds(run.sound_log);
    if (melodies == "AUS") {
      EXPECT_TRUE(sounds.empty());
      continue;
    }
    // One tick for each second. The count is asserted, so a wrong number ends the test before the
    // spacing is looked at.
    ASSERT_EQ(sounds.size(), 5u);
    for (size_t i = 0; i < sounds.size(); ++i) {
      EXPECT_EQ(sounds[i].freq_hz, 60);
      EXPECT_EQ(sounds[i].duration_ms, 55);
      if (i == 0) continue;
      // Ticks follow each other by one second. The 60 ms of tolerance leave room for the timing of
      // a real run.
      EXPECT_NEAR(static_cast<double>(sounds[i].start_ms - sounds[i - 1].start_ms), 1000, 60);
    }
  }
}

TEST(LearningScreen, AKeyTypedDuringTheCountdownReachesTheAnswerLine) {
  LearnRun run;
  run.library = Library("G", {{{"Frage"}, {"x"}}, {{"Q2"}, {"y"}}});
  run.settings[8] = "9";
  // The key comes half a second into a nine-second countdown. The shot right after it must already
  // show the question covered, so the key has ended the countdown as well as reached the answer
  // line.
  EXPECT_EQ(run.Start("wait 0.5\ntype a\n" + run.Shot("covered.pgm")).exit_status, 3);
  Pgm covered = run.Screen("covered.pgm");
  EXPECT_TRUE(Filled(covered, 9, 161, 631, 379, 3));
  EXPECT_EQ(AnswerLine(covered), "a\xfe");
}

// A key read in the pass that shows a timed question, before its countdown runs, is part of the
// answer: the cover that hides the question leaves it on the answer line. A script's keys come at
// once, as a learner's come while the next record is read from a long library.
TEST(LearningScreen, AKeyReadBeforeTheCountdownStaysOnTheAnswerLine) {
  // Each case brings up a new question with its script lines, and the key x follows them without a
  // wait. questions_after_it is the number of records left to answer once that question is
  // confirmed.
  const struct {
    const char* name;
    std::string to_a_new_question;
    int questions_after_it;
  } cases[] = {
      {"the next question", Answer("x"), 1},
      {"a restart through SETUP",
       std::string(kSetup) + SetupMode(2) + kSetupOk + "wait 0.3\nkey Space\n", 2},
  };
  for (const auto& c : cases) {
    LearnRun run;
    // All three records have the same answer, so x is right in whatever order the questions come.
    run.library = Library("G", {{{"Q1"}, {"x"}}, {{"Q2"}, {"x"}}, {{"Q3"}, {"x"}}});
    run.settings[8] = "3";
    // Four seconds outlast the three-second countdown. The shot therefore shows the state after
    // the question was covered, and Enter then confirms the x that was typed early.
    std::string script =
        c.to_a_new_question + "type x\nwait 4\n" + run.Shot("covered.pgm") + "key Enter\n";
    // Finishes the round. In the first case Q1 is answered before the early key, which leaves one
    // question. After the restart the early key belongs to the first question, which leaves two.
    for (int question = 0; question < c.questions_after_it; ++question) script += Answer("x");
    EXPECT_EQ(run.Start(script + "wait 0.5\n").exit_status, 3) << c.name;
    Pgm covered = run.Screen("covered.pgm");
    EXPECT_TRUE(Filled(covered, 9, 161, 631, 379, 3)) << c.name << ": the question is covered";
    EXPECT_EQ(AnswerLine(covered), "x\xfe") << c.name;
    const std::vector<std::string> log = run.LearningLog();
    ASSERT_EQ(log.size(), 6u) << c.name;
    // Three right answers prove that the early x was really judged as part of the answer and not
    // just left on the screen.
    EXPECT_EQ(log[3], "Richtig    : 3") << c.name;
  }
}

// One case: the script line that opens the covering screen, the value of setting 8 and whether the
// question must be visible afterwards.
struct Redraw {
  const char* name;
  const char* command;
  std::string question_time;
  bool lines_come_back;
};

class CommandRedraw : public testing::TestWithParam<Redraw> {};

// STATISTIK, HILFE, EINSEHEN and LETZTES cover the question; after them it comes back only when
// it is shown for ever. The click on the viewer's leave button closes every covering screen.
TEST_P(CommandRedraw, BringsTheQuestionBackOnlyWhenItIsShownForEver) {
  LearnRun run;
  run.library = Library("Global", {{{"Frage", "zwei"}, {"x"}}, {{"Q2"}, {"y"}}});
  run.settings[8] = GetParam().question_time;
  // With a time of one second, the wait of 1.5 s lets the countdown run out first, so that the
  // command is given while the question is hidden. A question shown for ever needs no wait.
  std::string script = std::string(GetParam().question_time == "DAUER" ? "" : "wait 1.5\n") +
                       "type ab\n" + GetParam().command + "wait 0.2\nclick 150 462\n" +
                       run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(ReadFontText(after, 8, 120, 9, 7, 14), "Global");
  EXPECT_EQ(ReadRomText(after, 10, 71, 10, 7, 14), "BEENDEN");
  EXPECT_EQ(Position(after), " 1");
  EXPECT_EQ(AnswerLine(after), "ab") << "the typed answer without its cursor";
  if (GetParam().lines_come_back) {
    EXPECT_EQ(QuestionLine(after, 1), "Frage");
    EXPECT_EQ(QuestionLine(after, 2), "zwei");
  } else {
    // A timed question must stay hidden, or opening and closing a screen would give the learner a
    // second look at it.
    EXPECT_TRUE(Filled(after, 9, 161, 631, 379, 3));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandRedraw,
    testing::Values(Redraw{"StatistikShownForEver", kStatistics, "DAUER", true},
                    Redraw{"StatistikTimed", kStatistics, "1", false},
                    Redraw{"HilfeShownForEver", kHelp, "DAUER", true},
                    Redraw{"HilfeTimed", kHelp, "1", false},
                    Redraw{"EinsehenShownForEver", "click 400 75\n", "DAUER", true},
                    Redraw{"LetztesShownForEver", kLast, "DAUER", true},
                    Redraw{"LetztesTimed", kLast, "1", false}),
    [](const testing::TestParamInfo<Redraw>& param_info) {
      // The case's name becomes part of the test's name. GoogleTest requires such names to be
      // unique and made of letters, digits and underscores, which rules out blanks and
      // punctuation.
      return std::string(param_info.param.name);
    });

TEST(LearningScreen, LastQuestionIsEmptyBeforeTheFirstAnswerThenShowsTheLastOne) {
  LearnRun run;
  run.library =
      Library("G", {{{"Frage eins", "Zeile zwei"}, {"richtig", "auch"}}, {{"Q2"}, {"y"}}});
  // The window is opened once before any answer and once after a wrong one. The click on an empty
  // place closes it, so that the answer typed next reaches the answer line.
  std::string script = std::string(kLast) + run.Shot("before.pgm") + kNowhere + Answer("falsch") +
                       kLast + run.Shot("after.pgm") + kNowhere;
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm before = run.Screen("before.pgm");
  EXPECT_EQ(ReadRomText(before, 14, 105, 10, 20, 15), "IHRE letzte Antwort:");
  // Colour 7 is the window's empty surface. A rectangle filled with it holds no text.
  EXPECT_TRUE(Filled(before, 9, 116, 631, 137, 7)) << "no answer";
  EXPECT_TRUE(Filled(before, 9, 161, 631, 377, 7)) << "no question lines";
  EXPECT_TRUE(Filled(before, 9, 401, 631, 426, 7)) << "no answer line";

  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(ReadFontText(after, 8, 120, 9, 10, 0), "falsch");
  EXPECT_EQ(ReadFontText(after, 8, 165, 8, 12, 0), "Frage eins");
  EXPECT_EQ(ReadFontText(after, 8, 180, 8, 12, 0), "Zeile zwei");
  // The two question lines start at rows 165 and 180, and a third would start at 195. Everything
  // from 196 down must be empty.
  EXPECT_TRUE(Filled(after, 9, 196, 631, 377, 7)) << "nothing past the question lines";
  EXPECT_EQ(ReadFontText(after, 8, 405, 9, 10, 0), "richtig") << "the first answer line";
}

TEST(LearningScreen, RightClickOnSetupOpensTheSpeechPage) {
  LearnRun run;
  run.library = Library("G", {{{"Frage"}, {"x"}}});
  // The click goes to the same place as kSetup but with the right button. The click at (500, 308)
  // leaves the page again.
  std::string script = run.Shot("before.pgm") + "click 120 75 right\n" + run.Shot("page.pgm") +
                       "click 500 308\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(ReadRomText(run.Screen("page.pgm"), 84, 165, 8, 28, 14),
            "Text-To-Speech (SBTALKER)  :");
  // Comparing the whole picture shows that closing the page restores everything it covered.
  EXPECT_EQ(run.Screen("after.pgm").pixels, run.Screen("before.pgm").pixels);
}

TEST(LearningScreen, ClicksBetweenCommandsAndBesideTheBarDoNothing) {
  LearnRun run;
  run.library = Library("G", {{{"Frage"}, {"x"}}});
  // Between the commands, above and below the bar, BEENDEN with the right button.
  std::string script = run.Shot("before.pgm") +
                       "click 89 75\nclick 90 75\nclick 159 75\nclick 160 75\nclick 529 75\n"
                       "click 40 66\nclick 40 83\nclick 40 75 right\nclick 637 75\n" +
                       run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm before = run.Screen("before.pgm");
  // Checking the width first keeps the comparison from passing on two empty pictures.
  ASSERT_EQ(before.width, 640);
  EXPECT_EQ(before.pixels, run.Screen("after.pgm").pixels);
}

TEST(LearningScreen, CommandsWithTheirSwitchOffDoNothing) {
  LearnRun run;
  run.library = Library("G", {{{"Frage"}, {"x"}}});
  const std::string switches = run.dialog.install.dir.File("LERNOX.MEN");
  std::vector<std::string> lines = LogLines(ReadFile(switches));
  for (size_t entry = 8; entry < 14; ++entry) lines[entry] = "XX";
  // The switches are written before the program starts. Start() rewrites the settings file and the
  // library but leaves this file alone.
  WriteFile(switches, CrLfLines(lines));
  std::string script = run.Shot("before.pgm") + kQuit + kSetup + kStatistics + kHelp +
                       "click 400 75\n" + kLast + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(run.Screen("before.pgm").pixels, run.Screen("after.pgm").pixels);
}

// Calls the title bar's function directly instead of running a script, so palette and click can be
// checked after each call.
TEST(TitleBarPalette, ClickTogglesTheRedPaletteAndBack) {
  FakeBackend backend;
  // Palette and learning values are shared program state. Both are reset, so that the test does
  // not depend on what ran before it.
  PaletteRestoreDefault();
  const uint32_t default_blue = PaletteRgb(1);
  ResetLearningValues();
  int click = 1;
  // Row 58 is the first one below the bar. The click must stay pending, so that another part of
  // the screen can still use it.
  ServeTitleBar(58, click);
  EXPECT_EQ(click, 1) << "below the title bar";
  EXPECT_EQ(PaletteRgb(1), default_blue);

  // Row 57 is the last one of the bar. Here the click is used up and set to 0, which keeps it from
  // being served twice.
  ServeTitleBar(57, click);
  EXPECT_EQ(click, 0);
  EXPECT_EQ(AlternatePaletteOn, 1);
  for (int attribute = 0; attribute < 16; ++attribute) {
    // The palette table holds intensities from 0 to 63, scaled to 0 to 255 and rounded: 25 becomes
    // 25 * 255 / 63 = 101.19, so 101. Shifting by 16 puts the value into the red byte, with green
    // and blue at 0.
    const uint32_t red =
        static_cast<uint32_t>(std::lround(AlternatePalette[attribute] * 255 / 63.0));
    EXPECT_EQ(PaletteRgb(attribute), red << 16) << attribute;
  }
  EXPECT_EQ(PaletteRgb(15), 101u << 16);

  // The click is still 0 from the call above, so the pointer being over the bar is not enough to
  // switch the palette.
  ServeTitleBar(0, click);
  EXPECT_EQ(AlternatePaletteOn, 1) << "no click, no change";
  // The click has to be set again because the earlier call used it up.
  click = 1;
  ServeTitleBar(0, click);
  EXPECT_EQ(AlternatePaletteOn, 0);
  EXPECT_EQ(PaletteRgb(1), default_blue);
}

}  // namespace
