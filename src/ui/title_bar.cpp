// DrawTitleBar: the grey bar of nested bevels at the top of the screen with the slanted title,
// drawn twice for a drop shadow.
#include "ui/ui.h"

void DrawTitleBar() {
  constexpr std::string_view kTitle = "LERNOX-PRO Version 2.0"_cp;
  MouseHide();
  DrawFrame(0, 0, 639, 58, 7, 1, 1);
  DrawFrame(5, 5, 629, 48, 7, 0, 0);
  DrawFrame(6, 6, 627, 46, 7, 0, 1);
  DrawFrame(10, 10, 619, 38, 7, 0, 0);
  int x = 36;
  int y = 9;
  DrawFontTextSlanted(kTitle, x, y, 21, 0, 0);
  x = 35;
  y = 8;
  DrawFontTextSlanted(kTitle, x, y, 21, 0, 14);
  MouseShow();
}
