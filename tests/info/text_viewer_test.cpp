// The text viewer: paging over the line table rounded up to 50 lines, the first and last page, the
// forward search with its two messages and its highlight, the exit button, and files that do not
// fit the text memory or hold odd bytes.
#include <algorithm>
#include <vector>

#include "info/info.h"
#include "info/info_fixture.h"
#include "platform/input.h"

namespace {

constexpr uint8_t kEnter = 13, kEsc = 27;
constexpr int kTextColour = 14, kFoundColour = 0;

// "Zeile 1" to "Zeile n", with `extra` put after the line numbers it names.
std::vector<std::string> NumberedLines(int count,
                                       const std::vector<std::pair<int, std::string>>& extra = {}) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    std::string line = "Zeile " + std::to_string(n);
    for (const auto& [number, text] : extra)
      if (number == n) line += " " + text;
    lines.push_back(line);
  }
  return lines;
}

class TextViewerTest : public InfoScreenTest {
 protected:
  // Writes the file and returns its DOS path on drive C:, which is the host's root.
  std::string File(const std::string& bytes) {
    const std::string host = dir_.File("TEXT.HIL");
    WriteFile(host, bytes);
    std::string dos = "C:" + host;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    return dos;
  }
  std::string Lines(const std::vector<std::string>& lines) { return File(CrLfLines(lines)); }

  void PageDownKey() { Key(0, scan::kDown); }
  void PageUpKey() { Key(0, scan::kUp); }
  void PageDownButton() { Click(65, 463); }
  void PageUpButton() { Click(35, 463); }
  void FirstPageButton() { Click(570, 463); }
  void LastPageButton() { Click(600, 463); }
  // Opens the search field, types the term (or nothing) and ends the editing with Enter.
  void Search(const std::string& term) {
    Click(300, 462);
    Type(term);
    Key(kEnter, 0, 20);
  }
  void Leave() { Key(kEsc); }

  // The text of row 1 to 25 as drawn in `colour` (40 cells).
  static std::string Row(const Pgm& screen, int row, int colour = kTextColour) {
    return ReadFontText(screen, 10, 65 + 14 * row, 8, 40, colour);
  }
  // The rows of a page from `first_row` on, as expected for lines first_line, first_line + 1, ...
  static void ExpectPage(const Pgm& screen, const std::vector<std::string>& file, int first_line) {
    for (int row = 1; row <= 25; ++row) {
      const int line = first_line + row - 1;
      const std::string expected =
          line <= static_cast<int>(file.size()) ? file[static_cast<size_t>(line - 1)] : "";
      EXPECT_EQ(Row(screen, row), expected) << "row " << row;
    }
  }
  // The message box at (70, 200), its first `count` characters in white.
  static std::string Message(const Pgm& screen, int count) {
    return ReadRomText(screen, 80, 210, 10, count, 15);
  }
  static constexpr std::string_view kStartOver = "Suche den Begriff ab Zeile 1 des Handbuches !";
  static constexpr std::string_view kNotFound = "Begriff NICHT oder KEIN WEITERES MAL gefunden !";

  // The load error was on screen, and the viewer returned once its key came.
  void ExpectLoadErrorShown() {
    EXPECT_EQ(ReadRomText(Screen("message"), 20, 230, 10, 52, 15),
              "ERROR: Hilfe kann nicht in Speicher geladen werden !");
    EXPECT_EQ(Screen("message").At(13, 223), 4);
    EXPECT_EQ(PixelAttribute(13, 223), 3) << "the message is gone, the viewer's frame below";
  }

  TempDir dir_;
};

TEST_F(TextViewerTest, SixtyLinesPageOnToAFourthAllEmptyPage) {
  const std::vector<std::string> file = NumberedLines(60);
  Snap("1");
  PageDownKey();
  Snap("2");
  PageDownButton();
  Snap("3");
  PageDownKey();
  Snap("4");
  PageDownButton();  // the table ends at line 100
  Snap("4 again");
  FirstPageButton();
  Snap("first");
  PageUpKey();  // nothing above the first page
  Snap("first again");
  LastPageButton();
  Snap("last");
  PageUpButton();
  Snap("3 again");
  Leave();
  TextViewer(Lines(file), "HILFE");

  ExpectPage(Screen("1"), file, 1);
  ExpectPage(Screen("2"), file, 26);
  ExpectPage(Screen("3"), file, 51);
  ExpectPage(Screen("4"), file, 76);
  EXPECT_EQ(Screen("4 again").pixels, Screen("4").pixels);
  ExpectPage(Screen("first"), file, 1);
  EXPECT_EQ(Screen("first again").pixels, Screen("first").pixels);
  EXPECT_EQ(Screen("last").pixels, Screen("4").pixels);
  ExpectPage(Screen("3 again"), file, 51);
}

TEST_F(TextViewerTest, TwentyFourLinesLeaveAnEmptyRowAndOnePageBelow) {
  const std::vector<std::string> file = NumberedLines(24);
  Snap("1");
  SnapPicture("text_viewer.png", 0);
  PageDownKey();
  Snap("2");
  PageDownKey();
  Snap("2 again");
  Leave();
  TextViewer(Lines(file), "SEHEN");

  const Pgm& first = Screen("1");
  ExpectPage(first, file, 1);
  EXPECT_EQ(Row(first, 25), "");
  EXPECT_EQ(ReadRomText(first, 95, 459, 10, 15, 8), "SEHEN VERLASSEN");
  EXPECT_EQ(ReadRomText(first, 272, 459, 10, 11, 8), "SUCHE NACH:");
  ExpectPage(Screen("2"), file, 26);
  EXPECT_EQ(Screen("2 again").pixels, Screen("2").pixels);
}

TEST_F(TextViewerTest, ExitButtonLeaves) {
  Click(150, 462);
  TextViewer(Lines(NumberedLines(60)), "HILFE");
  EXPECT_EQ(ReadRomText(CurrentScreen(), 95, 459, 10, 15, 8), "HILFE VERLASSEN");
  EXPECT_EQ(PixelAttribute(93, 457), 15) << "drawn raised as it goes";
}

TEST_F(TextViewerTest, SearchIsCaseSensitive) {
  Search("hilfe");
  Snap("start over", 300);
  Snap("not found", 1000);
  Snap("after", kStep_ms);
  Leave();
  TextViewer(Lines(NumberedLines(30, {{3, "Hilfe"}})), "HILFE");

  const Pgm& start_over = Screen("start over");
  EXPECT_EQ(Message(start_over, 45), kStartOver);
  EXPECT_EQ(start_over.At(75, 205), 5);
  const Pgm& not_found = Screen("not found");
  EXPECT_EQ(Message(not_found, 47), kNotFound);
  EXPECT_EQ(not_found.At(75, 205), 4);
  EXPECT_EQ(Row(Screen("after"), 3), "Zeile 3 Hilfe") << "nothing highlighted";
  EXPECT_EQ(ReadFontText(Screen("after"), 400, 456, 9, 15, 14), "hilfe") << "the term stays";
  EXPECT_EQ(backend.TonesHz(), std::vector<int>{450}) << "the tone of the second message only";
}

TEST_F(TextViewerTest, RepeatedSearchesStepThroughTheFindsAndStartOver) {
  const std::vector<std::string> file =
      NumberedLines(60, {{3, "Hilfe"}, {10, "Hilfe"}, {30, "Hilfe"}});
  Search("Hilfe");
  Snap("start over", 300);
  Snap("line 3", kStep_ms);
  SnapPicture("text_viewer_found.png", 0);
  Search("");  // the term stays in the field; Enter searches it again
  Snap("line 10");
  Search("");
  Snap("line 30");
  Search("");
  Snap("none after 30", 300);
  Search("");
  Snap("start over again", 300);
  Snap("line 3 again", kStep_ms);
  Leave();
  TextViewer(Lines(file), "HILFE");

  EXPECT_EQ(Message(Screen("start over"), 45), kStartOver);
  const Pgm& line3 = Screen("line 3");
  EXPECT_EQ(Row(line3, 3, kFoundColour), "Zeile 3 Hilfe");
  EXPECT_EQ(Row(line3, 3), "") << "nothing of it left in yellow";
  EXPECT_EQ(Row(line3, 10), "Zeile 10 Hilfe");
  // A second find on the same page turns the first back to yellow.
  const Pgm& line10 = Screen("line 10");
  EXPECT_EQ(Row(line10, 3), "Zeile 3 Hilfe");
  EXPECT_EQ(Row(line10, 10, kFoundColour), "Zeile 10 Hilfe");
  EXPECT_EQ(Message(line10, 45), "") << "no start-over message after a find";
  const Pgm& line30 = Screen("line 30");
  EXPECT_EQ(Row(line30, 1), "Zeile 26");
  EXPECT_EQ(Row(line30, 5, kFoundColour), "Zeile 30 Hilfe");
  EXPECT_EQ(Message(Screen("none after 30"), 47), kNotFound);
  EXPECT_EQ(Message(Screen("start over again"), 45), kStartOver);
  const Pgm& again = Screen("line 3 again");
  EXPECT_EQ(Row(again, 1), "Zeile 1");
  EXPECT_EQ(Row(again, 3, kFoundColour), "Zeile 3 Hilfe");
}

TEST_F(TextViewerTest, PagingMovesTheSearchStartToThePage) {
  const std::vector<std::string> file =
      NumberedLines(75, {{3, "Hilfe"}, {10, "Hilfe"}, {30, "Hilfe"}, {75, "Hilfe"}});
  Search("Hilfe");  // line 3
  PageDownKey();
  Search("");  // from line 26, not 4: line 30
  Snap("line 30", kStep_ms);
  LastPageButton();
  Search("");  // from line 75, one line above the last page
  Snap("line 75");
  Leave();
  TextViewer(Lines(file), "HILFE");

  EXPECT_EQ(Row(Screen("line 30"), 5, kFoundColour), "Zeile 30 Hilfe");
  const Pgm& line75 = Screen("line 75");
  EXPECT_EQ(Row(line75, 1), "Zeile 51");
  EXPECT_EQ(Row(line75, 25, kFoundColour), "Zeile 75 Hilfe");
}

TEST_F(TextViewerTest, EmptyTermOnlyAnnouncesTheStartOver) {
  Search("");
  Snap("at line 1", 300);
  Snap("after", kStep_ms);
  PageDownKey();
  Snap("page 2");
  Search("");
  Snap("from page 2", 300);
  Leave();
  TextViewer(Lines(NumberedLines(60)), "HILFE");

  EXPECT_EQ(Message(Screen("at line 1"), 45), kStartOver);
  EXPECT_EQ(Row(Screen("after"), 1), "Zeile 1");
  EXPECT_EQ(Screen("from page 2").pixels, Screen("page 2").pixels) << "no message, no find";
}

TEST_F(TextViewerTest, ArrowKeysEndTheEditingWithoutPaging) {
  Click(300, 462);
  Type("Zeile 2");
  Key(0, scan::kDown, 20);
  Snap("after");
  Leave();
  const std::vector<std::string> file = NumberedLines(60);
  TextViewer(Lines(file), "HILFE");
  const Pgm& after = Screen("after");
  EXPECT_EQ(Row(after, 2, kFoundColour), "Zeile 2");
  EXPECT_EQ(Row(after, 1), "Zeile 1") << "still the first page";
}

struct OddFile {
  const char* name;
  std::string bytes;
  std::string first_row;
};

class OddFiles : public TextViewerTest, public testing::WithParamInterface<OddFile> {};

// Every file opens, pages to its end and back, is searched and left, and nothing is drawn past
// the text area.
TEST_P(OddFiles, OpenPageSearchAndLeave) {
  for (int i = 0; i < 5; ++i) PageDownKey();
  LastPageButton();
  FirstPageButton();
  Snap("first");
  Search("x");
  Snap("searched");
  Leave();
  TextViewer(File(GetParam().bytes), "SEHEN");
  if (!GetParam().first_row.empty()) {
    EXPECT_EQ(Row(Screen("first"), 1).substr(0, 10), GetParam().first_row);
  }
  for (const char* name : {"first", "searched"})
    for (int y = 69; y <= 437; ++y) ASSERT_EQ(Screen(name).At(629, y), 3) << name << " y " << y;
}

std::string AllBytes() {
  std::string bytes;
  for (int code = 0; code < 256; ++code)
    if (code != '\r' && code != '\n' && code != 26) bytes += static_cast<char>(code);
  return bytes + "\r\n" + bytes + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFiles,
    testing::Values(OddFile{"Empty", "", ""}, OddFile{"OneLineWithoutEnd", "Nur eine", "Nur eine"},
                    OddFile{"ThousandCharacterLines",
                            CrLfLines(std::vector<std::string>(3, std::string(1000, 'x'))),
                            "xxxxxxxxxx"},
                    OddFile{"BinaryBytes", AllBytes(), ""}),
    [](const testing::TestParamInfo<OddFile>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(TextViewerTest, TooManyLinesForTheTableAreReported) {
  Snap("message", 300);
  Key(' ', 0, 10);
  TextViewer(File(std::string(300'000, '\n')), "HILFE");
  ExpectLoadErrorShown();
}

TEST_F(TextViewerTest, FiftyMegabytesOfTextAreReported) {
  Snap("message", 300);
  Key(' ', 0, 10);
  std::string text;
  const std::string line = std::string(998, 'A') + "\r\n";
  while (text.size() < (50 << 20)) text += line;
  TextViewer(File(text), "HILFE");
  ExpectLoadErrorShown();
}

// The text memory (1 MiB) holds a table of 4 bytes a slot and the lines' text with 500 bytes to
// spare: the largest file that fits loads, one byte or one line more is refused.
class TextMemoryTest : public TextViewerTest {
 protected:
  bool Loads(const std::string& bytes) {
    Snap("message", 300);
    Key(kEsc, 0, 10);
    TextViewer(File(bytes), "HILFE");
    return Screen("message").At(13, 223) != 4;
  }
  // 49 lines (a table of 50 slots, 200 bytes) holding `text_bytes` bytes in all.
  static std::string FortyNineLines(std::size_t text_bytes) {
    std::string bytes;
    for (int line = 1; line <= 49; ++line) {
      const std::size_t length = line < 49 ? text_bytes / 49 : text_bytes - 48 * (text_bytes / 49);
      bytes += std::string(length, 'x') + "\n";
    }
    return bytes;
  }
};
constexpr std::size_t kLargestText = (1 << 20) - 500 - 50 * 4;

TEST_F(TextMemoryTest, TheLargestTextLoads) {
  EXPECT_TRUE(Loads(FortyNineLines(kLargestText)));
}
TEST_F(TextMemoryTest, OneByteMoreIsRefused) {
  EXPECT_FALSE(Loads(FortyNineLines(kLargestText + 1)));
}
// 261,999 empty lines take a table of 262,000 slots, 576 bytes below the memory; one line more
// takes 50 slots more.
TEST_F(TextMemoryTest, TheLargestTableLoads) {
  EXPECT_TRUE(Loads(std::string(261'999, '\n')));
}
TEST_F(TextMemoryTest, OneLineMoreIsRefused) {
  EXPECT_FALSE(Loads(std::string(262'000, '\n')));
}

}  // namespace
