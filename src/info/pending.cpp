// Placeholders until the information screens land: they close at once.
#include "info/info.h"

void TextViewer(std::string_view, int) {}
void ShowStatistics(int, int, int) {}
void SyntaxHelpScreen() {}
void AboutBox(int, int, int, int) {}
