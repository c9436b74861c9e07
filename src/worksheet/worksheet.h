// The worksheet: a test on paper made from a library, as one model that the PDF of the lernox
// command and the page's print-ready HTML are both drawn from. The records are chosen (all, the
// first N, shuffled by a seed, the listed ones), numbered from 1, and each becomes an item of
// lines: its question lines, the ruled lines to write the answer on; the answer key has the same
// items with the answers. Texts are UTF-8: a UTF-8 library's own characters, a code page 437
// library's converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// ---- The page, in points (1/72 inch), the same for the PDF and the HTML ----

inline constexpr double kSheetPageWidth_pt = 595.276;  // A4, 210 mm
inline constexpr double kSheetPageHeight_pt = 841.89;  // 297 mm
inline constexpr double kSheetMargin_pt = 42.52;       // 15 mm on every side
inline constexpr double kSheetFooterHeight_pt = 22;    // the footer's band above the lower margin
inline constexpr double kSheetFontSize_pt = 11;
inline constexpr double kSheetTitleSize_pt = 16;
inline constexpr double kSheetFooterSize_pt = 8;
inline constexpr double kSheetPointsWidth_pt = 40;  // the points box at the right edge
inline constexpr double kSheetPointsGap_pt = 10;    // between the text and the points box
inline constexpr double kSheetRuleHeight_pt = 24;   // one ruled line to write on
inline constexpr double kSheetItemGap_pt = 10;      // below every item
// The column of the item numbers: room for the widest ("300.", bold) and a gap before the text.
inline constexpr double SheetNumberWidth_pt(std::size_t item_count) {
  int digits = 1;
  for (std::size_t rest = item_count; rest >= 10; rest /= 10) ++digits;
  return (digits * 0.75 + 0.45) * kSheetFontSize_pt + 8;
}
// A line longer than this many characters is cut and ends in "…", so that every line of an item
// fits on a page.
inline constexpr int kSheetLineLimit_chars = 1000;

// ---- The model ----

// What the sheet is made of and how.
struct WorksheetChoices {
  std::string title;  // UTF-8; empty: the library's global question
  bool shuffle = false;
  uint32_t seed = 0;  // the order when shuffled
  int count = 0;      // records to take, 0 for all: the first ones, or random ones when shuffled
  bool reversed = false;      // ask the answers, expect the questions
  bool answer_key = false;    // the key on pages of its own
  bool every_answer = false;  // one ruled line for every line of the expected answer
  // Take only these records (numbers from 1) when `only_listed`, in library order. Where
  // listed_questions gives each its first question line (UTF-8), a record whose first line is no
  // longer that text, since the library has changed, is left out.
  bool only_listed = false;
  std::vector<int> listed_records;
  std::vector<std::string> listed_questions;
};

enum class SheetLineKind { kQuestion, kRule, kAnswer };

// One line of an item: a text line that wraps to the width of the text column, or a ruled line.
struct SheetLine {
  SheetLineKind kind = SheetLineKind::kQuestion;
  std::string text;  // UTF-8; empty for a rule
};

// One numbered item: on the sheet the question and its rules, in the key the answers.
struct SheetItem {
  int number = 0;  // from 1, as the sheet shows it
  int record = 0;  // the record of the library, from 1
  std::vector<SheetLine> lines;
};

struct Worksheet {
  std::string title;  // UTF-8
  bool shuffled = false;
  uint32_t seed = 0;
  std::vector<SheetItem> items;  // the sheet: one point each
  std::vector<SheetItem> key;    // empty without the answer key
};

// The records the sheet takes, in the order it asks them: of records 1..record_count, those the
// choices list (all without a list), shuffled by the seed when asked, the first `count` of them.
std::vector<int> ChooseSheetRecords(int record_count, const WorksheetChoices& choices);

// The records a learner's history (VERLAUF.CSV at history_dos_path) has answered wrong more often
// than right, of the library whose host path `is_the_library` accepts, each with the first
// question line it had then (its answers counted apart when that line changed); false when the
// history cannot be read.
bool RecordsMostlyWrong(std::string_view history_dos_path,
                        const std::function<bool(const std::string&)>& is_the_library,
                        std::vector<int>& records, std::vector<std::string>& questions);

// Builds the sheet from the library at dos_path, which the caller has validated
// (CheckAndLoadLibrary: RecordIndex, RecordCount, GlobalQuestion describe it). Returns a DOS error
// text in UTF-8 when the file cannot be read any more, else empty.
std::string BuildWorksheet(std::string_view dos_path, const WorksheetChoices& choices,
                           Worksheet& sheet);

// The footer's texts: "Seite 2 von 5", the key's "Lösungen, Seite 1 von 2", and the seed of a
// shuffled sheet ("Mischung 4711", empty when not shuffled).
std::string SheetPageText(bool key, int page, int page_count);
std::string SheetSeedText(const Worksheet& sheet);

// ---- Pages ----

// A run of lines of one item on a page.
struct SheetSpan {
  int item = 0;  // index into the items
  int first_line = 0, end_line = 0;
};
using SheetPage = std::vector<SheetSpan>;

// Puts items on pages from their lines' heights: an item goes whole onto the page where it fits,
// else onto the next page; only an item taller than a whole page is broken, between its lines.
// The first page has first_page_height, the others page_height; every item is followed by
// kSheetItemGap_pt.
std::vector<SheetPage> PaginateSheet(const std::vector<std::vector<double>>& line_heights,
                                     double first_page_height, double page_height);

// ---- Print-ready HTML ----

// The whole sheet as one HTML document for a browser to print: the same head, items, key and
// footers, A4 with the same margins.
std::string WorksheetHtml(const Worksheet& sheet);
