// TextViewer: a plain text file page by page, 25 lines a page, with page buttons and keys, first
// and last page, and a forward search that highlights each find in turn.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "info/info.h"
#include "info/internal/info_internal.h"
#include "ui/ui.h"

namespace {

constexpr int kRowsPerPage = 25;
constexpr int kTableStep = 50;  // the line table grows in steps of 50 lines
constexpr int kTextColour = 14, kFoundColour = 0, kAreaColour = 3;
// The text area ends at x 628: a glyph at column k covers 11 + 8k to 18 + 8k, so 77 fit.
constexpr std::size_t kColumnsShown = 77;

// The text memory the viewer may fill: its line table (4 bytes a line) and the lines' bytes, with
// 500 bytes to spare after every line.
constexpr int64_t kTextMemory_bytes = 1 << 20;
constexpr int64_t kBytesPerTableLine = 4;
constexpr int64_t kReserve_bytes = 500;

struct SmallButton {
  int frame_x;
  std::string_view face;
  int face_x, face_y;
  HitArea area;
};
constexpr SmallButton kPageUp{26, "▲"_cp, 29, 456, {27, 44, 456, 471}};
constexpr SmallButton kPageDown{56, "▼"_cp, 59, 457, {57, 74, 456, 471}};
constexpr SmallButton kFirstPage{561, "A", 564, 457, {562, 579, 456, 471}};
constexpr SmallButton kLastPage{591, "E", 594, 457, {592, 609, 456, 471}};
constexpr HitArea kSearchArea{270, 382, 458, 467};
constexpr HitArea kLeaveArea{93, 245, 458, 467};
constexpr int kButtonRowY = 459;
constexpr int kSearchButtonX = 270, kLeaveButtonX = 93;
constexpr int kTermX = 400, kTermY = 456, kTermAdvance = 9;

struct Viewer {
  std::string& text = ViewerText.text;
  std::vector<std::size_t>& line_ends = ViewerText.line_ends;
  int Cap = 0;
  int LastShown = 0;
  int Page = 1;
  int SearchFrom = 1;
  bool Highlighted = false;
  int LastFound = 1;  // the line after the highlighted one
  std::string SearchTerm;
  std::string exit_caption;
};

bool IsExtendedKey(const std::string& key, uint8_t scan_code) {
  return key.size() == 2 && key[0] == '\0' && static_cast<uint8_t>(key[1]) == scan_code;
}

std::string_view LineText(const Viewer& viewer, int line) {
  const auto n = static_cast<std::size_t>(line);
  const std::size_t start = viewer.line_ends[n - 1];
  return std::string_view(viewer.text).substr(start, viewer.line_ends[n] - start);
}

int PageOf(int line) {
  return (line + kRowsPerPage - 1) / kRowsPerPage;
}

void DrawLineInRow(const Viewer& viewer, int line, int row, int colour) {
  const std::string_view text = LineText(viewer, line);
  int x = 10;
  int y = 65 + 14 * row;
  DrawFontText(text.substr(0, kColumnsShown), x, y, 8, 0, colour);
}

void ClearTextArea() {
  FillRectangle(10, 69, 628, 437, kAreaColour);
}

void DrawSmallButton(const SmallButton& button, bool pressed) {
  DrawFrame(button.frame_x, 455, 19, 17, 7, 1, pressed ? 0 : 1);
  int x = button.face_x;
  int y = button.face_y;
  DrawTextBig(button.face, x, y, 16, 0, pressed ? 8 : 0);
}

void DrawLeaveButton(const Viewer& viewer) {
  int x = kLeaveButtonX;
  DrawButton(viewer.exit_caption, x, kButtonRowY, 10, 8, 7, 1, 1);
}

void DrawSearchButton(bool pressed) {
  int x = kSearchButtonX;
  if (pressed)
    DrawButton("SUCHE NACH:", x, kButtonRowY, 10, 9, 7, 0, 0);
  else
    DrawButton("SUCHE NACH:", x, kButtonRowY, 10, 8, 7, 1, 1);
}

void DrawTerm(const Viewer& viewer, int colour) {
  int x = kTermX;
  int y = kTermY;
  DrawFontText(viewer.SearchTerm, x, y, kTermAdvance, 0, colour);
}

void DrawScreen(const Viewer& viewer) {
  DrawWindowFrame(0, 60, 640, 387, 12, 3);
  DrawFrame(0, 449, 639, 30, 3, 1, 1);
  DrawFrame(2, 451, 635, 26, 3, 1, 0);
  for (const SmallButton* button : {&kPageUp, &kPageDown, &kFirstPage, &kLastPage})
    DrawSmallButton(*button, false);
  DrawLeaveButton(viewer);
  DrawSearchButton(false);
  DrawFrame(390, 455, 155, 15, 7, 1, 0);
}

// Draws rows 1 to 25 with the lines after LastShown, as far as the table goes.
void ShowNextLines(Viewer& viewer) {
  for (int row = 1; row <= kRowsPerPage && viewer.LastShown < viewer.Cap; ++row) {
    ++viewer.LastShown;
    DrawLineInRow(viewer, viewer.LastShown, row, kTextColour);
  }
}

// A page move: the button pressed while the area is cleared and the page drawn from `first_line`.
void MovePage(Viewer& viewer, const SmallButton& button, int first_line) {
  viewer.Highlighted = false;
  MouseHide();
  DrawSmallButton(button, true);
  ClearTextArea();
  viewer.LastShown = first_line - 1;
  ShowNextLines(viewer);
  DrawSmallButton(button, false);
  MouseShow();
  viewer.Page = PageOf(viewer.LastShown);
}

void ShowLoadError() {
  ShowErrorLine("ERROR: Hilfe kann nicht in Speicher geladen werden !");
}

bool ReserveLeft(int64_t used_bytes) {
  return kTextMemory_bytes - used_bytes >= kReserve_bytes;
}

int64_t CapOf(int64_t line_count) {
  return kTableStep * ((line_count + 1 + kTableStep - 1) / kTableStep);
}

// Reads the file into the table; false (after the message) when it does not fit the text memory.
// The lines are read as they are counted, in one pass: the table and the text only ever grow, so
// the memory checks after each line with the table as large as the lines so far need, and the
// check of the whole at the end, refuse exactly the files that counting first and checking after
// every line refuses. Reading stops as soon as a file cannot fit, so that no file takes long here.
bool LoadLines(Viewer& viewer, std::string_view dos_path) {
  const int64_t most_table_lines = kTextMemory_bytes / kBytesPerTableLine;
  viewer.text.clear();
  viewer.line_ends.assign(1, 0);
  bool fits = true;
  const int handle = DosOpen(dos_path, DosOpenMode::kInput);
  while (fits && !DosEof(handle)) {
    const auto line_count = static_cast<int64_t>(viewer.line_ends.size());
    fits = line_count < most_table_lines + 1;
    if (!fits) break;
    DosAppendLine(handle, viewer.text);
    viewer.line_ends.push_back(viewer.text.size());
    fits = ReserveLeft(CapOf(line_count) * kBytesPerTableLine +
                       static_cast<int64_t>(viewer.text.size()));
  }
  DosClose(handle);
  const auto text_bytes = static_cast<int64_t>(viewer.text.size());
  const int64_t cap = CapOf(static_cast<int64_t>(viewer.line_ends.size()) - 1);
  // The empty lines up to Cap take no text, so the reserve is as it was after the last line.
  if (!fits || cap * kBytesPerTableLine > kTextMemory_bytes ||
      !ReserveLeft(cap * kBytesPerTableLine + text_bytes)) {
    viewer.text.clear();
    viewer.line_ends.clear();
    ShowLoadError();
    return false;
  }
  viewer.Cap = static_cast<int>(cap);
  viewer.line_ends.resize(static_cast<std::size_t>(cap) + 1, viewer.text.size());
  return true;
}

// The term is edited in its field until Enter, an up or down arrow, or a press on the button.
void EditSearchTerm(Viewer& viewer) {
  EditLine field = NewEditLine(EditLineKind::kSearchTerm, 0, 0, viewer.SearchTerm);
  EditLineStart(field);
  EditLineStep(field, "");
  int x = 0, y = 0;
  for (;;) {
    int button = 0;
    MouseStatus(x, y, button);
    if (InHitArea(kSearchArea, x, y, button)) break;
    std::string key = PollKey();
    if (key == "\r") break;
    if (IsExtendedKey(key, scan::kUp) || IsExtendedKey(key, scan::kDown)) {
      FlushKeyboard();
      break;
    }
    EditLineStep(field, key);
  }
  EditLineRemoveCursor(field);
  viewer.SearchTerm = field.text;
}

void Search(Viewer& viewer) {
  MouseHide();
  DrawSearchButton(true);
  DrawTerm(viewer, 0);
  MouseShow();
  EditSearchTerm(viewer);
  MouseHide();
  DrawSearchButton(false);
  DrawTerm(viewer, kTextColour);
  MouseShow();

  if (viewer.SearchFrom < 1 || viewer.SearchFrom >= viewer.Cap) viewer.SearchFrom = 1;
  if (viewer.SearchFrom == 1)
    ShowMessage({.lines = {"Suche den Begriff ab Zeile 1 des Handbuches !"},
                 .wait = 1,
                 .x = 70,
                 .y = 200,
                 .w = 469,
                 .fill_colour = 5});
  if (viewer.SearchTerm.empty()) return;

  int found = 0;
  for (int line = viewer.SearchFrom; line <= viewer.Cap; ++line) {
    viewer.SearchFrom = line + 1;
    if (LineText(viewer, line).find(viewer.SearchTerm) != std::string_view::npos) {
      found = line;
      break;
    }
  }
  if (found == 0) {
    ShowMessage({.lines = {"Begriff NICHT oder KEIN WEITERES MAL gefunden ! "},
                 .tone = true,
                 .wait = 2,
                 .x = 70,
                 .y = 200,
                 .w = 489});
    return;
  }
  const int page = PageOf(found);
  MouseHide();
  if (page != viewer.Page) {
    viewer.Page = page;
    ClearTextArea();
    viewer.LastShown = (page - 1) * kRowsPerPage;
    ShowNextLines(viewer);
  } else if (viewer.Highlighted) {
    const int previous = viewer.LastFound - 1;
    DrawLineInRow(viewer, previous, previous - (viewer.LastShown - kRowsPerPage), kTextColour);
  }
  DrawLineInRow(viewer, found, found - (viewer.LastShown - kRowsPerPage), kFoundColour);
  MouseShow();
  viewer.Highlighted = true;
  viewer.LastFound = found + 1;
}

}  // namespace

void TextViewer(std::string_view dos_path, std::string_view mode_word) {
  Viewer viewer;
  viewer.exit_caption = std::string(mode_word) + " VERLASSEN";
  MouseHide();
  DrawScreen(viewer);
  MouseShow();
  if (!LoadLines(viewer, dos_path)) return;

  MouseHide();
  ShowNextLines(viewer);
  MouseShow();

  int x = 0, y = 0;
  for (;;) {
    int button = 0;
    MouseStatus(x, y, button);
    const std::string key = PollKey();
    if (InHitArea(kSearchArea, x, y, button)) {
      Search(viewer);
    } else if (InHitArea(kLeaveArea, x, y, button) || key == "\x1b") {
      MouseHide();
      DrawLeaveButton(viewer);
      MouseShow();
      break;
    } else if ((InHitArea(kPageDown.area, x, y, button) || IsExtendedKey(key, scan::kDown)) &&
               viewer.LastShown < viewer.Cap) {
      FlushKeyboard();
      MovePage(viewer, kPageDown, viewer.LastShown + 1);
      viewer.SearchFrom = viewer.LastShown - (kRowsPerPage - 1);
    } else if ((InHitArea(kPageUp.area, x, y, button) || IsExtendedKey(key, scan::kUp)) &&
               viewer.LastShown > kRowsPerPage) {
      FlushKeyboard();
      MovePage(viewer, kPageUp, viewer.LastShown - 2 * kRowsPerPage + 1);
      viewer.SearchFrom = viewer.LastShown - (kRowsPerPage - 1);
    } else if (InHitArea(kFirstPage.area, x, y, button)) {
      MovePage(viewer, kFirstPage, 1);
      viewer.SearchFrom = 1;
    } else if (InHitArea(kLastPage.area, x, y, button)) {
      MovePage(viewer, kLastPage, viewer.Cap - (kRowsPerPage - 1));
      viewer.SearchFrom = viewer.Cap - kRowsPerPage;
    }
  }
}
