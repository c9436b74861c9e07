// DrawButton: a push button, a sunken groove around a raised or pressed face with its caption.
// The caller's x moves on past the caption, so callers reset it before each button.
#include "ui/ui.h"

void DrawButton(std::string_view text, int& x, int y, int dx, int text_colour, int fill_colour,
                int raised, int fill) {
  int caption_width = static_cast<int>(text.size()) * dx;
  x += 2;
  DrawFrame(x - 5, y - 4, caption_width + 8, 15, fill_colour, fill, 0);
  DrawFrame(x - 3, y - 2, caption_width + 4, 11, fill_colour, fill, raised);
  int caption_y = y;
  DrawText(text, x, caption_y, dx, 0, text_colour);
}
