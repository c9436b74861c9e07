// Placeholders until the round-end dialog, the feedback and the review windows land: the dialog
// answers "Zur Hauptauswahl", the others show nothing.
#include "learning/learning.h"

void RoundEndDialog(int, int, int, int, int& result, int, std::string_view, std::string_view,
                    std::string& error_library_path) {
  result = 3;
  error_library_path.clear();
}
void CorrectAnswerWindow(int, int, int, int, std::string_view) {}
void LastQuestionWindow() {}
