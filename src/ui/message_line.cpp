// ShowErrorLine and ShowInfoLine: the standard message line, the one form every error and notice
// of the program's screens takes.
#include "ui/ui.h"

namespace {

constexpr int kLineX = 10, kLineY = 220, kLineW = 620, kLineH = 27;
constexpr int kErrorFill = 4, kErrorText = 15, kInfoFill = 1;

}  // namespace

void ShowErrorLine(std::string_view text, int wait, int dx) {
  ShowMessage(text, "", "", 1, wait, kLineX, kLineY, kLineW, kLineH, 0, dx, kErrorFill, kErrorText);
}

void ShowInfoLine(std::string_view text, int tone, int wait, int text_colour, int dx) {
  ShowMessage(text, "", "", tone, wait, kLineX, kLineY, kLineW, kLineH, 0, dx, kInfoFill,
              text_colour);
}
