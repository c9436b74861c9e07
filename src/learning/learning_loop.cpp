// Learning a library: the start of learning, the learning loop pass by pass, the sequence after
// an answer confirmed with Enter and the sequence at the end of a round.
#include <algorithm>
#include <string>

#include "learning/internal/learning_internal.h"
#include "learning/learning.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr std::string_view kEnter = "\r";

// Of RecordBuffer or RecordSourceBuffer.
std::string FirstAnswerLine(const RecordSlots& buffer = RecordBuffer) {
  // A record changed on disk may have its separator in the last slot or none at all.
  if (QuestionSeparatorSlot < 1 || QuestionSeparatorSlot >= kRecordBufferSlots) return "";
  return buffer[static_cast<size_t>(QuestionSeparatorSlot + 1)];
}

void ReadQuestion() {
  const std::string& entry = RecordIndex[static_cast<size_t>(QuestionPosition)];
  ReadRecord(LibraryLocation.full_path, RecordStartLine(entry), RecordEndLine(entry), RecordBuffer,
             RecordSourceBuffer);
  FindRecordMarkers(RecordBuffer, QuestionSeparatorSlot, QuestionEndSlot);
  ShowQuestion(QuestionSeparatorSlot, QuestionPosition);
  QuestionShownAt_ms = ClockStampMs();
  SpeakQuestion(QuestionSeparatorSlot);
  QuestionShown = 1;
}

// The question lines, the separator and the first answer line of the record, and the answer.
void RememberLastQuestion(const std::string& typed_answer) {
  const int last_copied = std::min(QuestionSeparatorSlot + 1, kLastFirstAnswerSlot - 1);
  for (int slot = 2; slot <= last_copied; ++slot)
    LastQuestion[static_cast<size_t>(slot)] = RecordBuffer[static_cast<size_t>(slot)];
  LastQuestion[kLastFirstAnswerSlot] = FirstAnswerLine();
  LastQuestion[kLastSeparatorSlot] = WithLeadingBlank(QuestionSeparatorSlot);
  LastQuestion[kLastTypedAnswerSlot] = typed_answer;
}

void AnswerSequence() {
  const std::string typed_answer = AnswerField.text;
  const bool right = CheckAnswer(typed_answer, RecordBuffer, RecordSourceBuffer,
                                 QuestionSeparatorSlot, QuestionEndSlot, Settings[kCaseCheck]);
  NoteAnswer(typed_answer, right);
  if (SettingIsOn(kPlayMelodies)) PlayMelody(right);
  if (SettingIsOn(kShowPictures)) {
    if (right)
      DrawRightPicture(Settings[kRightPicture]);
    else
      DrawWrongPicture(Settings[kWrongPicture]);
    WaitSeconds(1);
  }
  if (right)
    ++RoundStats.right;
  else
    ++RoundStats.wrong;
  if (!right && !SettingIs(kCorrectionTime, kNoCorrectionWindow)) {
    SpeakCorrectAnswer(FirstAnswerLine(RecordSourceBuffer));
    CorrectAnswerWindow(0, 227, 639, 60, FirstAnswerLine());
  }
  NextPosition(right, Settings[kQuestionMode]);
  RememberLastQuestion(typed_answer);
  EmptyAnswer();
  EraseQuestion();
  FlushKeyboard();
}

void EndOfRoundSequence() {
  NoteRoundEnd();
  AppendLogLine("Fragemodus : " + Settings[kQuestionMode]);
  AppendLogLine("Fragen     :" + WithLeadingBlank(RecordCount));
  AppendLogLine("Richtig    :" + WithLeadingBlank(RoundStats.right));
  AppendLogLine("Falsch     :" + WithLeadingBlank(RoundStats.wrong));
  AppendLogLine("Zeit       :" + WithLeadingBlank(RoundStats.elapsed_seconds) + " Sekunden");
  AnnounceRoundResult(RoundStats.right, RoundStats.wrong);

  const RoundEndAnswer answer =
      RoundEndDialog(90, 190, 480, 125, RoundStats.wrong, LibraryLocation.drive_letter,
                     LibraryLocation.directory_path);
  RoundEndChoice = answer.option;
  if (answer.save_errors) {
    ShowInfoLine("INFO: Schreibe alle Fehler in Neubibliothek !", 0, 1);
    // Another save may take the name while this one writes: then the learner names another.
    std::string path = answer.error_library_path;
    while (!WriteErrorLibrary(path)) {
      path = AskOtherLibraryPath(LibraryLocation.drive_letter, LibraryLocation.directory_path);
      if (path.empty()) break;
    }
  }
  switch (answer.option) {
    case RoundEndWay::kNone:
      break;
    case RoundEndWay::kNewRound:
      RoundEndChoice = RoundEndWay::kNone;
      QuestionPosition = StartPosition();
      DrawPositionBox(QuestionPosition);
      ResetRound();
      EraseQuestion();
      break;
    case RoundEndWay::kOtherMode:
      RoundState = RoundStage::kEnded;
      AutomaticSetup = 1;
      RoundEndChoice = RoundEndWay::kNone;
      break;
    case RoundEndWay::kMainMenu:
      RoundEndChoice = RoundEndWay::kNone;
      RoundState = RoundStage::kEnded;
      MouseHide();
      FillRectangle(0, 0, 639, 479, 0);
      MouseShow();
      DrawTitleBar();
      LeaveLearning = 1;
      break;
    case RoundEndWay::kStay:
      RoundState = RoundStage::kEnded;
      ShowInfoLine("INFO: Setup -> Neue Fragerunde / Beenden zur Auswahl !", 0, 4);
      break;
  }
  RoundStats.elapsed_seconds = 0;
}

void LearningLoop() {
  int mouse_x = 0, mouse_y = 0, click = 0;
  while (LeaveLearning == 0) {
    MouseStatus(mouse_x, mouse_y, click);
    TickElapsedTime();
    if (QuestionShown == 0) ReadQuestion();
    ServeTitleBar(mouse_y, click);
    ServeCommandBar(mouse_x, mouse_y, click);
    if (LeaveLearning == 1) break;
    const std::string key = PollKey();
    if (!key.empty() && RoundState == RoundStage::kRunning) EditLineStep(AnswerField, key);
    if (!SettingIs(kQuestionTime, kNoTimeLimit) && CountdownDone == 0) RunCountdown();
    if (key == kEnter && RoundState == RoundStage::kRunning) AnswerSequence();
    if (RoundState == RoundStage::kJustEnded) EndOfRoundSequence();
  }
}

}  // namespace

void LearnLibrary() {
  AlternatePaletteOn = 0;  // the main loop has just put the default palette back
  AnswerField = NewEditLine(EditLineKind::kAnswer, 0, 0, "");
  MouseHide();
  FillRectangle(0, 200, 639, 479, 0);
  MouseShow();
  DrawCommandBar();
  DrawLibraryInfo(LibraryLocation.file_name, RecordCount, QuestionPosition,
                  Settings[kQuestionMode]);
  DrawQuestionArea(AnswerField.text, GlobalQuestion);

  QuestionShown = 0;
  RoundState = RoundStage::kRunning;
  QuestionPosition = StartPosition();
  ResetRound();
  RoundStats.elapsed_seconds = 0;
  // A choice kept from a round of an earlier visit would restart this one at its first SETUP.
  RoundEndChoice = RoundEndWay::kNone;
  AutomaticSetup = 0;
  AppendLogLine("Bibliothek: " + LibraryLocation.full_path);
  LearningLoop();
  // A round left with BEENDEN ends here.
  NoteRoundEnd();
  LeaveLearning = 0;
  // What was read aloud belongs to the learning screen.
  SpeechStop();
}
