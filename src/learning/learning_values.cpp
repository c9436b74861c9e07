// The learning subsystem's program-wide values: the round and its counters, the last question and
// the learning screen's answer, countdown and palette, gathered in one place so that a test can
// put them back as at program start with one call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "learning/internal/learning_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct LearningValues {
  RoundCounts RoundStats;
  RoundStage RoundState = RoundStage::kRunning;
  std::array<std::string, kLastQuestionSlots> LastQuestion;
  int16_t QuestionPosition = 0;
  int16_t QuestionShown = 0;
  int QuestionSeparatorSlot = 0;
  int QuestionEndSlot = 0;
  int16_t PreviousRandomPick = 0;
  RoundEndWay RoundEndChoice = RoundEndWay::kNone;
  int16_t AutomaticSetup = 0;
  int16_t LeaveLearning = 0;
  int16_t GlobalQuestionDue = 0;
  std::vector<uint8_t> AnsweredWrongInRound;
  std::string TickedSeconds;
  EditLine AnswerField;
  int16_t CountdownDone = 0;
  int16_t AlternatePaletteOn = 0;
  int16_t RoundInHistory = 0;
  std::string HistoryLibraryPath;
  std::string HistoryLibraryHostPath;
  int64_t QuestionShownAt_ms = 0;
};
LearningValues values;

}  // namespace

RoundCounts& RoundStats = values.RoundStats;
RoundStage& RoundState = values.RoundState;
std::array<std::string, kLastQuestionSlots>& LastQuestion = values.LastQuestion;
int16_t& QuestionPosition = values.QuestionPosition;
int16_t& QuestionShown = values.QuestionShown;
int& QuestionSeparatorSlot = values.QuestionSeparatorSlot;
int& QuestionEndSlot = values.QuestionEndSlot;
int16_t& PreviousRandomPick = values.PreviousRandomPick;
RoundEndWay& RoundEndChoice = values.RoundEndChoice;
int16_t& AutomaticSetup = values.AutomaticSetup;
int16_t& LeaveLearning = values.LeaveLearning;
int16_t& GlobalQuestionDue = values.GlobalQuestionDue;
std::vector<uint8_t>& AnsweredWrongInRound = values.AnsweredWrongInRound;
std::string& TickedSeconds = values.TickedSeconds;
EditLine& AnswerField = values.AnswerField;
int16_t& CountdownDone = values.CountdownDone;
int16_t& AlternatePaletteOn = values.AlternatePaletteOn;
int16_t& RoundInHistory = values.RoundInHistory;
std::string& HistoryLibraryPath = values.HistoryLibraryPath;
std::string& HistoryLibraryHostPath = values.HistoryLibraryHostPath;
int64_t& QuestionShownAt_ms = values.QuestionShownAt_ms;

void ResetLearningValues() {
  values = LearningValues{};
}
