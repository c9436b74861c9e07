// TrimBlanks: a text without the blanks at both ends. Only code 32 counts as a blank; tabs and
// other control codes stay.
#include "ui/basics.h"

std::string TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}
