// Whole rounds through the real main menu: the end of a round with its log lines, the restart
// after a change of the question mode, leaving with BEENDEN and learning again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "learning/learn_script.h"

using namespace learn_script;

namespace {

// Two answer lines, either of which is right on its own, so a single answer ends a round with this
// library.
const std::string kOneRecord = Library("Englisch", {{{"Haus"}, {"house", "home"}}});
// All three records take the same answer, which lets a script answer right in any order, the
// random one included.
const std::string kThreeRecords =
    Library("Alles x", {{{"Q1"}, {"x"}}, {{"Q2"}, {"x"}}, {{"Q3"}, {"x"}}});

// The five lines a finished round adds to the log, in their order. They follow the line with the
// library, so in a log of one round they are entries 1 to 5.
std::vector<std::string> RoundLines(const std::string& mode, int count, int right, int wrong,
                                    int seconds) {
  return {"Fragemodus : " + mode, "Fragen     : " + std::to_string(count),
          "Richtig    : " + std::to_string(right), "Falsch     : " + std::to_string(wrong),
          "Zeit       : " + std::to_string(seconds) + " Sekunden"};
}

// The seconds of a "Zeit" log line.
int LoggedSeconds(const std::string& line) {
  // Cuts off the 12 characters up to the colon; stoi skips the blank and stops at the next one.
  // "Zeit       : 4 Sekunden" gives 4.
  return std::stoi(line.substr(std::string("Zeit       :").size()));
}

// "HOME" is right although the record says "home" and has it only as its second answer line.
TEST(LearningRound, OneRecordInOrderEndsAfterOneAnswerWithTheRoundLines) {
  LearnRun run;
  run.library = kOneRecord;
  // The script ends while the round-end dialog waits: the log has what came before it.
  EXPECT_EQ(
      run.Start(run.Shot("question.pgm") + Answer("HOME") + run.Shot("dialog.pgm")).exit_status, 3);
  EXPECT_EQ(FirstRoundEndOption(run.Screen("dialog.pgm")),
            "   Neue Fragerunde       (Nochmals  lernen  )");

  Pgm question = run.Screen("question.pgm");
  EXPECT_EQ(QuestionLine(question, 1), "Haus");
  EXPECT_EQ(Position(question), " 1");
  std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "Bibliothek: d:\\L.BIB");
  // The seconds are taken from the log itself, as they depend on the speed of the run; the bound
  // below checks them.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
            RoundLines("1", 1, 1, 0, LoggedSeconds(log[5])));
  EXPECT_LE(LoggedSeconds(log[5]), 1);
}

// Keys left in the buffer must not leak into a round. With one record, a stray Enter would confirm
// an empty answer and end the round as wrong, which the counts of both rounds would show.
TEST(LearningRound, KeysTypedBeforeARoundNeverAnswerItsFirstQuestion) {
  LearnRun run;
  run.library = kOneRecord;
  // The menu reads no keys; the round-end dialog takes the first Enter as OK, not the second.
  run.on_the_menu = "typeahead Enter Enter Space\n";
  std::string script = run.Shot("question.pgm") + Answer("house") + RoundEndOption(1) +
                       "typeahead Enter Enter\nwait 0.5\n" + run.Shot("new_round.pgm") +
                       Answer("home") + run.Shot("dialog.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  EXPECT_EQ(AnswerLine(run.Screen("question.pgm")), "");
  EXPECT_EQ(QuestionLine(run.Screen("new_round.pgm"), 1), "Haus");
  EXPECT_EQ(AnswerLine(run.Screen("new_round.pgm")), "");
  std::vector<std::string> log = run.LearningLog();
  // One start line and twice five round lines: a new round from the dialog does not count as a new
  // start of learning.
  ASSERT_EQ(log.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 6),
            RoundLines("1", 1, 1, 0, LoggedSeconds(log[5])));
  EXPECT_EQ(std::vector<std::string>(log.begin() + 6, log.end()),
            RoundLines("1", 1, 1, 0, LoggedSeconds(log[10])));
}

TEST(LearningRound, CountsRightAndWrongAndTheSecondsOfTheRound) {
  LearnRun run;
  run.library = kThreeRecords;
  // Entry 1 is the question mode, which comes back in the log's first round line.
  run.settings[1] = "2";
  // One right answer and two wrong ones. "X" alone would be right, as case does not matter; the
  // blank after it makes it wrong. The four seconds of waiting must show up in the logged time.
  EXPECT_EQ(
      run.Start(Answer("x") + "wait 4\n" + Answer("y") + Answer("X ") + "wait 0.5\n").exit_status,
      3);
  std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[1], "Fragemodus : 2");
  EXPECT_EQ(log[3], "Richtig    : 1");
  EXPECT_EQ(log[4], "Falsch     : 2") << "a trailing blank is never right";
  EXPECT_GE(LoggedSeconds(log[5]), 4);
  EXPECT_LE(LoggedSeconds(log[5]), 6);
}

TEST(LearningRound, ModeChangeMidRoundResetsTheCountsAndMarksButNotTheSeconds) {
  LearnRun run;
  run.library = kThreeRecords;
  // One right and one wrong answer in order, 20 seconds, then the random order until every
  // record is right: a mark left from before would leave that order without an open record.
  std::string script = Answer("x") + Answer("y") + "wait 20\n" + kSetup + SetupMode(4) + kSetupOk +
                       run.ShotDuringMessage("message.pgm") + "key Space\n" +
                       run.Shot("restarted.pgm") + Answer("x") + Answer("x") + Answer("x") +
                       "wait 0.5\n";
  EXPECT_EQ(run.Start(script).exit_status, 3);

  EXPECT_EQ(ReadRomText(run.Screen("message.pgm"), 20, 230, 10, 61, 14),
            "INFO: Moduswechsel/Neue Fragerunde -> Setze Statistik auf 0 !");
  Pgm restarted = run.Screen("restarted.pgm");
  EXPECT_EQ(ReadRomText(restarted, 220, 463, 10, 16, 14), "Zufall - Richt.");
  // The order is random after the change, so only the letter common to all three questions can be
  // expected.
  EXPECT_EQ(QuestionLine(restarted, 1).substr(0, 1), "Q");
  EXPECT_EQ(AnswerLine(restarted), "");
  std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[1], "Fragemodus : 4");
  EXPECT_EQ(log[3], "Richtig    : 3");
  EXPECT_EQ(log[4], "Falsch     : 0");
  // The 20 seconds passed before the restart. That they are still in the total shows that the
  // clock runs on while the counts begin again.
  EXPECT_GE(LoggedSeconds(log[5]), 20);
}

TEST(LearningRound, RestartDropsTheHalfTypedAnswerItErases) {
  LearnRun run;
  run.library = kThreeRecords;
  // "x" typed but not confirmed when the mode changes: the answer line is erased, so what is
  // typed next starts a new answer instead of following the hidden "x".
  std::string script = "type x\n" + std::string(kSetup) + SetupMode(2) + kSetupOk +
                       "wait 0.3\nkey Space\n" + "type x\n" + run.Shot("typed.pgm") +
                       "key Enter\n" + Answer("x") + Answer("x") + "wait 0.5\n";
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(AnswerLine(run.Screen("typed.pgm")), "x\xFE") << "the x and the cursor after it";
  std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  // A hidden "x" left from before the restart would turn the first answer into "xx" and count it
  // as wrong.
  EXPECT_EQ(log[3], "Richtig    : 3");
  EXPECT_EQ(log[4], "Falsch     : 0");
}

// Closing SETUP unchanged must not restart anything. Position 2 is still open, and the right
// answer given before is in the final count: one before SETUP, one after it, and one wrong.
TEST(LearningRound, SetupWithoutAChangeGoesOnWithTheRound) {
  LearnRun run;
  run.library = kThreeRecords;
  std::string script = Answer("x") + kSetup + kSetupOk + run.Shot("after.pgm") + Answer("y") +
                       Answer("x") + "wait 0.5\n";
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(QuestionLine(after, 1), "Q2");
  EXPECT_EQ(Position(after), " 2");
  std::vector<std::string> log = run.LearningLog();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3], "Richtig    : 2");
  EXPECT_EQ(log[4], "Falsch     : 1");
}

TEST(LearningRound, StayingThenSetupStartsANewRoundWithTheMessage) {
  LearnRun run;
  run.library = kThreeRecords;
  // Keys after the end of the round are dropped; SETUP closed unchanged still restarts.
  std::string script = Answer("x") + Answer("y") + Answer("x") + RoundEndOption(4) + kRoundEndOk +
                       run.ShotDuringMessage("stay.pgm") + "key Space\n" + "type zz\n" +
                       Answer("") + run.Shot("dropped.pgm") + kSetup + kSetupOk +
                       run.ShotDuringMessage("restart.pgm") + "key Space\n" +
                       run.Shot("new_round.pgm") + Answer("x") + Answer("x") + Answer("x") +
                       run.Shot("second_end.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  EXPECT_EQ(InfoLine(run.Screen("stay.pgm"), 54),
            "INFO: Setup -> Neue Fragerunde / Beenden zur Auswahl !");
  // The round is over but its last question is still on the screen. The typed "zz" and the Enter
  // leave no trace: the line is empty and the position has not moved.
  Pgm dropped = run.Screen("dropped.pgm");
  EXPECT_EQ(AnswerLine(dropped), "");
  EXPECT_EQ(Position(dropped), " 3");
  EXPECT_EQ(InfoLine(run.Screen("restart.pgm"), 61),
            "INFO: Moduswechsel/Neue Fragerunde -> Setze Statistik auf 0 !");
  Pgm new_round = run.Screen("new_round.pgm");
  EXPECT_EQ(QuestionLine(new_round, 1), "Q1");
  EXPECT_EQ(Position(new_round), " 1");
  EXPECT_EQ(FirstRoundEndOption(run.Screen("second_end.pgm")),
            "   Neue Fragerunde       (Nochmals  lernen  )");
  std::vector<std::string> log = run.LearningLog();
  // The second round counts from 0: 3 right and 0 wrong, after 2 and 1 in the first.
  ASSERT_EQ(log.size(), 11u) << "two rounds, one start of learning";
  EXPECT_EQ(log[3], "Richtig    : 2");
  EXPECT_EQ(log[4], "Falsch     : 1");
  EXPECT_EQ(log[8], "Richtig    : 3");
  EXPECT_EQ(log[9], "Falsch     : 0");
}

// Choosing to stay makes the next SETUP start a new round. That must end with the learning it
// belongs to: if it lasted, SETUP in the second learning would show the message and go back to Q1
// instead of staying at Q2.
TEST(LearningRound, StayingIsForgottenWhenLearningIsLeft) {
  LearnRun run;
  run.library = kThreeRecords;
  std::string script = Answer("x") + Answer("x") + Answer("x") + RoundEndOption(4) + kRoundEndOk +
                       "wait 0.3\nkey Space\n" + kQuit + kYes + "click 250 167\n" + Answer("x") +
                       kSetup + kSetupOk + run.ShotDuringMessage("after_setup.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm after_setup = run.Screen("after_setup.pgm");
  EXPECT_EQ(InfoLine(after_setup, 5), "") << "no restart message";
  EXPECT_EQ(QuestionLine(after_setup, 1), "Q2") << "the round goes on";
}

TEST(LearningRound, SavedErrorsAndANewRound) {
  LearnRun run;
  // The blanks are part of the test: those around "Q1" and after the title show what the error
  // library trims and what it keeps.
  run.library = Library(
      "Global  ",
      {{{" Q1 "}, {"x"}}, {{"Q2"}, {"x", " y "}}, {{"Q3"}, {"x"}}, {{"Q4", "zwei"}, {"x"}}});
  // Q1 and Q4 are answered wrong, Q2 and Q3 right, so the saved library must hold the first and
  // the last record only.
  std::string script = Answer("y") + Answer("x") + Answer("x") + Answer("z") + kSaveErrors +
                       "type FEHLER\n" + kNameOk + RoundEndOption(1) + kRoundEndOk +
                       run.ShotDuringMessage("writing.pgm") + "wait 1\n" +
                       run.Shot("new_round.pgm") + Answer("x") + "wait 0.5\n";
  EXPECT_EQ(run.Start(script).exit_status, 3);

  EXPECT_EQ(InfoLine(run.Screen("writing.pgm"), 46),
            "INFO: Schreibe alle Fehler in Neubibliothek !");
  Pgm new_round = run.Screen("new_round.pgm");
  EXPECT_EQ(QuestionLine(new_round, 1), "Q1");
  EXPECT_EQ(Position(new_round), " 1");
  // The title keeps its trailing blanks while the question line loses its own. A question of two
  // lines stays whole.
  EXPECT_EQ(ReadFile(run.dialog.drive_d.File("FEHLER.BIB")),
            CrLfLines({"Global  ", "(", "Q1", "#", "x", ")", "(", "Q4", "zwei", "#", "x", ")"}));
  EXPECT_EQ(run.LearningLog().size(), 6u) << "the new round has not ended";
}

// A name with umlauts is a name like any other: the error library is written under its host
// spelling, byte for byte in its library's form, and the program goes on to an orderly end. A
// name a directory already has is asked again, as an existing file's is.
TEST(LearningRound, ErrorsSavedUnderAnUmlautNameAfterADirectoryOfTheName) {
  LearnRun run;
  // A byte order mark and characters such as the house sign, which no DOS code page has. The only
  // record is answered wrong, so the error library must equal this text to the last byte; a detour
  // through the screen's character set would lose some of it.
  const std::string library =
      "\xEF\xBB\xBF Preise in € \r\n(\r\n„Haus“ – œuvre… 🏠\r\n#\r\nhouse – 5 €\r\n)\r\n";
  run.library = library;
  std::filesystem::create_directory(run.dialog.drive_d.File("FEHLER.BIB"));
  run.library_row = 2;
  // This script goes on past learning: option 3 returns to the main menu, and the program is then
  // left from there. Hence the exit status 0.
  std::string script = Answer("x") + kSaveErrors + "type FEHLER\n" + kNameOk +
                       run.ShotDuringMessage("taken.pgm") + "key Space\ntype MÄUSE\n" + kNameOk +
                       RoundEndOption(3) + kRoundEndOk + "wait 2\n" + kLeave + "key Enter\n";
  const RunResult result = run.Start(script);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(ReadRomText(run.Screen("taken.pgm"), 20, 230, 10, 54, 15),
            "ERROR: Bibliothek gibt es bereits oder keine Eingabe !");
  EXPECT_EQ(ReadFile(run.dialog.drive_d.File("MÄUSE.BIB")), library);
  // The refused name must leave the directory as it was.
  EXPECT_TRUE(std::filesystem::is_directory(run.dialog.drive_d.File("FEHLER.BIB")));
  const std::vector<std::string> log = run.Log();
  ASSERT_GE(log.size(), 3u);
  // rfind with position 0 only tests how the line begins, as the date after it differs from run to
  // run.
  EXPECT_EQ(log[log.size() - 3].rfind("Ende der Sitzung am: ", 0), 0u) << "the end lines";
}

// Twenty learners save their errors under one new name at once: exactly one library takes the
// name, each of the others is told so and asked again, whether its check of the name or its save
// came second, and every learner's errors are in the library the learner named. Learner i answers
// record i wrong; the one script fits every path: the click after the first OK, or the one after
// the message "Schreibe" has gone, closes the message of a taken name; the winner's later name and
// clicks go to its new round.
TEST(LearningRound, OfTwentySavesUnderOneNewNameOneTakesItAndTheOthersAreAskedAgain) {
  constexpr int kLearners = 20;
  std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> records;
  for (int n = 1; n <= kLearners; ++n) records.push_back({{"Q" + std::to_string(n)}, {"a"}});
  TempDir drive, barrier;
  WriteFile(drive.File("A.BIB"), Library("Global", records));
  // All of them go on at once: each prints the library first, with a print command that says it
  // is there and waits for the word to go.
  const std::string print_command = barrier.File("drucken.sh");
  WriteFile(print_command, "#!/bin/sh\ncat >/dev/null\ntouch " + barrier.File("da.$$") +
                               "\nwhile [ ! -e " + barrier.File("los") +
                               " ]; do sleep 0.01; done\n");
  chmod(print_command.c_str(), 0755);
  constexpr const char* kAwayFromDialogs = "click 620 460\n";
  std::vector<std::unique_ptr<LearnRun>> runs;
  std::vector<HeadlessProcess> processes;
  for (int learner = 1; learner <= kLearners; ++learner) {
    std::string answers;
    for (int n = 1; n <= kLearners; ++n) answers += Answer(n == learner ? "b" : "a");
    const std::string other = "F" + std::to_string(learner);
    runs.push_back(std::make_unique<LearnRun>());
    runs.back()->on_the_menu = "click 250 207\nwait 1\n";
    runs.back()->more_environment.push_back("LX_PRINTER=|" + print_command);
    processes.push_back(runs.back()->StartOn(
        drive.path, answers + RoundEndOption(1) + kSaveErrors + "type FEHLER\n" + kNameOk +
                        kRoundEndOk + "wait 1.5\n" + kAwayFromDialogs + "type " + other + "\n" +
                        kNameOk + kRoundEndOk + "wait 1\nclose\n"));
  }
  auto arrived = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(barrier.path))
      count += entry.path().filename().string().starts_with("da.") ? 1 : 0;
    return count;
  };
  for (int tries = 0; tries < 6000 && arrived() < kLearners; ++tries) usleep(10000);
  EXPECT_EQ(arrived(), kLearners) << "every learner printed";
  WriteFile(barrier.File("los"), "");
  std::vector<std::string> errors_of(kLearners + 1);
  for (int learner = 1; learner <= kLearners; ++learner) {
    errors_of[static_cast<size_t>(learner)] =
        Library("Global", {{{"Q" + std::to_string(learner)}, {"a"}}});
    RunResult result = FinishHeadless(processes[static_cast<size_t>(learner - 1)], 120);
    EXPECT_EQ(result.exit_status, 0) << learner << ": " << result.stderr_text;
  }

  int winner = 0;
  for (int learner = 1; learner <= kLearners; ++learner)
    if (ReadFile(drive.File("FEHLER.BIB")) == errors_of[static_cast<size_t>(learner)])
      winner = learner;
  ASSERT_NE(winner, 0) << "FEHLER.BIB holds one learner's errors: "
                       << ReadFile(drive.File("FEHLER.BIB"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(drive.path))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.size(), 2u + kLearners - 1) << "A.BIB, FEHLER.BIB and 19 others, nothing hidden";
  for (int learner = 1; learner <= kLearners; ++learner) {
    const std::string other = drive.File("F" + std::to_string(learner) + ".BIB");
    if (learner == winner) {
      EXPECT_FALSE(std::filesystem::exists(other)) << learner;
    } else {
      EXPECT_EQ(ReadFile(other), errors_of[static_cast<size_t>(learner)])
          << learner << ", files: " << testing::PrintToString(names);
    }
  }
}

TEST(LearningRound, ChangeOfModeAtTheEndOpensTheSetupByItself) {
  LearnRun run;
  run.library = kThreeRecords;
  // No click on SETUP is in the script: its steps reach the page only if option 2 has opened it.
  std::string script = Answer("x") + Answer("x") + Answer("x") + RoundEndOption(2) + kRoundEndOk +
                       "wait 0.2\n" + SetupMode(2) + kSetupOk +
                       run.ShotDuringMessage("restart.pgm") + "key Space\n" +
                       run.Shot("new_round.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(InfoLine(run.Screen("restart.pgm"), 61),
            "INFO: Moduswechsel/Neue Fragerunde -> Setze Statistik auf 0 !");
  Pgm new_round = run.Screen("new_round.pgm");
  // Mode 2 runs from the end to the beginning, so the new round opens with the third record at
  // position 3.
  EXPECT_EQ(QuestionLine(new_round, 1), "Q3");
  EXPECT_EQ(Position(new_round), " 3");
  EXPECT_EQ(ReadRomText(new_round, 220, 463, 10, 16, 14), "Ende bis Anfang");
}

TEST(LearningRound, BackToTheMainMenuAtTheEnd) {
  LearnRun run;
  run.library = kOneRecord;
  std::string script = Answer("house") + RoundEndOption(3) + kRoundEndOk + run.Shot("menu.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm menu = run.Screen("menu.pgm");
  EXPECT_EQ(PanelLine(menu, 3), "Datei   :L.BIB");
  // The command bar of the learning screen is grey (7) at this point.
  EXPECT_EQ(menu.At(300, 75), 0) << "no command bar";
}

// Follows one learning through NEIN and then JA, and a second start after it. The clicks just
// outside the buttons and the right click on one must leave the question standing, pixel for
// pixel.
TEST(LearningRound, QuitAsksFirstAndJaReturnsToTheMainMenu) {
  LearnRun run;
  run.library = kThreeRecords;
  // Clicks beside the buttons, Enter and Escape change nothing; NEIN goes on learning.
  std::string script = std::string(kQuit) + run.Shot("asking.pgm") +
                       "click 149 134\nclick 213 134\nclick 200 144\nclick 180 138 right\n" +
                       "key Enter\nkey Esc\n" + run.Shot("still.pgm") + kNo + run.Shot("no.pgm") +
                       "type ab\n" + kQuit + kYes + run.Shot("menu.pgm") + "click 250 167\n" +
                       run.Shot("again.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm asking = run.Screen("asking.pgm");
  EXPECT_EQ(asking.At(102, 102), 12) << "the light red rim";
  EXPECT_EQ(asking.At(350, 140), 3) << "the panel";
  EXPECT_EQ(run.Screen("still.pgm").pixels, asking.pixels);
  Pgm no = run.Screen("no.pgm");
  EXPECT_EQ(QuestionLine(no, 1), "Q1");
  // This pixel belonged to the dialog's rim (12) while it was asking.
  EXPECT_EQ(no.At(102, 102), 3) << "the question area is back";
  EXPECT_EQ(AnswerLine(no), "") << "the keys typed while asking are gone";

  Pgm menu = run.Screen("menu.pgm");
  EXPECT_EQ(PanelLine(menu, 3), "Datei   :L.BIB");
  EXPECT_EQ(PanelLine(menu, 4), "Fragen  :3");
  Pgm again = run.Screen("again.pgm");
  EXPECT_EQ(QuestionLine(again, 1), "Q1");
  // "ab" was typed but not confirmed before JA; it must not turn up in the next learning.
  EXPECT_EQ(AnswerLine(again), "") << "a new start of learning begins with an empty answer";
  std::vector<std::string> log = run.LearningLog();
  // Each start writes its library line, and leaving early writes no round lines. Both starts use
  // the same library, so the two lines are equal.
  ASSERT_EQ(log.size(), 2u) << "no round ended";
  EXPECT_EQ(log[0], log[1]);
}

}  // namespace
