// The list filter of the file dialog: all entries or libraries only, and its two buttons.
#include "files/internal/files_internal.h"
#include "ui/ui.h"

namespace {

// One table serves drawing and clicking: a hit stores its row's filter in FileFilter and requests
// a new listing, which is left to the caller.
constexpr std::string_view kAllFiles = "*.*";
constexpr std::string_view kLibrariesOnly = "*.bib";

struct FilterButton {
  std::string_view text;
  int anchor_x, anchor_y;
  HitArea area;
  std::string_view filter;
};
constexpr std::array<FilterButton, 2> kFilterButtons = {{
    {"*.*  ", 313, 261, {313, 365, 260, 270}, kAllFiles},
    {"*.BIB", 378, 261, {378, 430, 260, 270}, kLibrariesOnly},
}};

}  // namespace

void DrawFilterButtons(std::string_view filter, int fill) {
  for (const FilterButton& button : kFilterButtons) {
    int x = button.anchor_x;
    // Compared by exact text: "*.bib" gives 1 (raised) for the first button and 0 (pressed) for
    // the second.
    DrawButton(button.text, x, button.anchor_y, 10, 0, 7, button.filter == filter ? 0 : 1, fill);
  }
}

bool SelectFilter(int x, int y, bool& reload_request) {
  for (const FilterButton& button : kFilterButtons) {
    if (!InHitArea(button.area, x, y, 1)) continue;
    MouseHide();
    DrawFilterButtons(button.filter, 0);
    MouseShow();
    FileFilter = button.filter;
    // Set even when the clicked filter was already active; a miss leaves the flag untouched.
    reload_request = true;
    return true;
  }
  return false;
}
