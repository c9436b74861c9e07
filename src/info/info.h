// The information screens: the text viewer with search, the statistics chart, the library syntax
// help and the about box.
#pragma once

#include <cstdint>
#include <string_view>

// Shows a text file page by page with a forward search until the user leaves; the mode word
// ("HILFE", "SEHEN") names the exit button, "HILFE VERLASSEN".
void TextViewer(std::string_view dos_path, std::string_view mode_word);
// The 3-D bars of the record count and the round's right and wrong answers; waits for a key or a
// click.
void ShowStatistics(int question_count, int right_count, int wrong_count);
// The page on how libraries are written.
void SyntaxHelpScreen();
// The about box; waits for a key or a click and puts the screen back.
void AboutBox(int x, int y, int w, int h);
