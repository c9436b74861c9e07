// Placeholders until the round and the round-end dialog land: the round's values, and a dialog
// that answers "Zur Hauptauswahl".
#include "learning/learning.h"

void RoundEndDialog(int, int, int, int, int& result, int, std::string_view, std::string_view,
                    std::string& error_library_path) {
  result = 3;
  error_library_path.clear();
}
RoundCounts RoundStats;
int16_t RoundState = 0;
std::array<std::string, kLastQuestionSlots + 1> LastQuestion;
