// Learning: the round over the loaded library (question order, answer check, counters, error
// library), the learning screen with its command bar, the end-of-round and quit dialogs, the
// answer feedback and the review windows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// ---- The round ----

// The counts of the current round; elapsed_seconds survives a restart of the round.
struct RoundCounts {
  int16_t right = 0;
  int16_t wrong = 0;
  int16_t done = 0;
  int16_t elapsed_seconds = 0;
};
extern RoundCounts RoundStats;
// 0 running, 1 just ended, 2 ended with its dialog done.
extern int16_t RoundState;
// Slots 1 to 21: the last judged record and the typed answer; slot 0 holds nothing.
inline constexpr int kLastQuestionSlots = 21;
extern std::array<std::string, kLastQuestionSlots + 1> LastQuestion;

// ---- End of round and leaving ----

// The end-of-round dialog: result 1 to 4 for the ticked option, plus 10 with error_library_path
// when the errors are to be saved.
void RoundEndDialog(int x, int y, int w, int h, int& result, int wrong_count,
                    std::string_view drive_letter, std::string_view directory_path,
                    std::string& error_library_path);
// "LERNEN wirklich beenden ?": answer 1 for JA, -1 for NEIN.
void ConfirmQuit(int x, int y, int w, int h, int panel_colour, int& answer);

// ---- Feedback and review ----

// Starts the right melody (right = 1) or the wrong one in the background and returns at once.
void PlayMelody(int right);
// The picture after a right ("GESICHT", "GUT", "OK") or a wrong ("GESICHT", "!", "UUPS") answer;
// other names draw nothing.
void DrawRightPicture(std::string_view name);
void DrawWrongPicture(std::string_view name);
// The window with the record's first answer line after a wrong answer, for CorrectionTime.
void CorrectAnswerWindow(int x, int y, int w, int h, std::string_view text);
// The window with LastQuestion (LETZTES).
void LastQuestionWindow();
