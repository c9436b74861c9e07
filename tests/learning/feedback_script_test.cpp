// The feedback after an answer through the whole program: the melody from the moment of the
// answer, the picture on the learning screen for one second that a key cuts short and that leaves
// the key behind, then the correct-answer window for its seconds, and no wait without pictures.
#include <gtest/gtest.h>

#include <sstream>

#include "learning/learn_script.h"

using namespace learn_script;

namespace {

struct LoggedSound {
  int64_t start_ms;
  int freq_hz;
  int duration_ms;
};
std::vector<LoggedSound> LoggedSounds(const std::string& log) {
  std::vector<LoggedSound> sounds;
  std::istringstream in(ReadFile(log));
  LoggedSound sound{};
  while (in >> sound.start_ms >> sound.freq_hz >> sound.duration_ms) sounds.push_back(sound);
  return sounds;
}

// The 70th character is refused with a 400 Hz tone; Enter follows at once, so that the tone marks
// the moment of the answer in the sound log.
const std::string kLongAnswer(69, 'z');
std::string AnswerAfterTone(char c) {
  return "type " + std::string(70, c) + "\nkey Enter\n";
}

void PrepareFeedback(LearnRun& run) {
  run.library = Library("G", {{{"Frage"}, {kLongAnswer}}, {{"Zweite"}, {"y"}}});
  run.settings[3] = "EIN";
  run.settings[6] = "EIN";
  run.settings[7] = "3";
  run.sound_log = run.dialog.shots.File("sound.log");
}

// Notes of the melody after the refused-character tone: their pitches, and the first one starting
// with the answer.
std::vector<int> MelodyAfterTheAnswer(const std::vector<LoggedSound>& sounds) {
  std::vector<int> pitches;
  if (sounds.empty() || sounds[0].freq_hz != 400) return pitches;
  const int64_t answer_ms = sounds[0].start_ms + sounds[0].duration_ms;
  for (size_t i = 1; i < sounds.size(); ++i) pitches.push_back(sounds[i].freq_hz);
  if (sounds.size() > 1) {
    EXPECT_LT(sounds[1].start_ms - answer_ms, 60) << "starts at the answer";
  }
  return pitches;
}

TEST(Feedback, RightAnswerSmilesForOneSecondWhileTheScalePlays) {
  LearnRun run;
  PrepareFeedback(run);
  run.settings[4] = "GESICHT";
  std::string script = AnswerAfterTone('z') + "wait 0.5\n" + run.Shot("face.png") +
                       run.Shot("face.pgm") + "wait 1\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  KeepPng(run.dialog.shots.File("face.png"), "learning_smiling_face.png");

  Pgm face = run.Screen("face.pgm");
  EXPECT_EQ(face.At(300, 240), 14) << "the face";
  EXPECT_EQ(face.At(280, 247), 8) << "smiling eyes";
  EXPECT_EQ(QuestionLine(face, 1), "Frage") << "drawn over the question";
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(after.At(300, 240), 3) << "cleared after one second";
  EXPECT_EQ(QuestionLine(after, 1), "Zweite");
  EXPECT_EQ(MelodyAfterTheAnswer(LoggedSounds(run.sound_log)),
            (std::vector<int>{131, 147, 165, 175, 196, 220, 247}));
}

TEST(Feedback, WrongAnswerShowsThePictureThenTheCorrectAnswerForItsSeconds) {
  LearnRun run;
  PrepareFeedback(run);
  run.settings[5] = "UUPS";
  // Picture from 0 to 1 s, the window from 1 s to 4 s.
  std::string script = AnswerAfterTone('y') + "wait 0.5\n" + run.Shot("picture.pgm") + "wait 1\n" +
                       run.Shot("window.pgm") + run.Shot("window.png") + "wait 2\n" +
                       run.Shot("still.pgm") + "wait 1\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  KeepPng(run.dialog.shots.File("window.png"), "learning_correct_answer.png");
  Pgm picture = run.Screen("picture.pgm");
  EXPECT_FALSE(Filled(picture, 250, 231, 360, 276, 3)) << "Uups ! is drawn";
  EXPECT_EQ(picture.At(320, 229), 3) << "no window yet";
  for (const char* name : {"window.pgm", "still.pgm"}) {
    Pgm window = run.Screen(name);
    EXPECT_EQ(ReadRomText(window, 14, 237, 10, 46, 15),
              "Richtige Antwort (Nur die erste Zeile...) 3 :")
        << name;
    EXPECT_EQ(ReadFontText(window, 8, 257, 9, 69, 0), kLongAnswer) << name;
  }
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(after.At(320, 229), 3) << "the window is gone";
  EXPECT_EQ(QuestionLine(after, 1), "Zweite");
  EXPECT_EQ(MelodyAfterTheAnswer(LoggedSounds(run.sound_log)),
            (std::vector<int>{784, 392, 349, 330, 294, 262}));
}

TEST(Feedback, KeyCutsThePictureShortAndIsDiscarded) {
  LearnRun run;
  PrepareFeedback(run);
  run.settings[4] = "gut";  // no picture, but the second still passes
  std::string script = AnswerAfterTone('z') + "wait 0.5\n" + run.Shot("waiting.pgm") +
                       "type Q\nwait 0.1\n" + run.Shot("next.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(QuestionLine(run.Screen("waiting.pgm"), 1), "Frage") << "still waiting";
  Pgm next = run.Screen("next.pgm");
  EXPECT_EQ(QuestionLine(next, 1), "Zweite") << "the key ended the wait";
  EXPECT_EQ(AnswerLine(next), "") << "and did not reach the next answer";
}

TEST(Feedback, WithoutPicturesTheCorrectAnswerComesAtOnce) {
  LearnRun run;
  PrepareFeedback(run);
  run.settings[3] = "AUS";
  run.settings[6] = "AUS";
  std::string script = AnswerAfterTone('y') + "wait 0.2\n" + run.Shot("window.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(ReadFontText(run.Screen("window.pgm"), 8, 257, 9, 69, 0), kLongAnswer);
  EXPECT_EQ(LoggedSounds(run.sound_log).size(), 1u) << "only the refused character's tone";
}

}  // namespace
