// The new-name entry of the file dialog: a library name of up to eight letters (those of code
// page 437 too), digits, "-" and "_" typed into the name field, ended by Enter or a second click
// on NEU.
#include "files/internal/files_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

constexpr size_t kMaxNameLength = 8;

// The characters the new-library-name dialog takes (so that every new name may hold umlauts),
// and "-" and "_".
bool AllowedInName(char c) {
  const int code = static_cast<unsigned char>(c);
  const EditLineLayout& name_field =
      kEditLineLayouts[static_cast<std::size_t>(EditLineKind::kLibraryName)];
  for (const CodeRange& range : name_field.allowed)
    if (code >= range.first && code <= range.last) return true;
  return c == '-' || c == '_';
}

void DrawAt(std::string_view text, int x, int y, int dx, int colour) {
  DrawText(text, x, y, dx, 0, colour);
}

void DrawNewNameButton(int text_colour) {
  int x = 443;
  DrawButton("NEU", x, 261, 10, text_colour, 7, 1, 0);
}

}  // namespace

void EnterNewFileName(std::string& file_name, int& chosen_index, std::string_view chosen_entry,
                      int chosen_row_y, int first_shown, int last_shown, bool& new_name_flag) {
  MouseHide();
  DrawNewNameButton(15);
  DrawAt("Dateiname:", kNameLabelX, kNameTextY, 8, 15);
  MouseShow();

  std::string text = file_name.substr(0, file_name.find('.'));
  MouseHide();
  DrawAt(text, kNameTextX, kNameTextY, 10, 14);
  MouseShow();
  int mouse_x = 0, mouse_y = 0, button = 0;
  for (;;) {
    MouseStatus(mouse_x, mouse_y, button);
    const std::string key = PollKey();
    if (key == "\r") break;
    if (InHitArea(kNewNameArea, mouse_x, mouse_y, button)) break;
    if (key.size() != 1) continue;
    if (AllowedInName(key[0])) {
      text += key;
    } else if (key[0] == '\b') {
      MouseHide();
      DrawAt(text, kNameTextX, kNameTextY, 10, kNameFieldColour);
      MouseShow();
      if (!text.empty()) text.pop_back();
    } else {
      continue;
    }
    if (text.size() > kMaxNameLength) {
      text.resize(kMaxNameLength);
      ShowMessage({.lines = {" Dateinamen haben 8 Zeichen + (.BIBvon LERNOX) !"},
                   .tone = true,
                   .wait = 1,
                   .x = 120,
                   .y = 170,
                   .w = 460});
    }
    if (!text.empty()) {
      MouseHide();
      DrawAt(text, kNameTextX, kNameTextY, 10, 14);
      MouseShow();
    }
    FlushKeyboard();
  }

  file_name = text.empty() ? "" : text + ".BIB";
  MouseHide();
  DrawNewNameButton(0);
  DrawAt("Dateiname:", kNameLabelX, kNameTextY, 8, 8);
  DrawAt(text, kNameTextX, kNameTextY, 10, 8);
  if (chosen_index != 0 && chosen_index >= first_shown && chosen_index <= last_shown)
    DrawAt(chosen_entry, 110, chosen_row_y, 10, 14);
  chosen_index = 0;
  MouseShow();
  new_name_flag = true;
}
