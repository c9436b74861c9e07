// DrawFrame: the bevelled rectangle every window, panel and button is built from, and
// DrawWindowFrame, the rim of three of them that the windows share. The edges are drawn lit first
// and shaded last, so two corners end in the shaded colour.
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

void DrawWindowFrame(int x, int y, int w, int h, int rim_colour, int inside_colour) {
  DrawFrame(x, y, w, h, rim_colour, 1, 1);
  DrawFrame(x + 5, y + 5, w - 10, h - 10, 0, 1, 0);
  DrawFrame(x + 7, y + 7, w - 14, h - 14, inside_colour, 1, 1);
}
