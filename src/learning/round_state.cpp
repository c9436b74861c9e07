// The round values and the counters of a round: where a round starts, how it is reset (keys
// waiting from before it included), and the elapsed seconds counted from the clock time.
#include <string>

#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr int16_t kElapsedSecondsWrap = 32000;

}  // namespace

int QuestionModeNumber(std::string_view mode) {
  if (mode.size() == 1 && mode[0] >= '1' && mode[0] <= '5') return mode[0] - '0';
  return 1;
}

int16_t RandomPosition() {
  return static_cast<int16_t>(RandomNext() * RecordCount + 1);
}

int16_t StartPosition() {
  switch (QuestionModeNumber(Settings[kQuestionMode])) {
    case 1:
      return 1;
    case 2:
      return RecordCount;
    default:
      return RandomPosition();
  }
}

void ResetRound() {
  RoundStats.right = 0;
  RoundStats.wrong = 0;
  RoundStats.done = 0;
  QuestionShown = 0;
  RoundState = RoundStage::kRunning;
  GlobalQuestionDue = 1;
  for (int record = 1; record <= RecordCount; ++record) SetRecordMark(record, '0');
  AnsweredWrongInRound.assign(static_cast<size_t>(RecordCount) + 1, 0);
  for (std::string& slot : LastQuestion) slot.clear();
  NoteRoundStart();
  // Keys typed before the round began, on the main menu that reads none or in the window that
  // started the round, are no answer to its first question.
  FlushKeyboard();
}

void TickElapsedTime() {
  const std::string time = ClockTime();
  const std::string seconds = time.substr(time.size() - 2);
  if (seconds != TickedSeconds) {
    ++RoundStats.elapsed_seconds;
    if (RoundStats.elapsed_seconds == kElapsedSecondsWrap) RoundStats.elapsed_seconds = 0;
  }
  TickedSeconds = seconds;
}
