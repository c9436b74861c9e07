// AboutBox: the small window with the maker's notice, trade, address, telephone and fax lines; it
// waits for a key or a button and puts back the screen it covered.
#include <array>

#include "info/info.h"
#include "ui/ui.h"

namespace {

// Each line is 43 characters, padded with blanks.
constexpr std::array<std::string_view, 5> kAboutLines = {
    "LERNOX-PRO 2.0 (C) Lernwerkstatt Quendel   ", "Lernprogramme und Kurse fuer Schule + Beruf",
    "Am Kreidestrich 7, 00000 Musterstadt       ", "Telefon (00000) 00 00 00                   ",
    "Telefax (00000) 00 00 09              Rev.C",
};
static_assert(kAboutLines[0].size() == 43 && kAboutLines[1].size() == 43 &&
              kAboutLines[2].size() == 43 && kAboutLines[3].size() == 43 &&
              kAboutLines[4].size() == 43);

}  // namespace

void AboutBox(int x, int y, int w, int h) {
  MouseHide();
  const ScreenImage covered = SaveRectangle(x, y, x + w, y + h);
  DrawWindowFrame(x, y, w, h, 12, 7);
  for (int k = 1; k <= 5; ++k) {
    int line_x = x + 14;
    int line_y = y + 15 * k;
    DrawText(kAboutLines[static_cast<size_t>(k - 1)], line_x, line_y, 10, 0, 0);
  }
  MouseShow();
  WaitKeyOrClick();
  MouseHide();
  RestoreRectangle(covered);
  MouseShow();
}
