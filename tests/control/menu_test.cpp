// The main menu through headless scripts: loading a faulty and a valid library with the panel
// values, the sample libraries, the buttons' switches and hit areas, and the editor setting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/dialog_script.h"

using namespace dialog_script;

namespace {

// Replaces line `number` (from 1) of a CR LF file.
void ReplaceLine(const std::string& path, int number, const std::string& text) {
  std::vector<std::string> lines = LogLines(ReadFile(path));
  lines.at(static_cast<size_t>(number - 1)) = text;
  WriteFile(path, CrLfLines(lines));
}

// The text of the message line at (10, 220).
std::string MessageLine(const Pgm& screen, int dx, int count, int colour) {
  return ReadRomText(screen, 20, 230, dx, count, colour);
}

TEST(MainMenu, FaultyLibraryShowsItsMessageThenTheErrorLine) {
  DialogRun run;
  Touch(run.drive_d.File("BAD.BIB"), "Frage\r\n(\r\nohne Trenner\r\n)\r\n");
  // OK held down: the program reads the mouse again only in the wait of the error message.
  std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + "press 250 263\n" +
                       run.ShotDuringMessage("info.pgm") + "wait 1\n" +
                       run.ShotDuringMessage("error.pgm") + "release\nkey Space\n" +
                       run.Shot("panel.pgm") + kSyntax + run.Shot("after_syntax.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm info = run.Screen("info.pgm");
  EXPECT_EQ(MessageLine(info, 10, 46, 14), "INFO: Teste die Bibliotheksdatei auf Fehler...");
  EXPECT_EQ(info.At(13, 223), 1);
  Pgm error = run.Screen("error.pgm");
  EXPECT_EQ(MessageLine(error, 10, 56, 15),
            "ERROR: Datensatz: 1 hat keinen Frage-Antwort-Trenner # !");
  EXPECT_EQ(error.At(13, 223), 4);
  Pgm panel = run.Screen("panel.pgm");
  EXPECT_EQ(panel.At(13, 223), 0) << "the message is gone";
  EXPECT_EQ(PanelLine(panel, 3), "Datei   :BAD.BIB");
  EXPECT_EQ(PanelLine(panel, 4), "Fragen  :Bibliothek mit Fehlern");
  // The menu redrawn after the syntax help shows the count the failed check had reached.
  EXPECT_EQ(PanelLine(run.Screen("after_syntax.pgm"), 4), "Fragen  :1");
}

TEST(MainMenu, EverySampleLibraryLoadsWithItsRecordCount) {
  DialogRun run;
  for (const auto& sample : std::filesystem::directory_iterator(std::string(LX_STAGE_DIR) + "/BIB"))
    std::filesystem::copy_file(sample.path(), run.drive_d.File(sample.path().filename()));
  const std::vector<std::pair<std::string, std::string>> samples = {
      {"EINMAL1.BIB", "64"}, {"ELEMENTE.BIB", "31"}, {"ENGLISCH.BIB", "45"}, {"HAUPTST.BIB", "43"}};
  std::string script;
  for (size_t i = 0; i < samples.size(); ++i)
    script += std::string(kLoad) + (i == 0 ? kDriveD : "") + ClickRow(static_cast<int>(i) + 1) +
              kOk + "wait 2\n" + run.Shot(std::to_string(i) + ".pgm");
  script += run.Shot("loaded.png");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  for (size_t i = 0; i < samples.size(); ++i) {
    Pgm panel = run.Screen(std::to_string(i) + ".pgm");
    EXPECT_EQ(PanelLine(panel, 1), "Laufwerk:d");
    EXPECT_EQ(PanelLine(panel, 2), "Pfad    :\\");
    EXPECT_EQ(PanelLine(panel, 3), "Datei   :" + samples[i].first);
    EXPECT_EQ(PanelLine(panel, 4), "Fragen  :" + samples[i].second);
  }
  KeepPng(run.shots.File("loaded.png"), "main_menu_loaded.png");
}

TEST(MainMenu, ChosenLibraryOnTheCurrentDriveKeepsItsUpperCaseLetter) {
  DialogRun run;
  Touch(run.work.File("A.BIB"), "Frage\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
  std::string script = std::string(kLoad) + ClickRow(3) + kOk + "wait 2\n" + run.Shot("panel.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm panel = run.Screen("panel.pgm");
  EXPECT_EQ(PanelLine(panel, 1), "Laufwerk:C");
  EXPECT_EQ(PanelLine(panel, 2).substr(0, 10), "Pfad    :\\");
  EXPECT_GT(PanelLine(panel, 2).size(), 10u) << "the working directory, not the root";
  EXPECT_EQ(PanelLine(panel, 4), "Fragen  :1");
}

// A library that is there but cannot be read is no fault the user can mend from the menu: the
// program stops with the fatal report. A file without read permission is such a library; the
// superuser may read any file, so for it the library names a file whose reads fail.
TEST(MainMenu, UnreadableLibraryEndsInTheFatalReport) {
  DialogRun run;
  const std::string library = run.drive_d.File("MEM.BIB");
  if (geteuid() == 0) {
    std::filesystem::create_symlink("/proc/self/mem", library);
  } else {
    Touch(library, "Frage\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
    std::filesystem::permissions(library, std::filesystem::perms::none);
  }
  std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + "press 250 263\nwait 2\n" +
                       "text " + run.shots.File("fatal.txt") + "\nkey x\n";
  RunResult result = run.Start(script);
  EXPECT_EQ(result.exit_status, 1) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("Laufzeitfehler"), std::string::npos) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("d:\\MEM.BIB"), std::string::npos) << result.stderr_text;
  EXPECT_EQ(ReadFile(run.shots.File("fatal.txt")).substr(0, 14), "Laufzeitfehler");
}

struct QuietClick {
  const char* name;
  const char* click;
  std::string switch_code;  // entry 1 of LERNOX.MEN
};

class ClicksThatDoNothing : public testing::TestWithParam<QuietClick> {};

TEST_P(ClicksThatDoNothing, LeaveTheMenuAsItWas) {
  DialogRun run;
  ReplaceLine(run.install.dir.File("LERNOX.MEN"), 1, GetParam().switch_code);
  std::string script =
      run.Shot("before.pgm") + GetParam().click + "wait 0.5\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  Pgm before = run.Screen("before.pgm");
  ASSERT_EQ(before.width, 640);
  EXPECT_EQ(before.pixels, run.Screen("after.pgm").pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClicksThatDoNothing,
    testing::Values(QuietClick{"SwitchOff", "click 250 147\n", "XX"},
                    QuietClick{"RightButton", "click 250 147 right\n", "A1"},
                    QuietClick{"GapBetweenButtons", "click 250 157\nclick 250 158\n", "A1"},
                    QuietClick{"LeftOfTheButtons", "click 195 147\n", "A1"},
                    QuietClick{"LearningWithoutLibrary", "click 250 167\n", "A1"}),
    [](const testing::TestParamInfo<QuietClick>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(MainMenu, EditorSettingSavesAndReportsAMissingEditor) {
  DialogRun run;
  const std::string settings = run.install.dir.File("LERNOX.SET");
  ReplaceLine(settings, 10, "C:\\NIRGENDS\\EDIT.EXE");
  // Enter in the editor path prompt keeps the stored path.
  std::string script = std::string("click 250 267\nkey Enter\n") +
                       run.ShotDuringMessage("message.pgm") + "key Space\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm message = run.Screen("message.pgm");
  EXPECT_EQ(MessageLine(message, 10, 61, 15),
            "ERROR: Der Editor/die Textverarbeitung wurde nicht gefunden !");
  EXPECT_EQ(message.At(13, 223), 4);
  EXPECT_EQ(run.Screen("after.pgm").At(13, 223), 0);
  std::vector<std::string> lines = LogLines(ReadFile(settings));
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[9], "C:\\NIRGENDS\\EDIT.EXE") << "the path stays stored";
}

TEST(MainMenu, EditorSettingIsQuietWhenTheEditorExists) {
  DialogRun run;
  ReplaceLine(run.install.dir.File("LERNOX.SET"), 10, run.install.dir.File("LERNOX.EXE"));
  std::string script =
      std::string("click 250 267\nkey Enter\n") + run.ShotDuringMessage("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);
  EXPECT_EQ(run.Screen("after.pgm").At(13, 223), 0);
}

// The menu reads no keys: keys typed on it answer none of the dialogs its buttons open. The
// mirror's name dialog would otherwise write AB.BIB unseen, and the editor prompt store a path
// with an x on its end.
TEST(MainMenu, KeysTypedOnTheMenuReachNoDialog) {
  DialogRun run;
  const std::string settings = run.install.dir.File("LERNOX.SET");
  const std::string editor = run.install.dir.File("LERNOX.EXE");
  ReplaceLine(settings, 10, editor);
  Touch(run.drive_d.File("L.BIB"), "Test\r\n(\r\nHaus\r\n#\r\nhouse\r\n)\r\n");
  const std::string mirror = std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n" +
                             "typeahead A B Enter\nwait 0.5\nclick 250 227\nwait 1\nquit\n";
  EXPECT_EQ(run.Start(mirror).exit_status, 0);
  EXPECT_FALSE(std::filesystem::exists(run.drive_d.File("AB.BIB")));
  EXPECT_EQ(run.Start("typeahead x Enter\nwait 0.5\nclick 250 267\nwait 1\nquit\n").exit_status, 0);
  EXPECT_EQ(LogLines(ReadFile(settings)).at(9), editor);
}

}  // namespace
