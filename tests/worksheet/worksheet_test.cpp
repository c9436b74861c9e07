// The worksheet's model: the records chosen and their order, the lines of each item, the items
// on pages, and the HTML the page prints.
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/dos.h"
#include "support/test_support.h"

namespace {

TEST(Worksheet, ChoosesRecordsBySeedCountAndList) {
  WorksheetChoices choices;
  EXPECT_EQ(ChooseSheetRecords(4, choices), (std::vector<int>{1, 2, 3, 4}));
  choices.count = 2;
  EXPECT_EQ(ChooseSheetRecords(4, choices), (std::vector<int>{1, 2}));
  choices.count = 0;
  choices.only_listed = true;
  choices.listed_records = {9, 3, 1, 3, 0};
  EXPECT_EQ(ChooseSheetRecords(4, choices), (std::vector<int>{1, 3})) << "in library order, once";

  // Shuffled: a permutation fixed by the seed alone, another for another seed.
  choices = WorksheetChoices{};
  choices.shuffle = true;
  choices.seed = 4711;
  const std::vector<int> order = ChooseSheetRecords(300, choices);
  EXPECT_EQ(order, ChooseSheetRecords(300, choices));
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(300);
  std::iota(all.begin(), all.end(), 1);
  EXPECT_EQ(sorted, all);
  EXPECT_NE(order, all);
  choices.seed = 4712;
  EXPECT_NE(ChooseSheetRecords(300, choices), order);
  // Taking N of a shuffled sheet takes the first N of the same order.
  choices.seed = 4711;
  choices.count = 10;
  EXPECT_EQ(ChooseSheetRecords(300, choices), std::vector<int>(order.begin(), order.begin() + 10));
  // Fixed for good, so that a seed printed on a sheet makes it again with a later version.
  choices.count = 5;
  EXPECT_EQ(ChooseSheetRecords(300, choices),
            (std::vector<int>{order[0], order[1], order[2], order[3], order[4]}));
}

TEST(Worksheet, ItemsHoldTheQuestionItsRulesAndTheKey) {
  TempDir dir;
  WriteFile(dir.File("LIB.BIB"), CrLfLines({"  Global  ", "(", " zwei ", "Zeilen", "#", "a1", "a2",
                                            "a3", ")", "(", "x", "#", "y", "#", "z", ")"}));
  const std::string path = DosPathOfHost(dir.File("LIB.BIB"));
  ASSERT_EQ(CheckAndLoadLibrary(path).message, "");
  WorksheetChoices choices;
  choices.answer_key = true;
  Worksheet sheet;
  ASSERT_EQ(BuildWorksheet(path, choices, sheet), "");
  using K = SheetLineKind;
  const auto kinds = [](const SheetItem& item) {
    std::string text;
    for (const SheetLine& line : item.lines)
      text += (line.kind == K::kRule ? "_" : line.text) + "|";
    return text;
  };
  EXPECT_EQ(sheet.title, "Global");
  ASSERT_EQ(sheet.items.size(), 2u);
  EXPECT_EQ(kinds(sheet.items[0]), "zwei|Zeilen|_|");
  // The last separator divides, as learning divides: the first "#" is a question line.
  EXPECT_EQ(kinds(sheet.items[1]), "x|#|y|_|");
  EXPECT_EQ(kinds(sheet.key[0]), "a1|a2|a3|");

  choices.every_answer = true;
  choices.reversed = true;
  ASSERT_EQ(BuildWorksheet(path, choices, sheet), "");
  EXPECT_EQ(kinds(sheet.items[0]), "a1|a2|a3|_|_|");
  EXPECT_EQ(kinds(sheet.key[0]), "zwei|Zeilen|");
  EXPECT_EQ(kinds(sheet.items[1]), "z|_|_|_|");

  // A line of more than 1000 characters is cut, so that every line fits on a page.
  WriteFile(dir.File("LANG.BIB"), CrLfLines({"G", "(", std::string(5000, 'x'), "#", "y", ")"}));
  ASSERT_EQ(CheckAndLoadLibrary(DosPathOfHost(dir.File("LANG.BIB"))).message, "");
  ASSERT_EQ(BuildWorksheet(DosPathOfHost(dir.File("LANG.BIB")), WorksheetChoices{}, sheet), "");
  EXPECT_EQ(sheet.items[0].lines[0].text, std::string(1000, 'x') + "…");
}

TEST(Worksheet, ItemsStayWholeOnPagesUnlessTallerThanOne) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> heights;
    double first, page;
    std::vector<std::vector<std::vector<int>>> pages;  // item, first line, end line
  };
  const Case cases[] = {
      {"all on one page", {{10, 20}, {30}}, 100, 100, {{{0, 0, 2}, {1, 0, 1}}}},
      {"the second moves whole", {{40, 20}, {30}}, 90, 100, {{{0, 0, 2}}, {{1, 0, 1}}}},
      {"the head leaves room for none", {{80}}, 50, 100, {{}, {{0, 0, 1}}}},
      {"taller than a page: broken between lines",
       {{10}, {60, 60, 60}, {10}},
       100,
       100,
       {{{0, 0, 1}}, {{1, 0, 1}}, {{1, 1, 2}}, {{1, 2, 3}, {2, 0, 1}}}},
  };
  for (const Case& test : cases) {
    const std::vector<SheetPage> pages = PaginateSheet(test.heights, test.first, test.page);
    std::vector<std::vector<std::vector<int>>> got;
    for (const SheetPage& page : pages) {
      auto& spans = got.emplace_back();
      for (const SheetSpan& span : page)
        spans.push_back({span.item, span.first_line, span.end_line});
    }
    EXPECT_EQ(got, test.pages) << test.what;
  }
}

TEST(Worksheet, HtmlEscapesTheLibraryAndKeepsTheOrder) {
  Worksheet sheet;
  sheet.title = "<Titel> & \"so\"";
  sheet.shuffled = true;
  sheet.seed = 42;
  sheet.items = {{1, 5, {{SheetLineKind::kQuestion, "a<b>"}, {SheetLineKind::kRule, ""}}},
                 {2, 1, {{SheetLineKind::kQuestion, "2 €"}, {SheetLineKind::kRule, ""}}}};
  sheet.key = {{1, 5, {{SheetLineKind::kAnswer, "x'y"}}}};
  const std::string html = WorksheetHtml(sheet);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<h1>&lt;Titel&gt; &amp; &quot;so&quot;</h1>"), std::string::npos);
  const std::size_t first = html.find("<p>a&lt;b&gt;</p>"), second = html.find("<p>2 €</p>");
  ASSERT_NE(first, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(html.find("x&#39;y"), std::string::npos);
  EXPECT_NE(html.find("\"Mischung 42\""), std::string::npos);
  EXPECT_NE(html.find("von 2</div>"), std::string::npos);
}

}  // namespace
