// A library loaded under an alias while names that sort before its own appear beside it: a
// sibling file that the editor drops there, and a folder that comes and goes all the time. The
// records asked, EINSEHEN and the editor all keep the file the learner chose.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "learning/learn_script.h"

namespace {

using namespace learn_script;

constexpr const char* kEdit = "click 250 187\n";
constexpr const char* kBrowse = "click 400 75\n";
constexpr const char* kLeaveViewer = "click 150 462\n";

std::string ViewerRow(const Pgm& screen, int row) {
  return ReadFontText(screen, 10, 65 + 14 * row, 8, 40, 14);
}

TEST(LibraryAmongNewNames, RecordsViewerAndEditorKeepTheChosenFile) {
  DialogRun run;
  const std::string chosen = run.drive_d.File("Vokabeln Lektion 2.bib");
  const std::string sibling = run.drive_d.File("Vokabeln Lektion 1.bib");
  WriteFile(chosen, Library("Lektion zwei", {{{"Frage zwei"}, {"zwei"}},
                                             {{"Frage zwei"}, {"zwei"}},
                                             {{"Frage zwei"}, {"zwei"}},
                                             {{"Frage zwei"}, {"zwei"}}}));
  const std::string sibling_library = Library("Lektion eins", {{{"Frage eins"}, {"eins"}}});
  // The editor writes down the file it was given; the first time it drops the sibling beside it.
  const std::string edited = run.work.File("edited.txt");
  const std::string editor = run.work.File("edit.sh");
  WriteFile(run.work.File("sibling.bib"), sibling_library);
  WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + edited + "'\n[ -e '" + sibling +
                        "' ] || cp '" + run.work.File("sibling.bib") + "' '" + sibling + "'\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  const std::string settings_path = run.install.dir.File("LERNOX.SET");
  std::vector<std::string> settings = LogLines(ReadFile(settings_path));
  settings.resize(20);
  for (const auto& [entry, value] : QuietSettings())
    settings[static_cast<size_t>(entry - 1)] = value;
  settings[9] = "C:" + editor;
  WriteFile(settings_path, CrLfLines(settings));

  // From the editor's first run on, a folder whose name sorts first comes and goes.
  std::atomic<bool> done = false;
  std::thread folder_churn([&] {
    const std::string folder = run.drive_d.File("Vokabeln Lektion 0.bib");
    while (!done && !std::filesystem::exists(edited))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    while (!done) {
      mkdir(folder.c_str(), 0755);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      rmdir(folder.c_str());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n" +
                             run.Shot("loaded.pgm") + kEdit + "wait 2\n" + "click 250 167\n" +
                             run.Shot("first.pgm") + Answer("zwei") + Answer("zwei") + kBrowse +
                             run.Shot("viewer.pgm") + "shot " + run.shots.File("viewer.png") +
                             "\n" + kLeaveViewer + run.Shot("third.pgm") + Answer("zwei") +
                             Answer("zwei") + run.Shot("end.pgm") + RoundEndOption(3) +
                             kRoundEndOk + "wait 1\n" + kEdit + "wait 2\n" + run.Shot("menu.pgm");
  RunResult result = run.Start(script);
  done = true;
  folder_churn.join();
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(PanelLine(run.Screen("loaded.pgm"), 3), "Datei   :VOKABE~1.BIB");
  for (const char* shot : {"first.pgm", "third.pgm"})
    EXPECT_EQ(QuestionLine(run.Screen(shot), 1), "Frage zwei") << shot;
  const Pgm viewer = run.Screen("viewer.pgm");
  EXPECT_EQ(ViewerRow(viewer, 1), "Lektion zwei");
  EXPECT_EQ(ViewerRow(viewer, 3), "Frage zwei");
  KeepPng(run.shots.File("viewer.png"), "library_among_new_names_viewer.png");
  EXPECT_EQ(ReadFile(edited), chosen + "\n" + chosen + "\n") << "both times the chosen file";
  std::vector<std::string> log = LogLines(run.install.Log());
  auto right = std::find(log.begin(), log.end(), "Richtig    : 4");
  EXPECT_NE(right, log.end()) << "every answer judged against the chosen file's records";
  EXPECT_NE(std::find(log.begin(), log.end(), "Bibliothek: d:\\VOKABE~1.BIB"), log.end());
  EXPECT_EQ(PanelLine(run.Screen("menu.pgm"), 3), "Datei   :VOKABE~1.BIB");
}

}  // namespace
