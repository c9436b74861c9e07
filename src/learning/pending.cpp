// Placeholders until the round lands: its values.
#include "learning/learning.h"

RoundCounts RoundStats;
int16_t RoundState = 0;
std::array<std::string, kLastQuestionSlots + 1> LastQuestion;
