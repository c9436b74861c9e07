// ShowErrorLine and ShowInfoLine: the standard message line, the one form every error and notice
// of the program's screens takes.
#include "ui/ui.h"

namespace {

constexpr int kErrorFill = 4, kErrorText = 15, kInfoFill = 1;

}  // namespace

void ShowErrorLine(std::string_view text, int wait, int dx) {
  ShowMessage({.lines = {text},
               .tone = true,
               .wait = wait,
               .dx = dx,
               .fill_colour = kErrorFill,
               .text_colour = kErrorText});
}

void ShowInfoLine(std::string_view text, int tone, int wait, int text_colour, int dx) {
  ShowMessage({.lines = {text},
               .tone = tone == 1,
               .wait = wait,
               .dx = dx,
               .fill_colour = kInfoFill,
               .text_colour = text_colour});
}
