// The library file dialog: its window, the listing of the chosen directory page by page, the two
// filters, the drive buttons, list clicks, directory moves, the new name, OK and ABBRUCH.
#include <memory>

#include "files/internal/files_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

// The layout and the hit areas are the fixed screen coordinates of the one placement the main
// menu uses, origin (100, 150), 200 x 100.
constexpr int kListX1 = 106, kListY1 = 156, kListX2 = 294, kListY2 = 244;
constexpr int kListColour = 7;
constexpr int kRowsPerPage = 8;
constexpr int kRowTextX = 110;
constexpr int kFileColour = 14, kDirectoryColour = 8, kChosenColour = 1;

// A HitArea lists both x bounds before both y bounds, unlike the corner pairs FillRectangle takes.
constexpr HitArea kPageBackArea{109, 120, 259, 268};
constexpr HitArea kPageOnArea{109, 120, 276, 285};
constexpr HitArea kOkArea{214, 285, 259, 268};
constexpr HitArea kCancelArea{214, 285, 276, 285};
constexpr HitArea kListArea{107, 294, 160, 237};

// The explicit length 2 is needed because the key text starts with a zero byte, at which a plain C
// string would end.
const std::string kCursorUp("\0H", 2);
const std::string kCursorDown("\0P", 2);
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kThisDirectory = "◄.►"_cp;
constexpr std::string_view kParentDirectory = "◄..►"_cp;
constexpr std::string_view kPageBackCaption = "▲"_cp;
constexpr std::string_view kPageOnCaption = "▼"_cp;
constexpr std::string_view kEscape = "\x1b";

// Rows count from 1: row 1 lies at y 160 and row 8 at 230.
int RowY(int row) {
  return 150 + 10 * row;
}

// The part of a name before its first ".", the whole name when it has none.
std::string NamePart(const std::string& name) {
  return name.substr(0, name.find('.'));
}

void DrawRowText(std::string_view text, int row_y, int colour) {
  int x = kRowTextX;
  int y = row_y;
  DrawText(text, x, y, 10, 0, colour);
}

int EntryColour(std::string_view entry) {
  return IsDirectoryEntry(entry) ? kDirectoryColour : kFileColour;
}

// The background is painted over the whole list, which also erases the highlight, so callers draw
// the chosen row after this call. Slots past the count hold the empty text ReadListing put there.
void DrawListPage(const DirectoryListing& listing, int first_shown, int last_shown) {
  FillRectangle(kListX1, kListY1, kListX2, kListY2, kListColour);
  for (int index = first_shown; index <= last_shown; ++index) {
    const std::string& entry = listing[static_cast<size_t>(index)];
    DrawRowText(entry, RowY(index - first_shown + 1), EntryColour(entry));
  }
}

void DrawNameField(const std::string& file_name) {
  int x = kNameTextX;
  int y = kNameTextY;
  DrawText(NamePart(file_name), x, y, 10, 0, 8);
}

void ClearNameField() {
  MouseHide();
  FillRectangle(kNameFieldX1, kNameFieldY1, kNameFieldX2, kNameFieldY2, kNameFieldColour);
  MouseShow();
}

void DrawPanelButton(std::string_view text, int x, int y, int raised, int fill) {
  DrawButton(text, x, y, 10, 0, 7, raised, fill);
}

// Everything the dialog changes while it runs, besides the caller's strings.
struct DialogState {
  DirectoryListing listing;
  // The entries occupy listing[1] to listing[count]; a chosen_index of 0 means that nothing is
  // chosen.
  int count = 0;
  int first_shown = 1;
  int last_shown = kRowsPerPage;
  int chosen_index = 0;
  int chosen_row_y = 0;
  bool new_name = false;
  // 1 asks for the next page, -1 for the previous one and 0 for none; RunEventLoop serves it on
  // its next pass.
  int page_request = 0;
  // Ends RunEventLoop so that RunFileDialog reads the directory again; SelectDrive and
  // MoveDirectory set it.
  bool reload_request = false;
  bool ok_pressed = false;
  bool cancel_pressed = false;
};

// Reads the listing and shows the page that holds the chosen file.
void ReadListing(DialogState& state, const std::string& drive_letter,
                 const std::string& directory_path, const std::string& file_name, int chosen_row) {
  // ListDirectory writes only as many slots as it finds entries, so names from a longer earlier
  // listing would otherwise remain.
  state.listing.fill("");
  // Drive c, directory LERN\BIB and filter *.* give c:\LERN\BIB\*.*, and the root gives c:\*.*.
  std::string pattern = drive_letter + ":\\";
  if (!directory_path.empty()) pattern += directory_path + "\\";
  pattern += FileFilter;
  state.count = ListDirectory(pattern, kDirectoryAttribute, state.listing);

  int found = 0;
  if (!file_name.empty()) {
    std::string wanted = TrimBlanks(file_name);
    for (int index = 1; index <= state.count && found == 0; ++index)
      if (TrimBlanks(state.listing[static_cast<size_t>(index)]) == wanted) found = index;
  }
  if (found != 0) {
    // With found = 11 the page starts at 8 * (10 / 8) + 1 = 9, so the entry stands in row 3 at y
    // 180.
    state.first_shown = kRowsPerPage * ((found - 1) / kRowsPerPage) + 1;
    state.chosen_index = found;
    state.chosen_row_y = RowY(found - state.first_shown + 1);
  } else {
    state.first_shown = 1;
    state.chosen_index = 0;
  }
  state.last_shown = state.first_shown + kRowsPerPage - 1;

  MouseHide();
  DrawListPage(state.listing, state.first_shown, state.last_shown);
  if (!file_name.empty()) {
    DrawNameField(file_name);
    // chosen_row only decides whether to highlight; the position comes from the index found. While
    // no row has been clicked in this run it is 0, and a library loaded at program start shows its
    // name in the field alone.
    if (chosen_row != 0 && found != 0)
      DrawRowText(state.listing[static_cast<size_t>(found)], state.chosen_row_y, kChosenColour);
  }
  MouseShow();
}

void TurnPage(DialogState& state, const std::string& file_name) {
  // With 8 entries the first page is also the last, as 8 < 8 fails; a ninth opens the page 9 to
  // 16.
  if (state.page_request == 1 && state.last_shown < state.count) {
    state.first_shown += kRowsPerPage;
    state.last_shown += kRowsPerPage;
  } else if (state.page_request == -1 && state.first_shown > 1) {
    state.first_shown -= kRowsPerPage;
    state.last_shown -= kRowsPerPage;
  } else {
    return;
  }
  MouseHide();
  DrawListPage(state.listing, state.first_shown, state.last_shown);
  // chosen_row_y needs no change while paging: pages are whole blocks of eight, so the entry keeps
  // its row.
  if (state.chosen_index >= state.first_shown && state.chosen_index <= state.last_shown)
    DrawRowText(file_name, state.chosen_row_y, kChosenColour);
  MouseShow();
}

void ClickListRow(DialogState& state, int row, std::string& file_name, int& chosen_row) {
  const std::string previous_name = file_name;
  // On the page starting at 9, row 3 is entry 11. A blank row below the last entry yields an empty
  // name and ends in the message below.
  const int index = state.first_shown + row - 1;
  const std::string& entry = state.listing[static_cast<size_t>(index)];
  MouseHide();
  DrawListPage(state.listing, state.first_shown, state.last_shown);
  DrawRowText(entry, RowY(row), kChosenColour);
  MouseShow();

  // Provisional: a directory other than ◄.► enters neither branch below, and its framed name stays
  // in file_name for MoveDirectory to act on in the same pass.
  file_name = entry;
  const size_t dot = entry.find('.');
  // The frame keeps directories out: ◄ALT.BIB► gives BIB►, which differs from BIB.
  const std::string extension = dot == std::string::npos ? entry : entry.substr(dot + 1);
  if (extension == "BIB") {
    state.chosen_index = index;
    state.chosen_row_y = RowY(row);
    chosen_row = row;
    state.new_name = false;
    MouseHide();
    FillRectangle(kNameFieldX1, kNameFieldY1, kNameFieldX2, kNameFieldY2, kNameFieldColour);
    int x = kNameLabelX;
    int y = kNameTextY;
    DrawText("Dateiname:", x, y, 8, 0, 8);
    DrawNameField(file_name);
    MouseShow();
  } else if (!IsDirectoryEntry(entry) || entry == kThisDirectory) {
    MouseHide();
    DrawRowText(entry, RowY(row), EntryColour(entry));
    MouseShow();
    file_name = previous_name;
    ShowMessage({.lines = {"Ihre Wahl ist keine Bibliotheksdatei (.BIB)!"},
                 .tone = true,
                 .wait = 1,
                 .x = 120,
                 .y = 170,
                 .w = 460});
  }
}

// A chosen directory entry moves the listing into that directory or its parent.
void MoveDirectory(DialogState& state, std::string& file_name, std::string& directory_path) {
  if (file_name == kParentDirectory) {
    const size_t last_backslash = directory_path.rfind('\\');
    // LERN\BIB becomes LERN, and LERN becomes the empty text that stands for the root.
    directory_path =
        last_backslash == std::string::npos ? "" : directory_path.substr(0, last_backslash);
  } else if (file_name.size() >= 2 && file_name[0] == kDirectoryOpen && file_name[1] != '.') {
    // Drops the framing characters: ◄BIB► inside LERN gives LERN\BIB.
    const std::string name = file_name.substr(1, file_name.size() - 2);
    directory_path = directory_path.empty() ? name : directory_path + "\\" + name;
  } else {
    return;
  }
  // Without this, OK would return the directory's name as a file, and the next pass would try to
  // move again.
  file_name.clear();
  ClearNameField();
  state.chosen_index = 0;
  state.chosen_row_y = 0;
  state.reload_request = true;
}

void RunEventLoop(DialogState& state, std::string& file_name, std::string& drive_letter,
                  std::string& directory_path, int& chosen_row) {
  int mouse_x = 0, mouse_y = 0, button = 0;
  while (!state.ok_pressed && !state.cancel_pressed && !state.reload_request) {
    MouseStatus(mouse_x, mouse_y, button);
    const std::string key = PollKey();
    if (state.page_request != 0) {
      TurnPage(state, file_name);
      state.page_request = 0;
    }
    // button is captured by reference, so setting it to 0 spends the click for the tests that
    // follow in this pass.
    auto clicked = [&](const HitArea& area) { return InHitArea(area, mouse_x, mouse_y, button); };

    if (clicked(kPageBackArea) || key == kCursorUp) {
      state.page_request = -1;
      button = 0;
    }
    if (clicked(kPageOnArea) || key == kCursorDown) {
      state.page_request = 1;
      button = 0;
    }
    if (clicked(kOkArea) || key == kEnter) {
      MouseHide();
      DrawPanelButton("OK     ", 216, 260, 0, 0);
      state.ok_pressed = true;
      MouseShow();
      button = 0;
    }
    if (clicked(kCancelArea) || key == kEscape) {
      MouseHide();
      DrawPanelButton("ABBRUCH", 216, 277, 0, 0);
      state.cancel_pressed = true;
      MouseShow();
      button = 0;
    }
    if (button == 1 && SelectFilter(mouse_x, mouse_y, state.reload_request)) button = 0;
    if (button == 1 &&
        ClickDriveChooser(mouse_x, mouse_y, directory_path, state.reload_request, drive_letter,
                          file_name, state.chosen_row_y, state.chosen_index))
      button = 0;
    if (clicked(kNewNameArea)) {
      button = 0;
      // Index 0, nothing chosen, reads the slot that ListDirectory does not fill.
      const std::string chosen_entry = state.listing[static_cast<size_t>(state.chosen_index)];
      EnterNewFileName(file_name, state.chosen_index, chosen_entry, state.chosen_row_y,
                       state.first_shown, state.last_shown, state.new_name);
    }
    if (clicked(kListArea)) {
      button = 0;
      // A row answers on 7 of its 10 pixels: row 1 on y 160 to 166, while 168 falls in the gap
      // before row 2 and does nothing.
      for (int row = 1; row <= kRowsPerPage; ++row)
        if (mouse_y >= RowY(row) && mouse_y <= RowY(row) + 6)
          ClickListRow(state, row, file_name, chosen_row);
    }
    // Acts only when file_name holds a directory entry, as a list click leaves it. After ABBRUCH
    // it is skipped, as the caller's strings are about to be restored.
    if (!state.cancel_pressed) MoveDirectory(state, file_name, directory_path);
  }
}

}  // namespace

void DrawFileDialog(int /*x*/, int /*y*/, int /*w*/, int /*h*/, std::string& drive_letter) {
  // Must happen before RunFileDialog, which builds the search pattern from this letter.
  if (drive_letter.empty()) drive_letter = GetCurrentDrive();
  DrawFrame(95, 145, 400, 156, 12, 1, 1);
  DrawFrame(100, 150, 390, 145, 0, 1, 0);
  DrawFrame(102, 152, 386, 96, 3, 1, 1);
  DrawFrame(105, 155, 190, 90, 3, 0, 0);
  DrawFrame(303, 155, 182, 90, 3, 0, 0);
  DrawFrame(102, 251, 386, 42, 3, 1, 1);
  DrawFrame(105, 254, 190, 36, 3, 0, 0);
  DrawFrame(303, 254, 182, 36, 3, 0, 0);
  DrawPanelButton(kPageBackCaption, 111, 260, 1, 1);
  DrawPanelButton(kPageOnCaption, 111, 277, 1, 1);
  DrawPanelButton("OK     ", 216, 260, 1, 1);
  DrawPanelButton("ABBRUCH", 216, 277, 1, 1);
  DrawDriveChooser(drive_letter);
  DrawFilterButtons("*.*", 1);
  DrawPanelButton("NEU", 443, 261, 1, 1);
  int x = kNameLabelX;
  int y = kNameTextY;
  DrawText("Dateiname:", x, y, 8, 0, 8);
  FillRectangle(kNameFieldX1, kNameFieldY1, kNameFieldX2, kNameFieldY2, kNameFieldColour);
  FillRectangle(kListX1, kListY1, kListX2, kListY2, kListColour);
}

bool RunFileDialog(int /*x*/, int /*y*/, int /*w*/, int /*h*/, std::string& full_path,
                   std::string& file_name, std::string& drive_letter, std::string& directory_path,
                   int& chosen_row) {
  // The listing lives as long as the dialog runs.
  auto state = std::make_unique<DialogState>();
  // Taken before the path is reshaped below, so that a cancelled dialog can return the caller's
  // own form.
  const std::array<std::string, 4> entry_strings = {drive_letter, directory_path, file_name,
                                                    full_path};
  const int entry_chosen_row = chosen_row;
  // Inside the dialog a directory has no leading backslash: \LERN becomes LERN and a lone
  // backslash becomes the empty root. A caller without a directory starts with what
  // GetCurrentDirectory reports.
  if (!directory_path.empty())
    directory_path.erase(0, 1);
  else
    directory_path = GetCurrentDirectory(DriveNumberOf(drive_letter));
  FileFilter = "*.*";

  while (!state->ok_pressed && !state->cancel_pressed) {
    ReadListing(*state, drive_letter, directory_path, file_name, chosen_row);
    // Cleared before the event loop, which would otherwise return at once.
    state->reload_request = false;
    FlushKeyboard();
    RunEventLoop(*state, file_name, drive_letter, directory_path, chosen_row);
  }

  // A click on OK and the Escape key can arrive in the same pass; ABBRUCH then wins.
  const bool ok = state->ok_pressed && !state->cancel_pressed;
  if (!ok || file_name.empty()) {
    // ABBRUCH, and OK without a chosen file, keep the library the caller has.
    drive_letter = entry_strings[0];
    directory_path = entry_strings[1];
    file_name = entry_strings[2];
    full_path = entry_strings[3];
    chosen_row = entry_chosen_row;
    FlushKeyboard();
    return false;
  }
  full_path = drive_letter + ":\\";
  if (!directory_path.empty()) full_path += directory_path + "\\";
  full_path += file_name;
  if (state->new_name && !FileExists(full_path)) {
    // A path longer than 56 characters is cut to its last 53: one of 60 loses its first 7, and its
    // end stays visible.
    const std::string shown =
        full_path.size() > 56 ? full_path.substr(full_path.size() - 53) : full_path;
    ShowMessage({.lines = {"Neue BIB-Datei als: " + shown},
                 .wait = 4,
                 .y = 200,
                 .dx = 8,
                 .fill_colour = 5});
  }
  FlushKeyboard();
  return true;
}
