// `lernox blatt`: the worksheet's PDF read back with poppler's tools as a teacher's printer would
// see it: the texts in order, the fonts embedded, A4, the margins kept, no item split by a page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "history/history.h"
#include "lernox/tool_run.h"
#include "worksheet/worksheet.h"

namespace {

// What a poppler tool prints for the PDF.
std::string Poppler(const std::string& command) {
  // A failed popen and a tool that prints nothing both come back as an empty string, so callers
  // notice trouble only when the text they look for is missing.
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char chunk[4096];
  // Appending exactly n bytes keeps a short last chunk right and lets form feeds through
  // untouched; the loop ends when fread returns 0, at the end of the output or on a read error.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  // pclose waits for the tool to exit, so files it writes, such as the pages from pdftoppm, are
  // there when this returns. Its exit status is dropped.
  pclose(pipe);
  return out;
}

// -layout keeps the texts where they stand on the page, and "-" sends them to standard output. The
// path goes to a shell in single quotes, so it must not hold a single quote itself.
std::string PdfText(const std::string& pdf) {
  return Poppler("pdftotext -layout '" + pdf + "' -");
}

// The text of each page (pdftotext ends a page with a form feed), blanks and line ends folded.
std::vector<std::string> PageTexts(const std::string& pdf) {
  std::vector<std::string> pages;
  std::string page;
  for (char c : PdfText(pdf)) {
    // A page is stored only when its form feed arrives; text after the last form feed is dropped,
    // so the size of the result is the number of pages.
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else if (c == ' ' || c == '\n') {
      // A blank goes in only after something other than a blank: "1. Haus   /1\n\n2." becomes "1.
      // Haus /1 2.". A page therefore never starts with a blank but may end with one.
      if (!page.empty() && page.back() != ' ') page += ' ';
    } else {
      page += c;
    }
  }
  return pages;
}

// Each pair becomes a record of five lines: "(", the question, "#", one answer and ")". The title
// comes first, as the library's global question.
std::string LibraryOf(const std::vector<std::pair<std::string, std::string>>& records,
                      const std::string& title = "Vokabeln") {
  std::vector<std::string> lines = {title};
  for (const auto& [question, answer] : records) {
    lines.insert(lines.end(), {"(", question, "#", answer, ")"});
  }
  return CrLfLines(lines);
}

// A question of n words that wraps over lines: "Frage 7: Wort1 Wort2 ...", every seventh with a
// word longer than a line.
std::string LongQuestion(int record, int words) {
  // The text depends only on the two numbers, so the test can build the same question again to
  // search for it. LongQuestion(7, 12) ends in Wort12 and then 150 times "x" and "!".
  std::string text = "Frage " + std::to_string(record) + ":";
  for (int word = 1; word <= words; ++word) text += " Wort" + std::to_string(word);
  if (record % 7 == 0) text += " " + std::string(150, 'x') + "!";
  return text;
}

// Works on its own copy and removes only ' ', which is enough for a text from PageTexts, where
// line ends are blanks already.
std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

TEST(BlattCommand, SheetHoldsHeadQuestionsInOrderAndEmbedsItsFonts) {
  TempDir dir;
  // A code page 437 library: its umlauts come out as themselves.
  WriteFile(dir.File("LIB.BIB"),
            CrLfLines({"Englisch Kapitel 3", "(", "  das Haus ", "#", "house", "home", ")",
                       "Freitext", "(", "zwei", "Zeilen", "#", "two lines", ")", "(",
                       "\x84"
                       "hnlich",
                       "#", "similar", ")"}));
  ToolRun run = RunTool({"blatt", "LIB.BIB", "blatt.pdf"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "blatt.pdf: OK, 3 Fragen\n");
  const std::string text = PdfText(dir.File("blatt.pdf"));
  EXPECT_NE(text.find("Englisch Kapitel 3"), std::string::npos) << text;
  // The points line counts one point a question, so three questions give "von 3".
  EXPECT_TRUE(std::regex_search(
      text, std::regex("Name:.*Klasse:\\s*\\n\\s*Datum:.*Punkte:\\s+von 3\\s*\\n")))
      << text;
  // Exactly one blank is allowed between "1." and "das Haus", so the blanks around that question
  // in the library must not show. The two lines of question 2 may be apart by blanks or a line
  // end, hence \s+.
  EXPECT_TRUE(
      std::regex_search(text, std::regex("1\\. das Haus\\s+/1\\s+2\\. zwei\\s+Zeilen\\s+/1\\s+"
                                         "3\\. ähnlich\\s+/1")))
      << text;
  EXPECT_EQ(text.find("house"), std::string::npos) << "no answers without --loesungen";
  EXPECT_EQ(text.find("Mischung"), std::string::npos);
  EXPECT_NE(text.find("Seite 1 von 1"), std::string::npos);

  const std::string fonts = Poppler("pdffonts '" + dir.File("blatt.pdf") + "'");
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  // Below the two header lines every font is embedded ("emb" yes).
  std::vector<std::string> rows = LfLines(fonts);
  // Without a row below the header the loop would check nothing and pass.
  ASSERT_GT(rows.size(), 2u) << fonts;
  for (std::size_t row = 2; row < rows.size(); ++row)
    EXPECT_TRUE(std::regex_search(rows[row], std::regex("\\s+yes\\s+(yes|no)\\s+(yes|no)\\s+\\d+")))
        << rows[row];
  const std::string info = Poppler("pdfinfo '" + dir.File("blatt.pdf") + "'");
  EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+1\\n"))) << info;

  // A UTF-8 library's own characters, also those code page 437 lacks; the title given.
  WriteFile(dir.File("UTF8.BIB"), "\xEF\xBB\xBFPreise\n(\nBrot „frisch“\n#\n2 €\n)\n");
  run = RunTool({"blatt", "UTF8.BIB", "--titel", "Test: Preise", "preise.pdf", "--loesungen"},
                dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> pages = PageTexts(dir.File("preise.pdf"));
  // One page of questions and one of answers: --loesungen starts the key on a page of its own.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("Test: Preise"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("1. Brot „frisch“ /1"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Lösungen: Test: Preise 1. 2 € Lösungen, Seite 1 von 1"),
            std::string::npos)
      << pages[1];
  // Without --titel the global question is the title, without the byte order mark before it,
  // also in the PDF's own title.
  run = RunTool({"blatt", "UTF8.BIB", "ohne.pdf"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind with position 0 matches only at the very start, so a byte order mark before "Preise"
  // would fail here.
  EXPECT_EQ(PdfText(dir.File("ohne.pdf")).rfind("Preise\n", 0), 0u);
  EXPECT_TRUE(std::regex_search(Poppler("pdfinfo '" + dir.File("ohne.pdf") + "'"),
                                std::regex("Title:\\s+Preise\\n")));
}

TEST(BlattCommand, SeedMakesTheSameSheetAgain) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> records;
  // Question and answer both carry the record's number, so the printed text tells which record was
  // drawn.
  for (int record = 1; record <= 40; ++record)
    records.push_back({"Frage" + std::to_string(record), "Antwort" + std::to_string(record)});
  WriteFile(dir.File("LIB.BIB"), LibraryOf(records));
  // Fixes the date written into the PDF; otherwise two runs in different seconds could differ in
  // their bytes. 1700000000 is 2023-11-14T22:13:20 in UTC, the date looked for below.
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  ToolRun run =
      RunTool({"blatt", "LIB.BIB", "a.pdf", "--mischen", "4711", "--anzahl", "12", "--loesungen"},
              dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "a.pdf: OK, 12 Fragen, Mischung 4711\n");
  // The same choices in another order, with "=" instead of a blank and another output name: equal
  // bytes show that none of this gets into the PDF.
  run = RunTool({"blatt", "--mischen=4711", "--anzahl=12", "LIB.BIB", "--loesungen", "b.pdf"},
                dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("a.pdf")), ReadFile(dir.File("b.pdf")));
  EXPECT_NE(Poppler("pdfinfo -isodates '" + dir.File("a.pdf") + "'").find("2023-11-14T22:13:20"),
            std::string::npos)
      << Poppler("pdfinfo -isodates '" + dir.File("a.pdf") + "'");
  unsetenv("SOURCE_DATE_EPOCH");

  // The order is the model's for that seed, on the sheet and in the key, and the seed stands in
  // the footer of every page.
  WorksheetChoices choices;
  choices.shuffle = true;
  choices.seed = 4711;
  choices.count = 12;
  // Asks the model directly, with the 40 records and the choices of the command line. The numbers
  // it returns count from 1, as they are put straight behind "Frage" and "Antwort".
  const std::vector<int> order = ChooseSheetRecords(40, choices);
  const std::vector<std::string> pages = PageTexts(dir.File("a.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  std::string sheet_items, key_items;
  // Items are numbered by their place on the sheet, not by record: an order beginning 17, 3 would
  // give "1. Frage17 /1 2. Frage3 /1 " and, for the key, "1. Antwort17 2. Antwort3 ".
  for (std::size_t at = 0; at < order.size(); ++at) {
    sheet_items += std::to_string(at + 1) + ". Frage" + std::to_string(order[at]) + " /1 ";
    key_items += std::to_string(at + 1) + ". Antwort" + std::to_string(order[at]) + " ";
  }
  // Searching for the items and the footer as one string also shows that nothing stands between
  // them and that no thirteenth item follows.
  EXPECT_NE(pages[0].find(sheet_items + "Mischung 4711 Seite 1 von 1"), std::string::npos)
      << pages[0];
  EXPECT_NE(pages[1].find(key_items + "Mischung 4711 Lösungen, Seite 1 von 1"), std::string::npos)
      << pages[1];

  // Without a seed one is drawn and printed, so that the sheet can be made again.
  run = RunTool({"blatt", "LIB.BIB", "c.pdf", "--mischen"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch seed;
  // The seed is captured from the tool's output and then looked for in the PDF, so both must name
  // the same number.
  ASSERT_TRUE(std::regex_search(run.out, seed, std::regex("Mischung (\\d+)\\n"))) << run.out;
  EXPECT_NE(PdfText(dir.File("c.pdf")).find("Mischung " + seed[1].str()), std::string::npos);
}

TEST(BlattCommand, ChoicesTakeFirstRecordsReverseAndRuleEveryAnswer) {
  TempDir dir;
  WriteFile(dir.File("LIB.BIB"),
            CrLfLines({"G", "(", "eins", "#", "one", ")", "(", "zwei", "#", "two", "deux", "zwo",
                       ")", "(", "drei", "#", "three", ")"}));
  // Without --mischen, --anzahl 2 takes records 1 and 2 in the library's order. --umgekehrt puts
  // the answers on the sheet and the questions in the key; record 2 shows all three answers as one
  // item worth one point.
  ToolRun run = RunTool({"blatt", "LIB.BIB", "a.pdf", "--anzahl", "2", "--umgekehrt", "--loesungen",
                         "--alle-antworten"},
                        dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> pages = PageTexts(dir.File("a.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("1. one /1 2. two deux zwo /1 Seite 1 von 1"), std::string::npos)
      << pages[0];
  EXPECT_NE(pages[1].find("1. eins 2. zwei Lösungen"), std::string::npos) << pages[1];
}

TEST(BlattCommand, OnlyMistakesTakesWhatTheHistoryHasMostlyWrong) {
  TempDir dir, install;
  WriteFile(dir.File("LIB.BIB"),
            LibraryOf({{"eins", "one"}, {"zwei", "two"}, {"drei", "three"}, {"vier", "four"}}));
  WriteFile(dir.File("ANDERE.BIB"), LibraryOf({{"a", "b"}}));
  // Record 1 once right, once wrong; 2 wrong twice, right once; 4 wrong once; an answer of
  // another library to record 3, a round's start, and the wrong answers to record 3 when it was
  // another question (the library changed since) do not count.
  const char* const questions[] = {"", "eins", "zwei", "drei", "vier"};
  std::string history = std::string(kHistoryHeader) + "\n";
  // Adds one answer to the history. Without a question of its own the line carries the record's
  // present one, taken from the array whose empty first entry lets record numbers serve as
  // indexes.
  const auto answer = [&](const std::string& library, int record, bool right,
                          const char* question = nullptr) {
    HistoryLine line;
    line.question = question != nullptr ? question : questions[record];
    line.time = "2027-01-04T10:15:00+01:00";
    // This path is the same in all the lines, so only host_path tells an answer in LIB.BIB from
    // one in ANDERE.BIB.
    line.library = "C:\\X.BIB";
    line.host_path = library;
    line.record = record;
    line.right = right;
    history += HistoryCsvLine(line);
  };
  HistoryLine start;
  start.kind = HistoryKind::kStart;
  start.time = "2027-01-04T10:14:00+01:00";
  start.library = "C:\\X.BIB";
  start.host_path = dir.File("LIB.BIB");
  start.record_count = 4;
  history += HistoryCsvLine(start);
  // Wrong answers must outnumber right ones: record 1 stands at 1 to 1 and stays out, record 2 at
  // 2 to 1 and record 4 at 1 to 0 come in.
  for (const auto& [record, right] : std::vector<std::pair<int, bool>>{
           {1, true}, {1, false}, {2, false}, {2, true}, {2, false}, {4, false}})
    answer(dir.File("LIB.BIB"), record, right);
  // These lines carry "drei", the very question of record 3 in LIB.BIB, so the library's path
  // alone must keep them out; two of them would otherwise put record 3 on the sheet.
  answer(dir.File("ANDERE.BIB"), 3, false);
  answer(dir.File("ANDERE.BIB"), 3, false);
  // Here library and record number fit and only the question's text differs, so the text has to be
  // compared as well.
  answer(dir.File("LIB.BIB"), 3, false, "alte Frage");
  answer(dir.File("LIB.BIB"), 3, false, "alte Frage");
  WriteFile(install.File("VERLAUF.CSV"), history);

  // The tool looks for VERLAUF.CSV in the folder LERNOX names; the variable is unset after the
  // last run so that later tests do not see this folder.
  setenv("LERNOX", install.path.c_str(), 1);
  ToolRun run = RunTool({"blatt", "--nur-fehler", "LIB.BIB", "a.pdf", "--loesungen"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> pages = PageTexts(dir.File("a.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  // The chosen records keep the library's order and are numbered anew from 1, and the points count
  // only them: "von 2".
  EXPECT_NE(pages[0].find("von 2 1. zwei /1 2. vier /1 Seite"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("1. two 2. four"), std::string::npos) << pages[1];

  // Nothing mostly wrong, or no history at all: no sheet, and why.
  run = RunTool({"blatt", "--nur-fehler", "ANDERE.BIB", "b.pdf"}, dir.path);
  // The history has two wrong answers for ANDERE.BIB, but to a record 3 that this library of one
  // record does not have.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "ANDERE.BIB: keine Fragen für das Blatt: der Verlauf nennt keine öfter "
            "falsch als richtig\n");
  std::filesystem::remove(install.File("VERLAUF.CSV"));
  run = RunTool({"blatt", "--nur-fehler", "LIB.BIB", "b.pdf"}, dir.path);
  unsetenv("LERNOX");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "LIB.BIB: --nur-fehler: kein Verlauf " + install.File("VERLAUF.CSV") + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.pdf")));
}

TEST(BlattCommand, LongLibraryKeepsItemsWholeAndTextWithinTheMargins) {
  TempDir dir;
  std::vector<std::pair<std::string, std::string>> records;
  // The word count runs from 5 (record 40) to 44 (record 39), so items differ in height and page
  // ends fall at different places among them.
  for (int record = 1; record <= 300; ++record)
    records.push_back({LongQuestion(record, 5 + record % 40), "A" + std::to_string(record)});
  WriteFile(dir.File("LANG.BIB"), LibraryOf(records, "Ein langer Test"));
  ToolRun run = RunTool({"blatt", "LANG.BIB", "lang.pdf", "--loesungen"}, dir.path);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = dir.File("lang.pdf");
  const std::vector<std::string> pages = PageTexts(pdf);
  ASSERT_GT(pages.size(), 10u);
  const std::string info = Poppler("pdfinfo '" + pdf + "'");
  EXPECT_TRUE(
      std::regex_search(info, std::regex("Pages:\\s+" + std::to_string(pages.size()) + "\\n")))
      << info;

  // Every item lies whole on one page, number, wrapped question and points box, in order.
  int next = 1, sheet_pages = 0;
  for (const std::string& spaced_page : pages) {
    // The key's pages follow the sheet's, so the first page with this word ends the search.
    // sheet_pages is then also the index of the key's first page, as indexes count from 0.
    if (spaced_page.find("Lösungen") != std::string::npos) break;
    // A word broken over lines comes back in pieces: compared without blanks.
    const std::string page = WithoutBlanks(spaced_page);
    ++sheet_pages;
    const int first = next;
    // next moves on only when its item was found, and at moves behind it, which enforces the
    // order. If page 1 holds items 1 to 8, the search for 9 fails there and page 2 begins with 9.
    for (std::size_t at = 0;; ++next) {
      const std::string item =
          WithoutBlanks(std::to_string(next) + ". " + LongQuestion(next, 5 + next % 40) + "/1");
      const std::size_t found = page.find(item, at);
      if (found == std::string::npos) break;
      at = found + item.size();
    }
    // An item split by a page end is found on neither page, so next stops there and the following
    // page fails this check.
    EXPECT_GT(next, first) << "page " << sheet_pages << " holds no whole item: " << page;
    EXPECT_NE(page.find("Seite" + std::to_string(sheet_pages) + "von"), std::string::npos);
  }
  // One past the last of the 300 records: all were found.
  EXPECT_EQ(next, 301) << "item " << next << " is not whole on one page";
  EXPECT_NE(pages[sheet_pages].find("Lösungen: Ein langer Test 1. A1 2. A2"), std::string::npos);

  // Rendered, nothing dark lies in the margins (15 mm: 35 pixels at 60 dpi).
  Poppler("pdftoppm -gray -r 60 '" + pdf + "' '" + dir.File("page") + "'");
  int rendered = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    if (entry.path().extension() != ".pgm") continue;
    ++rendered;
    const Pgm page = ReadPgm(entry.path().string());
    // 15 mm at 60 dpi is 15 / 25.4 * 60 = 35.4 pixels; one pixel less than 35 leaves room for
    // smoothed edges, as does the limit of 250 instead of pure white at 255.
    const int margin = 35 - 1;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        if (x < margin || x >= page.width - margin || y < margin || y >= page.height - margin) {
          ASSERT_GE(page.At(x, y), 250) << entry.path() << " at " << x << "," << y;
        }
  }
  // Also keeps the margin check from passing because no page was rendered.
  EXPECT_EQ(rendered, static_cast<int>(pages.size()));
}

TEST(BlattCommand, FaultsAndMistakesWriteNothing) {
  TempDir dir;
  WriteFile(dir.File("FEHLER.BIB"), CrLfLines({"G", "(", "Frage", "#", ")"}));
  WriteFile(dir.File("OK.BIB"), LibraryOf({{"a", "b"}}));
  std::filesystem::create_directory(dir.File("ordner"));
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err_begins;
  };
  const Case cases[] = {
      {{"FEHLER.BIB", "x.pdf"},
       1,
       "FEHLER.BIB: Zeile 5, Datensatz 1: ERROR: Keine Antwort in Datensatz: 1 gefunden !\n"},
      {{"FEHLT.BIB", "x.pdf"}, 2, "FEHLT.BIB: "},
      {{"OK.BIB", "x.pdf", "--anzahl", "0"}, 2, "lernox blatt: --anzahl"},
      {{"OK.BIB", "x.pdf", "--mischen=abc"}, 2, "lernox blatt: --mischen"},
      {{"OK.BIB", "x.pdf", "--farbe"}, 2, "lernox blatt: unbekannte Option --farbe"},
      {{"OK.BIB", "x.pdf", "y.pdf"}, 2, "lernox blatt: BIBLIOTHEK"},
      {{"OK.BIB", "OK.BIB"}, 2, "lernox blatt: BIBLIOTHEK und AUSGABE sind dieselbe Datei"},
      {{"OK.BIB", "kein/ordner/x.pdf"}, 2, "kein/ordner/x.pdf: "},
      // An output that is no ordinary file is not replaced.
      {{"OK.BIB", "ordner"}, 2, "ordner: "},
  };
  for (const Case& test : cases) {
    std::vector<std::string> words = {"blatt"};
    words.insert(words.end(), test.words.begin(), test.words.end());
    const ToolRun run = RunTool(words, dir.path);
    EXPECT_EQ(run.status, test.status) << test.words[0] << " " << run.err;
    // Only the beginning is compared, so cases such as "FEHLT.BIB: " leave the rest of the message
    // open.
    EXPECT_EQ(run.err.rfind(test.err_begins, 0), 0u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.pdf")));
  }
  // One case named OK.BIB as its own output; the library must still hold what was written at the
  // start.
  EXPECT_EQ(ReadFile(dir.File("OK.BIB")), LibraryOf({{"a", "b"}}));
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path)) ++files;
  // The three entries are FEHLER.BIB, OK.BIB and the folder ordner.
  EXPECT_EQ(files, 3u) << "no scratch file is left behind";
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("ordner")));
}

TEST(BlattCommand, WithoutOutputWritesBesideTheLibraryAndOpensIt) {
  TempDir dir, bin;
  // An xdg-open that notes what it was asked to open.
  WriteFile(bin.File("xdg-open"),
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir.File("opened") + "'\n");
  chmod(bin.File("xdg-open").c_str(), 0755);
  std::filesystem::create_directory(dir.File("Kurs 1"));
  WriteFile(dir.File("Kurs 1/VOKABEL.BIB"), LibraryOf({{"Haus", "house"}}));
  // Copied into a string before setenv, which may invalidate the pointer getenv returned; the copy
  // is also what restores PATH after the run.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (bin.path + ":" + path).c_str(), 1);
  const ToolRun run = RunTool({"blatt", "Kurs 1/VOKABEL.BIB"}, dir.path);
  setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Kurs 1/VOKABEL.pdf: OK, 1 Frage\n");
  EXPECT_NE(PdfText(dir.File("Kurs 1/VOKABEL.pdf")).find("1. Haus"), std::string::npos);
  // The script prints each argument on its own line, so the single line shows that the path with
  // its blank arrived as one argument. Reading it at once requires that the opener has finished
  // when the run returns.
  EXPECT_EQ(ReadFile(dir.File("opened")), "Kurs 1/VOKABEL.pdf\n");
}

}  // namespace
