// NextPosition: after an answer, the mark of the record and the next position in the order of
// the question mode, and the end of the round for the orders that end.
#include "learning/internal/learning_internal.h"

namespace {

void MarkDone(int record) {
  SetRecordMark(record, '1');
}

// Modes "1" and "2": one record on in the order (step 1 or -1), or the end of the round at the
// last record of the order.
void StepInOrderOrEnd(int step) {
  const int next = QuestionPosition + step;
  if (next >= 1 && next <= RecordCount) {
    QuestionPosition = static_cast<int16_t>(next);
    QuestionShown = 0;
  } else {
    RoundState = RoundStage::kJustEnded;
  }
}

// Modes "4" and "5": the next open record, or the end of the round once N records are done.
void DrawOpenRecordOrEnd() {
  if (RoundStats.done < RecordCount) {
    do {
      QuestionPosition = RandomPosition();
    } while (RecordMark(RecordIndex[static_cast<size_t>(QuestionPosition)]) != '0');
    QuestionShown = 0;
  } else {
    QuestionShown = 1;
    RoundState = RoundStage::kJustEnded;
  }
}

}  // namespace

void NextPosition(bool is_right, std::string_view mode) {
  if (!is_right && QuestionPosition >= 1 &&
      QuestionPosition < static_cast<int>(AnsweredWrongInRound.size()))
    AnsweredWrongInRound[static_cast<size_t>(QuestionPosition)] = 1;
  switch (QuestionModeNumber(mode)) {
    case 1:
      if (is_right) MarkDone(QuestionPosition);
      StepInOrderOrEnd(1);
      break;
    case 2:
      if (is_right) MarkDone(QuestionPosition);
      StepInOrderOrEnd(-1);
      break;
    case 3:
      if (is_right) MarkDone(QuestionPosition);
      do {
        QuestionPosition = RandomPosition();
      } while (QuestionPosition == PreviousRandomPick && RecordCount != 1);
      QuestionShown = 0;
      PreviousRandomPick = QuestionPosition;
      break;
    case 4:
      if (is_right) {
        MarkDone(QuestionPosition);
        ++RoundStats.done;
      }
      DrawOpenRecordOrEnd();
      break;
    case 5:
      MarkDone(QuestionPosition);
      ++RoundStats.done;
      DrawOpenRecordOrEnd();
      break;
  }
}
