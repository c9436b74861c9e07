// The standard message line of the fuzz targets: the text is kept instead of drawn. A message
// line costs as much drawing as a thousand lines of a library cost reading; without it the
// fuzzer spends its time on the files. What the message box draws is tested on its own.
#include <string>

#include "ui/ui.h"

std::string FuzzLastMessage;

void ShowErrorLine(std::string_view text, int /*wait*/, int /*dx*/) {
  FuzzLastMessage = text;
}

void ShowInfoLine(std::string_view text, int /*tone*/, int /*wait*/, int /*text_colour*/,
                  int /*dx*/) {
  FuzzLastMessage = text;
}
