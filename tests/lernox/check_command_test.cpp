// `lernox check`: the verdict of the window's validation for each file, on one line, with the exit
// status of the worst.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "lernox/tool_run.h"
#include "library/validator_cases.h"

namespace {

// The window's message for each case, and a line for every fault a line can show: where starts and
// ends are not equally many, the last start without its end; where there is no record, the last
// line, where the search for one ended.
TEST(CheckCommand, PrintsTheWindowsMessageForEveryValidatorCase) {
  TempDir dir;
  const std::map<std::string, int> lines_of_the_whole = {{"StartsAndEndsUnequal", 7},
                                                         {"FirstLineButNoRecord", 3}};
  for (const validator_cases::ValidatorCase& c : validator_cases::Cases()) {
    SCOPED_TRACE(c.name);
    WriteFile(dir.File("LIB.BIB"), c.file);
    const ToolRun run = RunTool({"check", "LIB.BIB"}, dir.path);
    const std::string message = c.message;
    std::string expected = "LIB.BIB: ";
    const int line = lines_of_the_whole.contains(c.name) ? lines_of_the_whole.at(c.name) : c.line;
    if (message.empty()) {
      expected +=
          "OK, " + std::to_string(c.record_count) + (c.record_count == 1 ? " Frage" : " Fragen");
    } else {
      if (line > 0) expected += "Zeile " + std::to_string(line);
      if (message.find("Datensatz:") != std::string::npos)
        expected += (line > 0 ? ", Datensatz " : "Datensatz ") + std::to_string(c.record_count);
      expected += (expected.back() == ' ' ? "" : ": ") + message;
    }
    EXPECT_EQ(run.out, expected + "\n");
    EXPECT_EQ(run.status, message.empty() ? 0 : 1);
    EXPECT_EQ(run.err, "");
  }
}

// Each file has its line; the status is that of the worst: a faulty one 1, one that is not there
// or is no file 2, a directory or a FIFO with its own message. A name with umlauts and blanks is
// the file it names.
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
  run =
      RunTool({"check", "fehlt.bib", "leer.bib", "ordner.bib", "fifo.bib", "/dev/null"}, dir.path);
  EXPECT_EQ(run.out, "fehlt.bib" + missing + "leer.bib: ERROR: Bibliothek ist vermutlich leer ?\n" +
                         "ordner.bib: ist ein Verzeichnis; den Namen einer Datei darin angeben\n"
                         "fifo.bib: ist eine benannte Pipe (FIFO), keine Datei; die Liste erst "
                         "in einer Datei speichern\n"
                         "/dev/null: ist ein Gerät, keine Datei; den Namen einer Datei angeben\n");
  EXPECT_EQ(run.status, 2);
}

// The verdict is that of the file named, whatever its neighbours are called: folders whose DOS
// names would take the alias of its own come and go meanwhile.
TEST(CheckCommand, TheVerdictStaysWhileNeighbouringFoldersComeAndGo) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("Vokabeln Englisch"));
  std::filesystem::create_directory(dir.File("Vokabeln Erdkunde"));
  WriteFile(dir.File("Vokabeln Englisch/LIB.BIB"), CrLfLines({"E", "(", "a", "#", "b", ")"}));
  WriteFile(dir.File("Vokabeln Erdkunde/LIB.BIB"), CrLfLines({"E", "(", "a", "#", ")"}));
  std::atomic<bool> stop = false;
  std::thread churn([&] {
    while (!stop)
      for (const char* name : {"Vokabeln Deutsch", "Vokabeln A", "Vokabeln Eins"}) {
        std::filesystem::create_directory(dir.File(name));
        std::filesystem::remove(dir.File(name));
      }
  });
  for (int i = 0; i < 40; ++i) {
    const ToolRun run = RunTool({"check", "Vokabeln Englisch/LIB.BIB"}, dir.path);
    EXPECT_EQ(run.out, "Vokabeln Englisch/LIB.BIB: OK, 1 Frage\n");
  }
  stop = true;
  churn.join();
}

TEST(CheckCommand, SaysHowItIsCalled) {
  TempDir dir;
  ToolRun run = RunTool({"check"}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Aufruf: lernox check [--] DATEI..."), std::string::npos);
  run = RunTool({"check", "--help"}, dir.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.starts_with("Aufruf: lernox check [--] DATEI...\n")) << run.out;
  // After "--" a name that begins with dashes is a file.
  WriteFile(dir.File("--help"), CrLfLines({"G", "(", "a", "#", "b", ")"}));
  run = RunTool({"check", "--", "--help"}, dir.path);
  EXPECT_EQ(run.out, "--help: OK, 1 Frage\n");
  EXPECT_EQ(RunTool({"check", "--schnell", "x"}, dir.path).status, 2);
}

}  // namespace
