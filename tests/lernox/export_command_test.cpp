// `lernox export`: a library as tab-separated text, record by record as learning reads them, and
// the round trip through import and export.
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
  EXPECT_EQ(ReadFile(dir.File("liste.tsv")),
            "Haus\thouse; home\n"
            "\"Frage\n#\nmehr Frage\"\tAntwort\n"
            "\"zwei\nZeilen\"\t\"ähnlich \"\"so\"\"\"\n");

  // A UTF-8 library gives its own characters, also those code page 437 lacks.
  WriteFile(dir.File("UTF8.BIB"), "\xEF\xBB\xBFPreise\n(\n  Brot „frisch“\n#\n2 €\n)\n");
  run = RunTool({"export", "UTF8.BIB", "preise.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir.File("preise.tsv")), "Brot „frisch“\t2 €\n");

  // A faulty library is not exported; the check's line says why.
  WriteFile(dir.File("FEHLER.BIB"), CrLfLines({"G", "(", "Frage", "#", ")"}));
  run = RunTool({"export", "--to", "tsv", "FEHLER.BIB", "fehler.tsv"}, dir.path);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "FEHLER.BIB: Zeile 5, Datensatz 1: ERROR: Keine Antwort in Datensatz: 1 gefunden !\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("fehler.tsv")));

  // An answer holding ";" would come back as several answers: said, and exported all the same.
  WriteFile(dir.File("SEMI.BIB"), CrLfLines({"G", "(", "Frage", "#", "a; b", ")"}));
  run = RunTool({"export", "SEMI.BIB", "semi.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "SEMI.BIB: Warnung: Datensatz 1: die Antwort \"a; b\" enthält \";\" und wird "
            "beim Import zu mehreren Antworten\n");
  EXPECT_EQ(ReadFile(dir.File("semi.tsv")), "Frage\ta; b\n");

  EXPECT_EQ(RunTool({"export", "--to", "csv", "LIB.BIB", "x"}, dir.path).status, 2);
  EXPECT_EQ(RunTool({"export", "LIB.BIB", "LIB.BIB"}, dir.path).status, 2);
  EXPECT_EQ(ReadFile(dir.File("LIB.BIB")).substr(0, 10), "Vokabeln\r\n");
}

// A list imported and exported again is the list it was, and the library made from the export is
// the library made from the list, in either encoding.
TEST(ExportCommand, ImportThenExportGivesTheListBack) {
  TempDir dir;
  const std::string list =
      "Haus\thouse; home\n"
      "\"zwei\nZeilen\"\tzwei\n"
      "Übung\tÄpfel; Öl\n"
      "\"Er sagte \"\"ja\"\"\"\tyes\n";
  WriteFile(dir.File("liste.tsv"), list);
  for (const char* encoding : {"utf-8", "cp437"}) {
    SCOPED_TRACE(encoding);
    ASSERT_EQ(RunTool({"import", "--encoding", encoding, "liste.tsv", "A.BIB"}, dir.path).status,
              0);
    ASSERT_EQ(RunTool({"export", "A.BIB", "zurueck.tsv"}, dir.path).status, 0);
    EXPECT_EQ(ReadFile(dir.File("zurueck.tsv")), list);
    ASSERT_EQ(
        RunTool({"import", "--encoding", encoding, "--title", "liste", "zurueck.tsv", "B.BIB"},
                dir.path)
            .status,
        0);
    EXPECT_EQ(ReadFile(dir.File("B.BIB")), ReadFile(dir.File("A.BIB")));
  }
}

}  // namespace
