// The round's lines in the learning history: its start, every judged answer and its end, each
// appended as it happens, so that a round cut off by a kill keeps every answer judged before.
#include <string>

#include "history/history.h"
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

// A round's lines name the library as the round found it.
HistoryLine RoundLine(HistoryKind kind) {
  HistoryLine line;
  line.kind = kind;
  line.time = ClockIsoLocalTime();
  line.library = HistoryLibraryPath;
  line.host_path = HistoryLibraryHostPath;
  line.mode = Cp437ToUtf8(Settings[kQuestionMode]);
  line.record_count = RecordCount;
  return line;
}

}  // namespace

void NoteRoundStart() {
  NoteRoundEnd();
  HistoryLibraryPath = Cp437ToUtf8(LibraryLocation.full_path);
  HistoryLibraryHostPath = DosToHostPath(LibraryLocation.full_path);
  AppendHistoryLine(RoundLine(HistoryKind::kStart));
  RoundInHistory = 1;
}

void NoteRoundEnd() {
  if (RoundInHistory == 0) return;
  AppendHistoryLine(RoundLine(HistoryKind::kEnd));
  RoundInHistory = 0;
}

void NoteAnswer(const std::string& typed_answer, bool right) {
  HistoryLine line = RoundLine(HistoryKind::kAnswer);
  line.record_count = 0;
  line.record = QuestionPosition;
  const std::string& first_question = RecordSourceBuffer[2];
  line.question = LibraryIsUtf8 ? first_question : Cp437ToUtf8(first_question);
  line.answer = Cp437ToUtf8(typed_answer);
  line.right = right;
  line.answer_ms = ClockStampMs() - QuestionShownAt_ms;
  AppendHistoryLine(line);
}
