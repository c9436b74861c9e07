// Reading aloud on the learning screen, as the speech page's switches ask: the global question with
// a round's first question, each question as it is shown, and the first answer line in the
// correct-answer window after a wrong answer. Speaking runs beside the learning loop and never
// holds it up.
#include <string>

#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

// A row of the speech page speaks only while the master switch is on too.
bool Speaks(int entry) {
  return SettingIsOn(kSpeechOutput) && SettingIsOn(entry);
}

// A library line as the file holds it, as the voice reads it: UTF-8 (a code page 437 library's
// line converted), control characters (a tab) as blanks.
std::string SpokenLine(std::string_view source_line) {
  std::string line(source_line);
  for (char& byte : line)
    if (static_cast<unsigned char>(byte) < 32) byte = ' ';
  return LibraryIsUtf8 ? line : Cp437ToUtf8(line);
}

}  // namespace

void SpeakQuestion(int separator_slot) {
  const bool global_question_due = GlobalQuestionDue == 1;
  GlobalQuestionDue = 0;
  const std::string global_question =
      global_question_due ? SpokenLine(TrimBlanks(GlobalQuestionSource)) : "";
  std::string question;
  for (int slot = 2; slot < separator_slot && slot <= kRecordBufferSlots; ++slot) {
    const std::string& line = RecordSourceBuffer[static_cast<size_t>(slot)];
    if (line.empty()) continue;
    if (!question.empty()) question += '\n';
    question += SpokenLine(line);
  }
  SpeechAnnounce(global_question_due ? global_question + "\n" + question : question);
  const bool with_global_question = global_question_due && Speaks(kSpeakGlobalQuestion);
  if (with_global_question) SpeechSay(global_question);
  if (!Speaks(kSpeakQuestion)) return;
  if (with_global_question)
    SpeechSayNext(question);
  else
    SpeechSay(question);
}

void SpeakCorrectAnswer(std::string_view first_answer_source) {
  const std::string answer = SpokenLine(first_answer_source);
  SpeechAnnounce("Richtige Antwort: " + answer);
  if (Speaks(kSpeakAnswer)) SpeechSay(answer);
}

void AnnounceRoundResult(int right, int wrong) {
  SpeechAnnounce("Ende der Runde: " + std::to_string(right) + " richtig, " + std::to_string(wrong) +
                 " falsch.");
}
