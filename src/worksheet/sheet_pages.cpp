// The items of a worksheet on its pages: never split, unless one is taller than a page.
#include <numeric>
#include <vector>

#include "worksheet/worksheet.h"

std::vector<SheetPage> PaginateSheet(const std::vector<std::vector<double>>& line_heights,
                                     double first_page_height, double page_height) {
  std::vector<SheetPage> pages(1);
  double room = first_page_height;  // left on the current page
  for (std::size_t item = 0; item < line_heights.size(); ++item) {
    const std::vector<double>& heights = line_heights[item];
    const double whole = std::accumulate(heights.begin(), heights.end(), 0.0) + kSheetItemGap_pt;
    const bool fits_a_page = whole <= page_height;
    // A page holding nothing yet has at least this item's room, but for the first one's head.
    if (whole > room && fits_a_page) {
      pages.emplace_back();
      room = page_height;
    }
    if (whole <= room) {
      pages.back().push_back({static_cast<int>(item), 0, static_cast<int>(heights.size())});
      room -= whole;
      continue;
    }
    // Taller than a page: begun on a page of its own, broken between its lines.
    if (!pages.back().empty()) {
      pages.emplace_back();
      room = page_height;
    }
    SheetSpan span{static_cast<int>(item), 0, 0};
    for (std::size_t line = 0; line < heights.size(); ++line) {
      if (heights[line] > room && span.end_line > span.first_line) {
        pages.back().push_back(span);
        pages.emplace_back();
        room = page_height;
        span.first_line = span.end_line;
      }
      room -= heights[line];
      span.end_line = static_cast<int>(line) + 1;
    }
    pages.back().push_back(span);
    room -= kSheetItemGap_pt;
  }
  return pages;
}
