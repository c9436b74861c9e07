// The information screens as the learning screen's command bar opens them in a whole program run:
// HILFE with the installed manual, EINSEHEN with the loaded library, STATISTIK with the round's
// counts, and VERSION over a typed answer.
#include <gtest/gtest.h>

#include "learning/learn_script.h"

using namespace learn_script;

namespace {

constexpr const char* kView = "click 390 75\n";
constexpr const char* kVersion = "click 580 75\n";

const std::string kTwoCapitals =
    Library("Hauptstadt von", {{{"Frankreich"}, {"Paris"}}, {{"Italien"}, {"Rom"}}});

std::string ViewerRow(const Pgm& screen, int row) {
  return ReadFontText(screen, 10, 65 + 14 * row, 8, 40, 14);
}

TEST(FromTheLearningScreen, HilfeShowsTheManualAndEinsehenTheLibrary) {
  LearnRun run;
  run.library = kTwoCapitals;
  const std::string script = std::string(kHelp) + run.Shot("help.pgm") + "key Esc\n" + kView +
                             run.Shot("view.pgm") + "key Esc\n" + run.Shot("back.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  const Pgm help = run.Screen("help.pgm");
  EXPECT_EQ(ViewerRow(help, 2), "                      LERNOX-PRO Version");
  EXPECT_EQ(ReadRomText(help, 95, 459, 10, 15, 8), "HILFE VERLASSEN");
  const Pgm view = run.Screen("view.pgm");
  for (int row = 1; row <= 7; ++row)
    EXPECT_EQ(ViewerRow(view, row), LogLines(run.library)[static_cast<size_t>(row - 1)]);
  EXPECT_EQ(ReadRomText(view, 95, 459, 10, 15, 8), "SEHEN VERLASSEN");
  EXPECT_EQ(QuestionLine(run.Screen("back.pgm"), 1), "Frankreich") << "learning goes on";
}

TEST(FromTheLearningScreen, StatistikShowsTheRoundsCounts) {
  LearnRun run;
  run.library =
      Library("Hauptstadt von",
              {{{"Frankreich"}, {"Paris"}}, {{"Italien"}, {"Rom"}}, {{"Spanien"}, {"Madrid"}}});
  const std::string script = Answer("Paris") + Answer("Mailand") + kStatistics +
                             run.Shot("chart.pgm") + "key Space\n" + run.Shot("back.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  const Pgm chart = run.Screen("chart.pgm");
  // Three records, one right, one wrong: 350 and 117 pixels high on the floor at y 450.
  EXPECT_EQ(chart.At(195, 100), 15);
  EXPECT_EQ(chart.At(195, 101), 10);
  EXPECT_EQ(chart.At(360, 333), 15);
  EXPECT_EQ(chart.At(360, 334), 12);
  EXPECT_EQ(chart.At(525, 333), 15);
  EXPECT_EQ(chart.At(525, 334), 13);
  EXPECT_EQ(ReadRomText(chart, 335, 460, 10, 10, 0), "Richtig: 1");
  EXPECT_EQ(QuestionLine(run.Screen("back.pgm"), 1), "Spanien") << "learning goes on";
}

TEST(FromTheLearningScreen, VersionPutsBackTheTypedAnswer) {
  LearnRun run;
  run.library = kTwoCapitals;
  const std::string script = "type Par\n" + run.Shot("before.pgm") + kVersion +
                             run.Shot("box.png") + "click 300 300 right\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(AnswerLine(run.Screen("before.pgm")).substr(0, 3), "Par");
  EXPECT_EQ(run.Screen("after.pgm").pixels, run.Screen("before.pgm").pixels);
  KeepPng(run.dialog.shots.File("box.png"), "about_box_over_learning.png");
}

}  // namespace
