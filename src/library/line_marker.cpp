// LineMarker: whether a library line is a record start, separator or record end once the blanks
// (code 32 only) at both ends are removed. Looks at the line in place, without copying it.
#include "library/library.h"

char LineMarker(std::string_view line) {
  std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  std::size_t last = line.find_last_not_of(' ');
  if (first != last) return 0;
  char marker = line[first];
  return marker == '(' || marker == '#' || marker == ')' ? marker : 0;
}
