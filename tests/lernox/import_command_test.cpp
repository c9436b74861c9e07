// `lernox import`: each input format as the library it becomes, byte for byte; the two encodings;
// question lines wrapped to the learning screen; the rows that cannot become records; the line
// limit of a library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "lernox/tool_run.h"

namespace {

// Lines ended with LF, as the UTF-8 library is written.
std::string LfLines(const std::vector<std::string>& lines) {
  std::string text;
  // The last line gets its LF as well, so an expected library ends with ")" and a line end.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Each test has a fresh directory, but within one test OUT.BIB stays from one import to the next.
// A test can therefore check that a refused import left the earlier output alone.
struct ImportTest : ::testing::Test {
  TempDir dir;
  // Writes the input file and then builds the call around the options: {"--title", "X"} with
  // "a.csv" becomes import --title X a.csv OUT.BIB. The tool runs inside the directory, so its
  // messages show the bare names. No "--" is put before the name, so a name that begins with
  // dashes is read as an option.
  ToolRun Import(const std::string& name, const std::string& bytes,
                 std::vector<std::string> options = {}) {
    WriteFile(dir.File(name), bytes);
    options.push_back(name);
    options.push_back("OUT.BIB");
    options.insert(options.begin(), "import");
    return RunTool(options, dir.path);
  }
  std::string Output() const { return ReadFile(dir.File("OUT.BIB")); }
};

TEST_F(ImportTest, CsvCellsWithCommasLineBreaksQuotesAndAlternatives) {
  // The title is the file name without its ending. The cell "house; home;house" splits at the
  // semicolons and loses its repeated answer; the empty row and the row with two empty cells are
  // passed over without a message. A line break inside quotes makes a second question line or a
  // second answer, doubled quotes become one, and blanks around a cell go.
  const ToolRun run = Import("Wörter.csv",
                             "\xEF\xBB\xBFHaus,\"house; home;house\"\r\n"
                             "\"Baum, der\",tree\r\n"
                             "\r\n"
                             ",\r\n"
                             "\"zwei\r\nZeilen\",\"two\nzwei\"\r\n"
                             "\"Er sagte \"\"ja\"\"\",  he said yes  \r\n");
  EXPECT_EQ(run.status, 0) << run.err;
  // The separator is named in the output because it was guessed from the text and not given.
  EXPECT_EQ(run.out, "OUT.BIB: OK, 4 Fragen (Trennzeichen ,)\n");
  EXPECT_EQ(Output(), LfLines({"Wörter", "(",
                               "Haus",   "#",
                               "house",  "home",
                               ")",  //
                               "(",      "Baum, der",
                               "#",      "tree",
                               ")",  //
                               "(",      "zwei",
                               "Zeilen", "#",
                               "two",    "zwei",
                               ")",  //
                               "(",      "Er sagte \"ja\"",
                               "#",      "he said yes",
                               ")"}));
}

// A flash-card program's plain-text export: header lines, then one note a line; the columns the
// headers claim for the note type and the deck are passed over.
TEST_F(ImportTest, FlashCardTextExportWithItsHeaderLines) {
  const std::string header =
      "#separator:tab\n#html:false\n#notetype column:1\n#deck column:2\n#columns:A\tB\tC\tD\n";
  // Columns 1 and 2 are claimed by the headers, so 3 and 4 become question and answer. The quoted
  // tab does not split its cell and is written as a blank, and --title takes the place of the name
  // "karten".
  ToolRun run = Import("karten.txt",
                       header +
                           "Basic\tEnglisch\tdas Haus\thouse\n"
                           "Basic\tEnglisch\t\"ein\tTab\"\ttab\n",
                       {"--title", "Englisch 1"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Output(), LfLines({"Englisch 1", "(", "das Haus", "#", "house", ")", "(", "ein Tab",
                               "#", "tab", ")"}));
}

TEST_F(ImportTest, KvtmlWithTwoLanguagesAndSeveralTranslations) {
  // The second entry lists its translations in reverse order, so the pairs must be made by
  // translation id and not by position. Nothing in the expected library comes from the DTD that
  // the DOCTYPE line names.
  const std::string kvtml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://127.0.0.1:9/kvtml2.dtd">
<kvtml version="2.0">
  <information><title>Haus &amp; Garten</title></information>
  <identifiers>
    <identifier id="0"><name>Deutsch</name><locale>de</locale></identifier>
    <identifier id="1"><name>Englisch</name><locale>en</locale></identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0"><text>das Haus</text></translation>
      <translation id="1"><text>house; home</text></translation>
    </entry>
    <entry id="1">
      <translation id="1"><text>bench</text></translation>
      <translation id="0"><text>die Bank</text></translation>
    </entry>
    <entry id="2">
      <translation id="0"><text>der Garten</text></translation>
      <translation id="1"><text>garden</text></translation>
    </entry>
  </entries>
</kvtml>
)";
  ToolRun run = Import("haus.kvtml", kvtml);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Output(),
            LfLines({"Haus & Garten", "(", "das Haus", "#", "house", "home", ")", "(", "die Bank",
                     "#", "bench", ")", "(", "der Garten", "#", "garden", ")"}));
  // The other way round, under a title of its own.
  run = Import("haus.kvtml", kvtml, {"--columns", "2,1", "--title", "English"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With the columns swapped "house; home" is a question and stays one line; semicolons separate
  // alternatives only on the answer side.
  EXPECT_EQ(Output(), LfLines({"English", "(", "house; home", "#", "das Haus", ")", "(", "bench",
                               "#", "die Bank", ")", "(", "garden", "#", "der Garten", ")"}));
  // Version 1: an original and its translations in each <e>.
  run = Import("alt.xml", R"(<kvtml title="Alt"><e><o>Hund</o><t>dog</t></e></kvtml>)",
               {"--from", "kvtml"});
  // The ending .xml does not tell the format here, so --from names it, and the title comes from
  // the attribute of the root element.
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Output(), LfLines({"Alt", "(", "Hund", "#", "dog", ")"}));

  run = Import("kaputt.kvtml", "<kvtml>\n<entries>\n<entry>\n</kvtml>\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("kaputt.kvtml: Zeile 4: kein gültiges XML", 0), 0u) << run.err;
}

TEST_F(ImportTest, CodePage437OrUtf8) {
  const std::string csv = "Übung,Äpfel; Öl\nStraße,street\n";
  ToolRun run = Import("de.csv", csv, {"--encoding", "cp437"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With cp437 the lines end in CR LF and the umlauts are single bytes. The literals are split
  // after an escape because a hex escape takes in every hex digit that follows: "\x9A" and "bung"
  // in one literal would swallow the b.
  EXPECT_EQ(Output(), CrLfLines({"de", "(",
                                 "\x9A"
                                 "bung",
                                 "#",
                                 "\x8E"
                                 "pfel",
                                 "\x99"
                                 "l",
                                 ")", "(",
                                 "Stra\xE1"
                                 "e",
                                 "#", "street", ")"}));
  run = Import("de.csv", csv);
  // Without the option the same list is written as UTF-8 with LF alone.
  EXPECT_EQ(Output(), LfLines({"de", "(", "Übung", "#", "Äpfel", "Öl", ")", "(", "Straße", "#",
                               "street", ")"}));

  // A character code page 437 lacks is refused there, named with its row, and kept in UTF-8.
  const std::string before = Output();
  run = Import("preis.csv", "Brot,2 €\nMilch,1 €\n", {"--encoding=cp437"});
  // Both rows are reported before the tool gives up, so a user sees the faults of a list in one
  // run.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "preis.csv: Zeile 1: \"€\" gibt es in Codepage 437 nicht; --encoding utf-8 behält es\n"
            "preis.csv: Zeile 2: \"€\" gibt es in Codepage 437 nicht; --encoding utf-8 behält es\n"
            "OUT.BIB: nicht geschrieben\n");
  EXPECT_EQ(Output(), before) << "the old output stays";
  run = Import("preis.csv", "Brot,2 €\n");
  EXPECT_EQ(Output(), LfLines({"preis", "(", "Brot", "#", "2 €", ")"}));
}

TEST(WrapQuestionLine, BreaksAtTheLastBlankThatFitsTheScreenLine) {
  const std::string w10 = "abcdefghi ";  // ten characters with the blank
  // A case is a line and the pieces it must give. A line of 78 characters fits; without a blank it
  // is cut hard after the 78th. Eight words of nine letters with their blanks and "end" make 83
  // characters, and the last blank that fits comes after the seventh word, so the first piece has
  // 69. The euro case counts 76 + 1 + 3 = 80 columns and breaks, although it has only 78
  // characters.
  struct Case {
    std::string line;
    std::vector<std::string> pieces;
  } cases[] = {
      {std::string(78, 'x'), {std::string(78, 'x')}},
      {"  " + std::string(78, 'x') + "  ", {std::string(78, 'x')}},
      {std::string(79, 'x'), {std::string(78, 'x'), "x"}},
      // The blank after the 78th character ends the first piece.
      {std::string(78, 'x') + " yz", {std::string(78, 'x'), "yz"}},
      {w10 + w10 + w10 + w10 + w10 + w10 + w10 + w10 + "end",
       {"abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi abcdefghi", "abcdefghi end"}},
      // The euro sign shows as "EUR".
      {std::string(76, 'x') + " €", {std::string(76, 'x'), "€"}},
      // Umlauts are one character each, as on the screen.
      {std::string() +
           [] {
             // 79 umlauts are 158 bytes in UTF-8. Counting bytes would cut far too early or
             // through the middle of a character; the cut belongs after 78 characters, that is 156
             // bytes.
             std::string s;
             for (int i = 0; i < 79; ++i) s += "ä";
             return s;
           }(),
       {[] {
          std::string s;
          for (int i = 0; i < 78; ++i) s += "ä";
          return s;
        }(),
        "ä"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapQuestionLine(c.line), c.pieces) << c.line;
}

TEST_F(ImportTest, ALongQuestionIsWrappedUpToFourteenLines) {
  std::string fourteen, fifteen;
  // Two words of 70 letters never share a line of 78, so each word is one line: this makes exactly
  // 14, and one more word makes 15. The blank at the end adds no line.
  for (int i = 0; i < 14; ++i) fourteen += std::string(70, 'a') + " ";
  fifteen = fourteen + std::string(70, 'a');
  ToolRun run = Import("lang.csv", fourteen + ",ok\n" + fifteen + ",zu lang\n");
  // The first row is good, yet the file is not written, because one refused row stops the whole
  // import.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "lang.csv: Zeile 2: die Frage hat 15 Zeilen zu 78 Zeichen, eine Bibliothek "
            "erlaubt 14\nOUT.BIB: nicht geschrieben\n");
  // A line of a million characters is measured once, not once for each of its pieces.
  run = Import("riesig.csv", std::string(1'000'000, 'x') + ",a\n");
  // 1,000,000 / 78 is 12820 full lines and 40 characters more, hence 12821. The row stays just
  // below the limit of 1 MiB a line, so it gets as far as this check.
  EXPECT_EQ(run.err,
            "riesig.csv: Zeile 1: die Frage hat 12821 Zeilen zu 78 Zeichen, eine "
            "Bibliothek erlaubt 14\nOUT.BIB: nicht geschrieben\n");
  run = Import("lang.csv", fourteen + ",ok\n");
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = {"lang", "("};
  for (int i = 0; i < 14; ++i) lines.push_back(std::string(70, 'a'));
  for (const char* line : {"#", "ok", ")"}) lines.push_back(line);
  EXPECT_EQ(Output(), LfLines(lines));
}

TEST_F(ImportTest, RowsThatCannotBeRecordsAreNamedAndNothingIsWritten) {
  std::string many_answers;
  // The 255 answers differ from each other because repeated ones would be dropped and the count
  // would fall below the limit. The semicolon at the end adds no answer.
  for (int i = 1; i <= 255; ++i) many_answers += "a" + std::to_string(i) + ";";
  const ToolRun run = Import("fehler.csv",
                             "gut,good\n"
                             "ohne Antwort,\n"
                             ",ohne Frage\n"
                             "\"mehr\n#\",Trenner\n"
                             "Klammer,)\n"
                             "viele," +
                                 many_answers + "\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "fehler.csv: Zeile 2: die Antwort fehlt\n"
            "fehler.csv: Zeile 3: die Frage fehlt\n"
            "fehler.csv: Zeile 4: die Zeile \"#\" wäre in einer Bibliothek ein "
            "Datensatzzeichen\n"
            "fehler.csv: Zeile 6: die Zeile \")\" wäre in einer Bibliothek ein "
            "Datensatzzeichen\n"
            "fehler.csv: Zeile 7: mehr als 254 Antworten, mehr erlaubt eine Bibliothek nicht\n"
            "OUT.BIB: nicht geschrieben\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("OUT.BIB")));

  // The title is taken from the file name, so the name alone can make an import fail although its
  // rows are good.
  const ToolRun title = Import("(alt).csv", "a,b\n");
  EXPECT_EQ(title.status, 1);
  EXPECT_EQ(title.err,
            "(alt).csv: der Titel (die globale Frage) darf nicht mit (, ) oder # "
            "beginnen; --title angeben\nOUT.BIB: nicht geschrieben\n");
}

// 50,000 rows: the records that fit into the 32,766 lines of a library are written, the rest are
// refused with one message.
TEST_F(ImportTest, RowsPastTheLineLimitAreRefusedWithOneMessage) {
  // A record here takes five lines and the title one: 1 + 6553 * 5 = 32766, exactly the limit, so
  // record 6554 would already end at 32771.
  std::string csv;
  for (int row = 1; row <= 50000; ++row)
    csv += "Frage " + std::to_string(row) + ",Antwort " + std::to_string(row) + "\n";
  const ToolRun run = Import("gross.csv", csv);
  // Unlike a faulty row, the line limit does not stop the writing: the file is written and
  // reported as OK, and only the status and the message on stderr tell that rows are missing.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "OUT.BIB: OK, 6553 Fragen (Trennzeichen ,)\n");
  EXPECT_EQ(run.err,
            "gross.csv: Zeile 6554 und alle danach: nicht übernommen, die "
            "Bibliothek hätte sonst mehr als 32766 Zeilen\n");
  const std::string library = Output();
  EXPECT_EQ(std::count(library.begin(), library.end(), '\n'), 32766);
  EXPECT_TRUE(library.ends_with("(\nFrage 6553\n#\nAntwort 6553\n)\n"));
  // The check must accept the full library and find the same number of records, so both commands
  // agree on the limit.
  EXPECT_EQ(RunTool({"check", "OUT.BIB"}, dir.path).out, "OUT.BIB: OK, 6553 Fragen\n");
}

TEST_F(ImportTest, AWrongCallSaysHowItIsCalled) {
  // The input exists, so none of the calls fails for want of a file. They cover an ending that
  // tells no format, an unknown format, a single column, an unsupported output encoding, a missing
  // output name, and the same file as input and output.
  WriteFile(dir.File("liste.ods"), "");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"import", "liste.ods", "OUT.BIB"},
        {"import", "--from", "xls", "liste.ods", "OUT.BIB"},
        {"import", "--columns", "1", "liste.ods", "OUT.BIB"},
        {"import", "--encoding", "latin1", "liste.ods", "OUT.BIB"},
        {"import", "liste.ods"},
        {"import", "--from", "csv", "liste.ods", "liste.ods"}}) {
    const ToolRun run = RunTool(words, dir.path);
    EXPECT_EQ(run.status, 2) << words[1];
    EXPECT_NE(run.err.find("Aufruf: lernox import"), std::string::npos) << run.err;
  }
  // A missing input is no wrong call: it gives the system's message without the usage text.
  EXPECT_EQ(RunTool({"import", "fehlt.csv", "OUT.BIB"}, dir.path).err,
            "fehlt.csv: No such file or directory\n");
}

}  // namespace

namespace {

// One input with its options and the library expected from it. The field out holds only the end of
// the output line: the separator in brackets when the tool guessed it, and nothing when a header
// line or an option named it.
struct LayoutCase {
  std::string name, bytes;
  std::vector<std::string> options;
  std::string out;  // the output line
  std::vector<std::string> library;
};

// Header lines in any order, the separator they name or the one guessed from the first lines,
// --separator over both, and a row that begins with "#" after the header block, which is data.
TEST_F(ImportTest, SeparatorsAndHeaderLines) {
  // In the first case the comma stands in only one row, so the semicolon wins. "Pipe" shows that
  // the names of separators ignore case. "#Tipp: Baum" is no known header and also no marker, as a
  // marker is "#" alone on its line. In the last case <br> breaks the question into two lines, the
  // other tags go and the entities become characters.
  const LayoutCase cases[] = {
      {"semikolon.csv",
       "Haus;house\r\nBaum, der;tree\r\n",
       {},
       " (Trennzeichen ;)",
       {"semikolon", "(", "Haus", "#", "house", ")", "(", "Baum, der", "#", "tree", ")"}},
      {"pipe.txt",
       "Haus|house\nBaum|tree\n",
       {},
       " (Trennzeichen |)",
       {"pipe", "(", "Haus", "#", "house", ")", "(", "Baum", "#", "tree", ")"}},
      {"kopf.tsv",
       "#separator:semicolon\n#html:false\nHaus;house\n",
       {},
       "",
       {"kopf", "(", "Haus", "#", "house", ")"}},
      {"kopf2.tsv",
       "#html:false\n#separator:Pipe\n#deck column:1\nEnglisch|Haus|house\n",
       {},
       "",
       {"kopf2", "(", "Haus", "#", "house", ")"}},
      {"tipp.txt",
       "#Tipp: Baum\ttree\nHaus\thouse\n",
       {},
       " (Trennzeichen Tab)",
       {"tipp", "(", "#Tipp: Baum", "#", "tree", ")", "(", "Haus", "#", "house", ")"}},
      {"option.txt",
       "#separator:tab\na,b\tc\n",
       {"--separator", "comma"},
       "",
       {"option", "(", "a", "#", "b c", ")"}},
      {"ohne-endung",
       "Haus<br>Gebäude,<b>house</b> &lt;home&gt;\n",
       {},
       " (Trennzeichen ,)",
       {"ohne-endung", "(", "Haus", "Gebäude", "#", "house <home>", ")"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Import(c.name, c.bytes, c.options);
    EXPECT_EQ(run.status, 0) << run.err;
    // The number of records is counted from the "(" lines of the expected library, so a new case
    // needs no number of its own. One record is reported as "Frage", more as "Fragen".
    EXPECT_EQ(
        run.out,
        "OUT.BIB: OK, " + std::to_string(std::count(c.library.begin(), c.library.end(), "(")) +
            (std::count(c.library.begin(), c.library.end(), "(") == 1 ? " Frage" : " Fragen") +
            c.out + "\n");
    EXPECT_EQ(Output(), LfLines(c.library));
  }
  // An unknown separator name in a header is an error in the list, with status 1 and its line, and
  // does not lead to a guess.
  const ToolRun run = Import("falsch.txt", "#html:false\n#separator:Doppelpunkt\na:b\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "falsch.txt: Zeile 2: unbekanntes Trennzeichen \"Doppelpunkt\"; comma, semicolon, tab, "
            "pipe, space oder ein Zeichen angeben\nOUT.BIB: nicht geschrieben\n");
}

TEST_F(ImportTest, EncodingsFoundOrNamed) {
  // Latin-1 named, code page 850 named: the same word from other bytes.
  ToolRun run = Import("latin1.csv", "K\xE4se,cheese\n", {"--input-encoding", "latin1"});
  EXPECT_EQ(run.out, "OUT.BIB: OK, 1 Frage (Trennzeichen ,)\n");
  EXPECT_EQ(Output(), LfLines({"latin1", "(", "Käse", "#", "cheese", ")"}));
  run = Import("dos.csv", "K\x84se,cheese\n", {"--input-encoding=cp850"});
  // The byte for ä is E4 in Latin-1 and 84 in code page 850; both must end as the same UTF-8 text.
  EXPECT_EQ(Output(), LfLines({"dos", "(", "Käse", "#", "cheese", ")"}));
  // UTF-8 with its byte order mark needs no word.
  run = Import("bom.txt", "\xEF\xBB\xBFK\xC3\xA4se\tcheese\n");
  EXPECT_EQ(run.out, "OUT.BIB: OK, 1 Frage (Trennzeichen Tab)\n");
  // A byte that is no character of the named encoding is named with its line.
  run = Import("falsch.csv", "a,b\nK\xE4se,cheese\n", {"--input-encoding", "utf-8"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "falsch.csv: Zeile 2: kein gültiges UTF-8; mit --input-encoding die Kodierung der "
            "Liste angeben\nOUT.BIB: nicht geschrieben\n");
  // UTF-8 lines, then one that is not: neither reading is right, the line is named.
  run = Import("gemischt.csv", "K\xC3\xA4se,cheese\nBaum,tree\nK\xE4se,cheese\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "gemischt.csv: Zeile 3: kein UTF-8, die Zeilen davor sind UTF-8; die Liste in einer "
            "Kodierung speichern oder sie mit --input-encoding nennen\nOUT.BIB: nicht "
            "geschrieben\n");
  // A named encoding is taken at its word. In cp1252 the bytes C3 and A4 are characters too, so
  // this mixed list goes through.
  run = Import("gemischt.csv", "K\xC3\xA4se,cheese\nK\xE4se,cheese\n",
               {"--input-encoding", "cp1252"});
  EXPECT_EQ(run.status, 0) << run.err;
  run = Import("x.csv", "a,b\n", {"--input-encoding", "klingonisch"});
  // An encoding that iconv does not know is a wrong call with status 2, while bad bytes in the
  // list give 1.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("\"klingonisch\" kennt iconv nicht"), std::string::npos) << run.err;
}

// A line that the window would read as a marker once its invisible characters are gone is
// refused with its row; so is a title that would begin with one.
TEST_F(ImportTest, InvisibleCharactersMakeNoMarker) {
  // U+200B and U+FEFF are not visible, so a plain comparison with "#" or "(" would let these cells
  // pass. The message repeats the line as it came, invisible character included.
  ToolRun run = Import("unsichtbar.csv",
                       "Frage,#\u200B\n"
                       "(\uFEFF,Antwort\n"
                       "gut,good\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "unsichtbar.csv: Zeile 1: die Zeile \"#\u200B\" wäre in einer Bibliothek ein "
            "Datensatzzeichen\n"
            "unsichtbar.csv: Zeile 2: die Zeile \"(\uFEFF\" wäre in einer Bibliothek ein "
            "Datensatzzeichen\n"
            "OUT.BIB: nicht geschrieben\n");
  run = Import("titel.csv", "gut,good\n", {"--title", "\u200B(Titel)"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("darf nicht mit (, ) oder # beginnen"), std::string::npos) << run.err;
}

// What is no list is refused at once: a cell of a gigabyte (a sparse file, so that the test
// writes nothing), a device, a FIFO nobody writes to; the memory stays small meanwhile.
TEST_F(ImportTest, HugeAndOddInputsAreRefusedInLittleMemory) {
  const std::string huge = dir.File("riesig.csv");
  WriteFile(huge, "\"");
  // An opening quote followed by zero bytes up to 1 GiB is a cell that never closes. A reader that
  // looked for its end before checking the length would take in the whole file.
  ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);
  const ToolRun run = RunTool({"import", "riesig.csv", "OUT.BIB"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("riesig.csv: Zeile 1: die Zeile ist länger als 1 MiB", 0), 0u) << run.err;
  // The limit is 200 MiB, about a fifth of the file, so holding the whole input in memory fails
  // the test.
  EXPECT_LT(run.max_rss_kib, 200 * 1024);

  // The device has no ending that tells a format, so --from is needed to get as far as the check
  // of the file type. Reading it would never end.
  EXPECT_EQ(RunTool({"import", "--from", "csv", "/dev/zero", "OUT.BIB"}, dir.path).err,
            "/dev/zero: ist ein Gerät, keine Datei; den Namen einer Datei angeben\n");
  // Opening a FIFO for reading normally blocks until someone opens it for writing. The tool has to
  // look at the file type first, otherwise this test would hang instead of failing.
  mkfifo(dir.File("rohr.csv").c_str(), 0600);
  EXPECT_EQ(RunTool({"import", "rohr.csv", "OUT.BIB"}, dir.path).err,
            "rohr.csv: ist eine benannte Pipe (FIFO), keine Datei; die Liste erst in einer "
            "Datei speichern\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("OUT.BIB")));
}

TEST_F(ImportTest, HelpAndTheEndOfOptions) {
  ToolRun run = RunTool({"import", "--help"}, dir.path);
  EXPECT_EQ(run.status, 0);
  // Help that was asked for goes to stdout with status 0; after a wrong call the same usage line
  // is on stderr with status 2.
  EXPECT_TRUE(run.out.starts_with("Aufruf: lernox import ")) << run.out;
  // The name is read as an unknown option and the call fails, but the helper has already written
  // the file. The next call depends on that and reaches it behind "--", after which words are
  // names only.
  run = Import("--liste.csv", "a,b\n");
  EXPECT_EQ(run.status, 2);
  run = RunTool({"import", "--", "--liste.csv", "OUT.BIB"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(RunTool({"export", "--help"}, dir.path).status, 0);
}

}  // namespace
