// `lernox check` of a library with a long name while a folder whose name sorts before it comes
// and goes beside it, and a sibling that sorts before it is there: every run checks the file it
// was given and gives the same verdict.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "lernox/tool_run.h"

namespace {

TEST(CheckAmongChangingNames, EveryRunChecksTheFileItWasGiven) {
  TempDir dir;
  WriteFile(dir.File("Vokabeln Lektion 2.bib"),
            CrLfLines({"Vokabeln", "(", "Haus", "#", "house", ")"}));
  WriteFile(dir.File("Vokabeln Lektion 1.bib"), "");
  std::atomic<bool> done = false;
  std::thread folder_churn([&] {
    const std::string folder = dir.File("Vokabeln Lektion 0.bib");
    while (!done) {
      mkdir(folder.c_str(), 0755);
      rmdir(folder.c_str());
    }
  });
  std::vector<std::string> verdicts;
  for (int run = 0; run < 40; ++run)
    verdicts.push_back(RunTool({"check", "Vokabeln Lektion 2.bib"}, dir.path).out);
  done = true;
  folder_churn.join();
  for (const std::string& verdict : verdicts)
    EXPECT_EQ(verdict, "Vokabeln Lektion 2.bib: OK, 1 Frage\n");
}

}  // namespace
