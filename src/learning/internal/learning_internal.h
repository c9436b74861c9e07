// The learning folder's own values and procedures: the round and its counters, the last question,
// the learning screen's parts, the dialogs, the feedback and the review windows. Only learning/
// includes it (and its tests, to drive it).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "learning/learning.h"
#include "library/library.h"
#include "ui/ui.h"

// ---- The round ----

// The counts of the current round; elapsed_seconds survives a restart of the round.
struct RoundCounts {
  int16_t right = 0;
  int16_t wrong = 0;
  int16_t done = 0;
  int16_t elapsed_seconds = 0;
};
extern RoundCounts& RoundStats;
// Where the round stands: questions are asked, it has just ended (its end not yet handled), or it
// has ended and its dialog is done.
enum class RoundStage { kRunning, kJustEnded, kEnded };
extern RoundStage& RoundState;
// The last judged record: slots 2 to K - 1 its question lines, K its "#", K + 1 and 18 its first
// answer line, 19 K with one leading blank, 20 the answer as typed (K is at most 16 in a valid
// record). Every slot is empty before the first answer of a round.
inline constexpr int kLastQuestionSlots = 21;
extern std::array<std::string, kLastQuestionSlots>& LastQuestion;
inline constexpr int kLastFirstAnswerSlot = 18;
inline constexpr int kLastSeparatorSlot = 19;
inline constexpr int kLastTypedAnswerSlot = 20;

// The round values: the record being asked (1 to N) and whether it is on the screen yet.
extern int16_t& QuestionPosition;
extern int16_t& QuestionShown;
// K and C of the record in RecordBuffer (FindRecordMarkers).
extern int& QuestionSeparatorSlot;
extern int& QuestionEndSlot;
// The last position mode "3" drew after an answer; 0 at program start and never reset.
extern int16_t& PreviousRandomPick;
// The ways on that the end-of-round dialog offers, in its order.
enum class RoundEndWay { kNone, kNewRound, kOtherMode, kMainMenu, kStay };
// The end-of-round choice, kept until it has been acted on (kStay until the next SETUP).
extern RoundEndWay& RoundEndChoice;
// 1 when the end-of-round choice asked for another question mode: the setup screen opens by itself.
extern int16_t& AutomaticSetup;
// 1 when the learning loop is to return to the main menu.
extern int16_t& LeaveLearning;
// 1 from the start of a round until its first question is shown, with which the global question
// is spoken.
extern int16_t& GlobalQuestionDue;
// Record n answered wrong at least once in this round (entry 0 unused); the error library after
// the random orders that end only on marks is made of these.
extern std::vector<uint8_t>& AnsweredWrongInRound;
// The seconds of the clock time at the previous tick; empty before the first, which counts.
extern std::string& TickedSeconds;

// ---- The learning history ----

// 1 from a round's start line in the history until its end line.
extern int16_t& RoundInHistory;
// The library of the round's lines: its DOS path in UTF-8 and its host path.
extern std::string& HistoryLibraryPath;
extern std::string& HistoryLibraryHostPath;
// The clock (ClockStampMs) when the question on the screen was shown.
extern int64_t& QuestionShownAt_ms;
// The round's lines: its start (ending the one before), the answer just judged (before the
// position moves on), and its end when its start was written.
void NoteRoundStart();
void NoteAnswer(const std::string& typed_answer, bool right);
void NoteRoundEnd();

// The question mode as the round follows it: 1 to 5; any other setting counts as "1".
int QuestionModeNumber(std::string_view mode);
// A position drawn at random, every record 1 to N equally likely.
int16_t RandomPosition();
// The first position of a round for the current question mode.
int16_t StartPosition();
// Clears the counters (not the elapsed seconds), the marks, LastQuestion and the shown question.
void ResetRound();
// Counts one second whenever the seconds of the clock time have changed since the previous call.
void TickElapsedTime();
// Whether the typed answer equals one of the answer lines K + 1 to C - 1 of buffer; with
// case_check other than "EIN" the letters a to z count as A to Z. source_buffer holds the same
// lines as the file does: a line that shows a "?" for a character with no code page 437 form
// equals no typed answer.
bool CheckAnswer(std::string_view answer, const RecordSlots& buffer,
                 const RecordSlots& source_buffer, int separator_slot, int end_slot,
                 std::string_view case_check);
// Marks the record and moves the position on after a right or wrong answer; may end the
// round (RoundStage::kJustEnded).
void NextPosition(bool right, std::string_view mode);
// Writes the global question and the records the round leaves unlearned to a new library file;
// false, nothing written, when another save took the name meanwhile.
bool WriteErrorLibrary(std::string_view path);

// ---- The learning screen ----

// The typed answer: 69 characters at (8, 405).
extern EditLine& AnswerField;
// 0 once a question has been drawn, 1 once its countdown has run.
extern int16_t& CountdownDone;
// 1 while the title bar's click has switched on AlternatePalette.
extern int16_t& AlternatePaletteOn;
extern const std::array<int32_t, 16> AlternatePalette;
// Puts every value of the round and of the learning screen back as at program start.
void ResetLearningValues();

void DrawCommandBar();
void DrawQuestionArea(std::string_view typed_answer, std::string_view global_question);
void DrawLibraryInfo(std::string_view file_name, int record_count, int position,
                     std::string_view question_mode);
// The question lines of RecordBuffer (slots 2 to K - 1) and the position box; arms the countdown.
void ShowQuestion(int separator_slot, int position);
// The position box of the info panel with the position.
void DrawPositionBox(int position);
// The question lines alone, as they come back after a screen that covered them.
void DrawQuestionLines(int separator_slot);
// Covers the question lines and the answer line with the area's colour; a typed answer and its
// cursor are drawn again on the line.
void EraseQuestion();
// Empties the typed answer and the text the field remembers, after an answer and at a restart.
void EmptyAnswer();
// QuestionTime seconds of blocks (with a tick each when melodies play), then covers the question.
void RunCountdown();
// The title bar and the seven commands, for a pass of the learning loop with this mouse state.
void ServeTitleBar(int y, int& click);
void ServeCommandBar(int x, int y, int& click);

// ---- End of round and leaving ----

// What the end-of-round dialog was left with: the ticked option, and whether the errors are to
// be saved, into error_library_path (empty when not).
struct RoundEndAnswer {
  RoundEndWay option = RoundEndWay::kNone;
  bool save_errors = false;
  std::string error_library_path;
};
RoundEndAnswer RoundEndDialog(int x, int y, int w, int h, int wrong_count,
                              std::string_view drive_letter, std::string_view directory_path);
// "LERNEN wirklich beenden ?": true for JA, false for NEIN.
bool ConfirmQuit(int x, int y, int w, int h, int panel_colour);

// ---- Speaking ----

// The voice reads the library's lines as the file holds them (GlobalQuestionSource,
// RecordSourceBuffer), so that a UTF-8 library's characters reach it whole.
// When the speech page's master switch and a row's switch are "EIN": speaks the question lines
// (slots 2 to K - 1) as the question is shown, after the global question when GlobalQuestionDue
// (then cleared); cuts off what was still spoken. The host's screen reader gets the same lines
// whatever the switches say.
void SpeakQuestion(int separator_slot);
// Speaks the first answer line, given as the file holds it, as the correct-answer window shows it
// (the screen reader gets it in any case).
void SpeakCorrectAnswer(std::string_view first_answer_source);
// Hands the round's result to the host's screen reader.
void AnnounceRoundResult(int right, int wrong);

// ---- Feedback and review ----

// Starts the right melody (right) or the wrong one in the background and returns at once,
// in the softer voice while kSpeechForMelodies is on.
void PlayMelody(bool right);
// The picture after a right ("GESICHT", "GUT", "OK") or a wrong ("GESICHT", "!", "UUPS") answer;
// other names draw nothing.
void DrawRightPicture(std::string_view name);
void DrawWrongPicture(std::string_view name);
// The window with the record's first answer line after a wrong answer, for CorrectionTime.
void CorrectAnswerWindow(int x, int y, int w, int h, std::string_view text);
// The window with LastQuestion (LETZTES).
void LastQuestionWindow();
