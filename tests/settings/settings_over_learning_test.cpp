// The setup screen and the speech page as the learner meets them: opened from the learning
// screen's SETUP (left and right click) in the running program, over the learning screen, which
// comes back, and the settings file they leave.
#include <gtest/gtest.h>

#include "learning/learn_script.h"
#include "settings/settings_window.h"

namespace {

using namespace learn_script;

bool SameRectangle(const Pgm& a, const Pgm& b, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

TEST(SettingsOverLearning, BothWindowsSetTheirEntriesAndPutTheLearningScreenBack) {
  LearnRun run;
  run.library = Library("G", {{{"Frage"}, {"x"}}});
  std::vector<std::string> expected = LogLines(ReadFile(run.dialog.install.dir.File("LERNOX.SET")));
  expected.resize(kSettingsCount);
  for (const auto& [entry, value] : run.settings) expected[static_cast<size_t>(entry - 1)] = value;

  std::string script = run.Shot("before.pgm") + kSetup + run.Shot("setup.pgm") +
                       run.Shot("setup_over_learning.png") +
                       "click 325 303\n"        // correction time 0 steps down to 9
                       "click 325 343\n"        // case check Ein
                       "click 405 223 right\n"  // a right click changes nothing
                       "type 3\nkey Enter\n" +  // and neither do keys
                       run.Shot("setup_changed.pgm") +
                       kSetupOk + run.Shot("after_setup.pgm") + "click 120 75 right\n" +
                       run.Shot("speech.pgm") + run.Shot("speech_over_learning.png") +
                       "click 325 228\n"    // answers spoken
                       "click 500 308\n" +  // OK
                       run.Shot("after_speech.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  KeepPng(run.dialog.shots.File("setup_over_learning.png"), "setup_over_learning.png");
  KeepPng(run.dialog.shots.File("speech_over_learning.png"), "speech_over_learning.png");

  const Pgm before = run.Screen("before.pgm");
  const Pgm setup = run.Screen("setup.pgm");
  EXPECT_EQ(ReadRomText(setup, 84, 135, 8, 10, 14), "Fragemodus");
  EXPECT_EQ(MarkAt(setup, 320, 133), 1);
  EXPECT_EQ(ReadRomText(setup, 344, 300, 10, 1, 15), "0");
  EXPECT_TRUE(SameRectangle(setup, before, 0, 0, 639, 119));  // nothing drawn outside

  const Pgm changed = run.Screen("setup_changed.pgm");
  EXPECT_EQ(ReadRomText(changed, 344, 300, 10, 1, 15), "9");
  EXPECT_EQ(MarkAt(changed, 320, 338), 1);
  EXPECT_EQ(MarkAt(changed, 400, 218), 1);  // Bilder zeigen still Aus
  EXPECT_TRUE(SameRectangle(run.Screen("after_setup.pgm"), before, 70, 120, 530, 380));

  const Pgm speech = run.Screen("speech.pgm");
  EXPECT_EQ(ReadRomText(speech, 84, 165, 8, 28, 14), "Text-To-Speech (SBTALKER)  :");
  EXPECT_EQ(ReadRomText(speech, 325, 285, 8, 18, 8), "c:\\system\\edit.com");
  EXPECT_TRUE(SameRectangle(run.Screen("after_speech.pgm"), before, 70, 150, 530, 330));

  expected[kCorrectionTime - 1] = "9";
  expected[kCaseCheck - 1] = "EIN";
  expected[kSpeakAnswer - 1] = "EIN";
  expected[kSpeechProgramPath - 1] = "c:\\sbtalker";
  expected[kUserEditorPath - 1] = "c:\\system\\edit.com";
  EXPECT_EQ(ReadFile(run.dialog.install.dir.File("LERNOX.SET")), CrLfLines(expected));
}

}  // namespace
