// DrawFrame: the bevelled rectangle every window, panel and button is built from.
// The edges are drawn lit first and shaded last, so two corners end in the shaded colour.
#include "ui/ui.h"

void DrawFrame(int x, int y, int w, int h, int fill_colour, int fill, int raised) {
  constexpr int kLit = 15;
  constexpr int kShaded = 8;
  int first_colour = raised == 1 ? kLit : kShaded;
  int second_colour = raised == 1 ? kShaded : kLit;
  if (fill == 1) FillRectangle(x, y, x + w, y + h, fill_colour);
  DrawLine(x, y, x, y + h, first_colour);
  DrawLine(x, y, x + w, y, first_colour);
  DrawLine(x, y + h, x + w, y + h, second_colour);
  DrawLine(x + w, y, x + w, y + h, second_colour);
}
