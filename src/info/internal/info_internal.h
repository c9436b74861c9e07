// The information screens' own values: the text viewer's memory, kept from one opening to the
// next. Only info/ includes it (and its tests, to drive it).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The lines 1 to Cap of the viewer's text one after another in `text`, line n from
// line_ends[n - 1] to line_ends[n] (line_ends[0] is 0); the lines after the file's last are
// empty. The memory stays from one opening to the next, as a fixed text memory would: an opening
// reuses what the last one took from the host, rather than taking fresh pages for every file.
struct TextMemory {
  std::string text;
  std::vector<std::size_t> line_ends;
};
extern TextMemory& ViewerText;
// Puts the viewer's memory back as at program start.
void ResetInfoValues();
