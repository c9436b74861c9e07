// DrawLabel: a raised, filled caption plate with its text.
// x moves on past the text as with DrawText.
#include "ui/ui.h"

void DrawLabel(std::string_view text, int& x, int y, int dx, int text_colour, int fill_colour) {
  int caption_width = static_cast<int>(text.size()) * dx;
  DrawFrame(x - 3, y - 2, caption_width + 4, 11, fill_colour, 1, 1);
  int caption_y = y;
  DrawText(text, x, caption_y, dx, 0, text_colour);
}
