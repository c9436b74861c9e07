// `lernox check`: the verdict of the window's validation for each file, on one line, with the exit
// status of the worst.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "lernox/tool_run.h"
#include "library/validator_cases.h"

namespace {

TEST(CheckCommand, PrintsTheWindowsMessageForEveryValidatorCase) {
  TempDir dir;
  for (const validator_cases::ValidatorCase& c : validator_cases::Cases()) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("LIB.BIB"), c.file);
    const ToolRun run = RunTool({"check", "LIB.BIB"}, dir.path);
    const std::string message = c.message;
    std::string expected = "LIB.BIB: ";
    if (message.empty()) {
      expected +=
          "OK, " + std::to_string(c.record_count) + (c.record_count == 1 ? " Frage" : " Fragen");
    } else {
      if (c.line > 0) expected += "Zeile " + std::to_string(c.line);
      if (message.find("Datensatz:") != std::string::npos)
        expected += (c.line > 0 ? ", Datensatz " : "Datensatz ") + std::to_string(c.record_count);
      expected += (expected.back() == ' ' ? "" : ": ") + message;
    }
    EXPECT_EQ(run.out, expected + "\n");
    EXPECT_EQ(run.status, message.empty() ? 0 : 1);
    EXPECT_EQ(run.err, "");
  }
}

// Each file has its line; the status is that of the worst: a faulty one 1, one that is not there
// or is no file 2. A name with umlauts and blanks is found as the window's file dialog finds it.
TEST(CheckCommand, OneLineAFileAndTheWorstStatus) {
  TempDir dir;
  const std::string valid = CrLfLines({"Vokabeln", "(", "Haus", "#", "house", ")"});
  WriteFile(dir.File("Übung Englisch.bib"), valid);
  WriteFile(dir.File("leer.bib"), "");
  std::filesystem::create_directory(dir.File("ordner.bib"));
  mkfifo(dir.File("fifo.bib").c_str(), 0600);

  ToolRun run = RunTool({"check", "Übung Englisch.bib", dir.File("Übung Englisch.bib")}, dir.path);
  EXPECT_EQ(run.out, "Übung Englisch.bib: OK, 1 Frage\n" + dir.File("Übung Englisch.bib") +
                         ": OK, 1 Frage\n");
  EXPECT_EQ(run.status, 0);

  run = RunTool({"check", "Übung Englisch.bib", "leer.bib"}, dir.path);
  EXPECT_EQ(run.out,
            "Übung Englisch.bib: OK, 1 Frage\n"
            "leer.bib: ERROR: Bibliothek ist vermutlich leer ?\n");
  EXPECT_EQ(run.status, 1);

  const std::string missing =
      ": ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !\n";
  run = RunTool({"check", "fehlt.bib", "leer.bib", "ordner.bib", "fifo.bib"}, dir.path);
  EXPECT_EQ(run.out, "fehlt.bib" + missing + "leer.bib: ERROR: Bibliothek ist vermutlich leer ?\n" +
                         "ordner.bib" + missing + "fifo.bib" + missing);
  EXPECT_EQ(run.status, 2);
}

TEST(CheckCommand, WithoutFilesSaysHowItIsCalled) {
  TempDir dir;
  const ToolRun run = RunTool({"check"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("usage: lernox check FILE..."), std::string::npos);
}

}  // namespace
