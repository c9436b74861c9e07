// `lernox export`: a library as tab-separated text, CSV or KVTML, record by record as learning
// reads them, and the round trip through import and export.
#include <gtest/gtest.h>

#include <string>

#include "lernox/tool_run.h"

namespace {

TEST(ExportCommand, RecordsAsLearningReadsThem) {
  TempDir dir;
  // Free text between records, blanks around the lines, two separators (the last one counts), a
  // question of two lines, code page 437 umlauts, a quote, and a record after a blank line.
  WriteFile(dir.File("LIB.BIB"), CrLfLines({"Vokabeln",
                                            "Kapitel 1",
                                            "(",
                                            "  Haus ",
                                            "#",
                                            " house",
                                            "home  ",
                                            ")",
                                            "",
                                            "(",
                                            "Frage",
                                            "#",
                                            "mehr Frage",
                                            "#",
                                            "Antwort",
                                            ")",
                                            "(",
                                            "zwei",
                                            "Zeilen",
                                            "#",
                                            "\x84"
                                            "hnlich \"so\"",
                                            ")"}));
  ToolRun run = RunTool({"export", "LIB.BIB", "liste.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "liste.tsv: OK, 3 Fragen\n");
  const std::string header = "#separator:tab\n#html:false\n#columns:Frage\tAntwort";
  EXPECT_EQ(ReadFile(dir.File("liste.tsv")), header +
                                                 "\tAntwort 2\n"
                                                 "Haus\thouse\thome\n"
                                                 "\"Frage\n#\nmehr Frage\"\tAntwort\n"
                                                 "\"zwei\nZeilen\"\t\"ähnlich \"\"so\"\"\"\n");

  // A UTF-8 library gives its own characters, also those code page 437 lacks.
  WriteFile(dir.File("UTF8.BIB"), "\xEF\xBB\xBFPreise\n(\n  Brot „frisch“\n#\n2 €\n)\n");
  run = RunTool({"export", "UTF8.BIB", "preise.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("preise.tsv")), header + "\nBrot „frisch“\t2 €\n");

  // A faulty library is not exported; the check's line says why.
  WriteFile(dir.File("FEHLER.BIB"), CrLfLines({"G", "(", "Frage", "#", ")"}));
  run = RunTool({"export", "--to", "tsv", "FEHLER.BIB", "fehler.tsv"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "FEHLER.BIB: Zeile 5, Datensatz 1: ERROR: Keine Antwort in Datensatz: 1 gefunden !\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("fehler.tsv")));

  // A tab of a code page 437 library is a tab, and an empty answer line an empty cell, said.
  WriteFile(dir.File("TAB.BIB"), CrLfLines({"G", "(", "Frage\tmit Tab", "#", "", "a; b", ")"}));
  run = RunTool({"export", "TAB.BIB", "tab.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "TAB.BIB: Hinweis: Datensatz 1: eine leere Antwortzeile, als leere Zelle "
            "geschrieben (ein Import übergeht sie)\n");
  EXPECT_EQ(ReadFile(dir.File("tab.tsv")), header + "\tAntwort 2\n\"Frage\tmit Tab\"\t\ta; b\n");
  // Each answer cell of an export is one answer, "a; b" among them.
  ASSERT_EQ(RunTool({"import", "tab.tsv", "ZURUECK.BIB"}, dir.path).status, 0);
  EXPECT_EQ(ReadFile(dir.File("ZURUECK.BIB")), "tab\n(\nFrage mit Tab\n#\na; b\n)\n");

  EXPECT_EQ(RunTool({"export", "--to", "xls", "LIB.BIB", "x"}, dir.path).status, 2);
  EXPECT_EQ(RunTool({"export", "LIB.BIB", "LIB.BIB"}, dir.path).status, 2);
  EXPECT_EQ(ReadFile(dir.File("LIB.BIB")).substr(0, 10), "Vokabeln\r\n");
}

// CSV quotes what holds a comma; KVTML carries the global question as its title, the question
// and the answers as two languages. Both read back as the same library.
TEST(ExportCommand, CsvAndKvtml) {
  TempDir dir;
  const std::string library = CrLfLines({"Vokabeln & mehr", "(", "Baum, der", "#", "tree", ")", "(",
                                         "zwei", "Zeilen", "#", "two", "2", ")"});
  WriteFile(dir.File("LIB.BIB"), library);
  ASSERT_EQ(RunTool({"export", "--to", "csv", "LIB.BIB", "liste.csv"}, dir.path).status, 0);
  EXPECT_EQ(ReadFile(dir.File("liste.csv")),
            "#separator:comma\n#html:false\n#columns:Frage,Antwort,Antwort 2\n"
            "\"Baum, der\",tree\n\"zwei\nZeilen\",two,2\n");
  ASSERT_EQ(RunTool({"export", "--to=kvtml", "LIB.BIB", "liste.kvtml"}, dir.path).status, 0);
  const std::string kvtml = ReadFile(dir.File("liste.kvtml"));
  EXPECT_NE(kvtml.find("<title>Vokabeln &amp; mehr</title>"), std::string::npos) << kvtml;
  EXPECT_NE(kvtml.find("<text>zwei\nZeilen</text>"), std::string::npos) << kvtml;
  EXPECT_NE(kvtml.find("<text>two\n2</text>"), std::string::npos) << kvtml;
  for (const char* list : {"liste.csv", "liste.kvtml"}) {
    SCOPED_TRACE(list);
    ASSERT_EQ(
        RunTool({"import", "--encoding", "cp437", "--title", "Vokabeln & mehr", list, "B.BIB"},
                dir.path)
            .status,
        0);
    EXPECT_EQ(ReadFile(dir.File("B.BIB")), library);
  }
}

}  // namespace
