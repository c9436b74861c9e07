// Placeholders until the information screens land: they close at once.
#include "info/info.h"

void TextViewer(std::string_view, std::string_view) {}
void ShowStatistics(int, int, int) {}
void SyntaxHelpScreen() {}
void AboutBox(int, int, int, int) {}
