// Speaking on the learning screen through the whole program, read from the speech log: the global
// question with every round's first question, each question as it is shown and before its
// countdown, the first answer line after a wrong answer and nothing after a right one, silence
// with the master switch off; and the melodies in the softer voice.
#include <gtest/gtest.h>

#include <sstream>

#include "learning/internal/learning_internal.h"
#include "learning/learn_script.h"
#include "library/internal/library_internal.h"
#include "settings/internal/settings_internal.h"
#include "support/fake_backend.h"

using namespace learn_script;

namespace {

struct Spoken {
  int64_t start_ms;
  std::string text;
};
std::vector<Spoken> SpeechLog(const std::string& path) {
  std::vector<Spoken> spoken;
  for (const std::string& line : LfLines(ReadFile(path))) {
    const size_t blank = line.find(' ');
    spoken.push_back(Spoken{std::stoll(line.substr(0, blank)), line.substr(blank + 1)});
  }
  return spoken;
}
std::vector<std::string> Texts(const std::vector<Spoken>& spoken) {
  std::vector<std::string> texts;
  for (const Spoken& entry : spoken) texts.push_back(entry.text);
  return texts;
}

// Two records, the first with two question lines; every switch of the speech page on.
void PrepareSpeaking(LearnRun& run, const std::string& master_switch) {
  run.library = Library("  Englische Vokabeln  ",
                        {{{"das Haus", "(Einzahl)"}, {"house", "home"}}, {{"der Baum"}, {"tree"}}});
  for (int entry : {11, 12, 13}) run.settings[entry] = "EIN";
  run.settings[17] = master_switch;
  run.settings[7] = "2";
  run.speech_log = run.dialog.shots.File("speech.log");
}

// A wrong answer, a right one that ends the round, and "Neue Fragerunde".
std::string WrongRightAndANewRound() {
  return Answer("haus") + "wait 3\n" + Answer("tree") + "wait 1\n" + RoundEndOption(1) +
         kRoundEndOk + "wait 1\n";
}

TEST(Speaking, TheSwitchesReadQuestionsAndTheAnswerAfterAWrongOne) {
  LearnRun run;
  PrepareSpeaking(run, "EIN");
  ASSERT_EQ(run.Start(WrongRightAndANewRound()).exit_status, 3);
  const std::vector<Spoken> spoken = SpeechLog(run.speech_log);
  ASSERT_EQ(Texts(spoken),
            (std::vector<std::string>{"Englische Vokabeln", "das Haus (Einzahl)", "house",
                                      "der Baum", "Englische Vokabeln", "das Haus (Einzahl)"}));
  EXPECT_EQ(spoken[0].start_ms, spoken[1].start_ms) << "the first question follows at once";
  EXPECT_GT(spoken[2].start_ms, spoken[1].start_ms);
  EXPECT_GE(spoken[3].start_ms - spoken[2].start_ms, 2000) << "the window stays 2 s";
  EXPECT_EQ(spoken[4].start_ms, spoken[5].start_ms);
}

TEST(Speaking, AUtf8LibraryReachesTheVoiceWhole) {
  LearnRun run;
  PrepareSpeaking(run, "EIN");
  run.library = "Vokabeln – Französisch\n(\nWas heißt œuvre?\n#\nl’œuvre\n)\n";
  ASSERT_EQ(run.Start(Answer("x") + "wait 3\n").exit_status, 3);
  EXPECT_EQ(Texts(SpeechLog(run.speech_log)),
            (std::vector<std::string>{"Vokabeln – Französisch", "Was heißt œuvre?", "l’œuvre"}));
}

// The round's first question waits for the global question; later ones cut off what is spoken.
TEST(Speaking, TheFirstQuestionOfARoundFollowsTheGlobalQuestion) {
  FakeBackend backend;
  for (int entry : {11, 12, 17}) Settings[static_cast<size_t>(entry)] = "EIN";
  LibraryIsUtf8 = false;
  GlobalQuestionSource = "Vokabeln\t";
  RecordSourceBuffer[2] = "Wie heißt"_cp;
  RecordSourceBuffer[3] = "das Haus?";
  GlobalQuestionDue = 1;
  SpeakQuestion(4);
  SpeakQuestion(4);
  ASSERT_EQ(backend.speech.size(), 3u);
  EXPECT_EQ(backend.speech[0].text, "Vokabeln ");
  EXPECT_TRUE(backend.speech[0].cuts_off);
  EXPECT_EQ(backend.speech[1].text, "Wie heißt\ndas Haus?");
  EXPECT_FALSE(backend.speech[1].cuts_off);
  EXPECT_TRUE(backend.speech[2].cuts_off);
  ResetSettingsValues();
  ResetLibraryValues();
  ResetLearningValues();
}

// The screen reader hears the question, the right answer and the result with the voice off.
TEST(Speaking, TheScreenReaderGetsTheLinesWhateverTheSwitches) {
  FakeBackend backend;
  LibraryIsUtf8 = false;
  GlobalQuestionSource = "Vokabeln";
  RecordSourceBuffer[2] = "Wie heißt"_cp;
  RecordSourceBuffer[3] = "das Haus?";
  GlobalQuestionDue = 1;
  SpeakQuestion(4);
  SpeakQuestion(4);
  SpeakCorrectAnswer("la maison");
  AnnounceRoundResult(1, 2);
  EXPECT_TRUE(backend.speech.empty());
  EXPECT_EQ(backend.announced,
            (std::vector<std::string>{"Vokabeln\nWie heißt\ndas Haus?", "Wie heißt\ndas Haus?",
                                      "Richtige Antwort: la maison",
                                      "Ende der Runde: 1 richtig, 2 falsch."}));
  ResetLibraryValues();
  ResetLearningValues();
}

TEST(Speaking, TheMasterSwitchOffKeepsEverythingSilent) {
  LearnRun run;
  PrepareSpeaking(run, "AUS");
  ASSERT_EQ(run.Start(WrongRightAndANewRound()).exit_status, 3);
  EXPECT_EQ(ReadFile(run.speech_log), "");
}

TEST(Speaking, TheQuestionIsSpokenBeforeItsCountdownAndMelodiesMaySoundSofter) {
  for (const char* melodies : {"EIN", "AUS"}) {
    SCOPED_TRACE(melodies);
    LearnRun run;
    PrepareSpeaking(run, "EIN");
    run.settings[6] = "EIN";
    run.settings[8] = "2";
    run.settings[15] = melodies;
    run.sound_log = run.dialog.shots.File("sound.log");
    ASSERT_EQ(run.Start("wait 3\n" + Answer("haus") + "wait 3\n").exit_status, 3);

    const std::vector<Spoken> spoken = SpeechLog(run.speech_log);
    ASSERT_GE(spoken.size(), 2u);
    int64_t first_tick_ms = -1;
    int soft = 0, square = 0;
    for (const std::string& line : LfLines(ReadFile(run.sound_log))) {
      std::istringstream fields(line);
      int64_t start_ms = 0, freq_hz = 0, duration_ms = 0;
      std::string voice;
      fields >> start_ms >> freq_hz >> duration_ms >> voice;
      if (freq_hz == 60) {
        EXPECT_EQ(voice, "") << "the countdown's tick is no melody";
        if (first_tick_ms < 0) first_tick_ms = start_ms;
      } else if (freq_hz > 0) {
        ++(voice == "soft" ? soft : square);
      }
    }
    EXPECT_LE(spoken[1].start_ms, first_tick_ms);
    // The wrong melody's six notes.
    EXPECT_EQ(soft, melodies == std::string("EIN") ? 6 : 0);
    EXPECT_EQ(square, melodies == std::string("EIN") ? 0 : 6);
  }
}

}  // namespace
