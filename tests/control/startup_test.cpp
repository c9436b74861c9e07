// End-to-end tests of start-up under the headless back end: the environment search with its
// fatal screens, the warning for a display that is not a VGA, the run log, the fatal stops for
// missing or short files, and the title bar on the graphics screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/test_support.h"

namespace {

// The piece is a string and not a char because the rule character "─" takes several bytes in
// UTF-8, which the fill constructor of std::string cannot repeat. A count of zero or less gives an
// empty string.
std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

const std::vector<std::string> kSettings = {
    "1", "", "EIN", "GESICHT", "GESICHT", "EIN", "DAUER", "DAUER", "AUS", "C:\\BIN\\TRUE",
    "",  "", "",    "",        "",        "",    "",      "",      "",    ""};
// The 14 lines of LERNOX.MEN, one switch code each. As with the settings, one line fewer is a
// fatal stop.
const std::vector<std::string> kSwitches = {"A1", "A2", "A3", "A4", "A5", "A6", "A7",
                                            "A8", "M1", "M2", "M3", "M4", "M5", "M6"};

// Rows 3 to 8 of both fatal screens. They are compared exactly, so the blanks that align the text
// count too.
const std::vector<std::string> kAdvice = {
    "- Bitte in HANDBUCH.TXT unter Fehlermeldungen nachlesen.",
    "- Allgemein: SET LERNOX=c:\\<installationsverzeichnis>",
    "- Beispiel : SET LERNOX=c:\\LERNOX20",
    "- Info     : Die Umgebungsvariable LERNOX wird in",
    "             der Konfigurationsdatei AUTOEXEC.BAT gesetzt.",
    "- Test     : Eingabe von SET zur Kontrolle nach Eintrag und Neuboot.",
};

std::vector<std::string> ScreenA() {
  // The rule is 58 wide under a headline of 50 characters. The width is a fixed number of each
  // screen and cannot be worked out from the headline.
  std::vector<std::string> lines = {"Die Umgebungsvariable LERNOX ist nicht definiert !",
                                    Repeat("─", 58)};
  lines.insert(lines.end(), kAdvice.begin(), kAdvice.end());
  return lines;
}

std::vector<std::string> ScreenB() {
  std::vector<std::string> lines = {"Die Umgebungsvariable LERNOX zeigt auf einen falschen Pfad !",
                                    Repeat("─", 61)};
  lines.insert(lines.end(), kAdvice.begin(), kAdvice.end());
  return lines;
}

const std::vector<std::string> kScreenC = {
    "Keine VGA Karte erkannt !", Repeat("─", 59),
    "- Bitte in HANDBUCH.TXT unter Fehlermeldungen nachlesen.",
    "- LERNOX wartet 1 Sekunde und probiert es doch einmal..."};

// The 25 lines of a `text` dump: the expected ones first, the rest empty.
void ExpectTextScreen(const std::string& dump, const std::vector<std::string>& expected) {
  // getline makes no extra row of a final line break, so 25 ended lines give 25 rows. An empty
  // dump gives none and fails the count.
  std::istringstream in(dump);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  // A failed assertion leaves only this helper, not the test that called it; the caller's later
  // checks still run. It also keeps the loop below from comparing a dump of the wrong size.
  ASSERT_EQ(rows.size(), 25u) << dump;
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], i < expected.size() ? expected[i] : "") << "row " << i + 1;
}

// A drive L: with the installation in L:\INST.
class StartUp : public ::testing::Test {
 protected:
  // May be called again within a test to repair the installation: an existing directory is no
  // error, and the files are overwritten. It does not remove a run log left by an earlier run.
  void SetUp() override {
    std::filesystem::create_directory(Inst());
    // Start-up takes a directory for the installation only if the program's file is in it; without
    // this file the tests would end in screen B. Two bytes are enough.
    WriteFile(Inst() + "/LERNOX.EXE", "MZ");
    std::filesystem::copy_file(std::string(LX_SOURCE_DIR) + "/assets/lernox.fnt",
                               Inst() + "/lernox.fnt",
                               std::filesystem::copy_options::overwrite_existing);
    WriteFile(Inst() + "/LERNOX.SET", CrLfLines(kSettings));
    WriteFile(Inst() + "/LERNOX.MEN", CrLfLines(kSwitches));
  }
  // The host's path of the directory that the program knows as L:\INST.
  std::string Inst() const { return drive.File("INST"); }
  std::string Log() const { return Inst() + "/LERNOX.LOG"; }
  bool LogExists() const { return std::filesystem::exists(Log()); }
  // The environment is taken by value, so the additions do not reach the caller's list. They go in
  // front and leave the test's own entries in their order, which the test with longer names before
  // the variable relies on. No LERNOX entry is added: an empty list stands for a missing variable.
  RunResult Run(const std::string& script, std::vector<std::string> environment) {
    environment.insert(environment.begin(), "LX_DRIVES=L=" + drive.path);
    environment.insert(environment.begin(), "LX_SOUND_LOG=" + out.File("sound.log"));
    return RunHeadless(script, environment, drive.path);
  }
  TempDir drive;
  // Dumps, shots and the sound log go to a directory of their own, so they never appear on drive
  // L:.
  TempDir out;
};

TEST_F(StartUp, FatalScreensForAMissingOrWrongVariable) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> screen;
  };
  const Case cases[] = {
      {"no variable", {}, ScreenA()},
      {"only names that differ in case", {"lernox=L:\\INST", "Lernox=L:\\INST"}, ScreenA()},
      {"only longer names", {"LERNOXPATH=L:\\INST", "LERNOX_CMD=L:\\INST"}, ScreenA()},
      {"an empty value", {"LERNOX="}, ScreenB()},
      {"a directory without the program", {"LERNOX=L:\\"}, ScreenB()},
      {"a missing directory", {"LERNOX=L:\\NONE"}, ScreenB()},
      {"blanks around a missing directory", {"LERNOX=  L:\\NONE  "}, ScreenB()},
      {"a missing directory ending in a backslash", {"LERNOX=L:\\NONE\\"}, ScreenB()},
      // The doubled backslash before the program's name is a path DOS does not find.
      {"a value ending in a backslash", {"LERNOX=L:\\INST\\"}, ScreenB()},
  };
  for (const Case& c : cases) {
    // Without this the bell of an earlier case would satisfy the check below. Removing a file that
    // is not there is no error.
    std::filesystem::remove(out.File("sound.log"));
    // The dump is taken while the screen waits for its key; Enter then ends the program.
    RunResult result = Run("text " + out.File("screen.txt") + "\nkey Enter\n", c.environment);
    // These screens end with status 0, unlike the fatal report for a missing or short file, which
    // ends with 1.
    EXPECT_EQ(result.exit_status, 0) << c.name << ": " << result.stderr_text;
    ExpectTextScreen(ReadFile(out.File("screen.txt")), c.screen);
    EXPECT_NE(ReadFile(out.File("sound.log")).find(" 800 250"), std::string::npos) << c.name;
    EXPECT_FALSE(LogExists()) << c.name;
  }
}

// Variables whose names only begin with the letters of the installation's are passed over.
TEST_F(StartUp, LongerNamesBeforeTheVariableAreNotIt) {
  RunResult result = Run("quit\n", {"LERNOX_CMD=L:\\NONE", "LERNOXPATH=", "LERNOX=L:\\INST"});
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  // The status alone proves nothing here, since a fatal screen left by "quit" ends with 0 as well.
  // Only a start that got past the search writes the start line.
  EXPECT_NE(ReadFile(Log()).find("Start der Sitzung am:"), std::string::npos);
}

TEST_F(StartUp, FatalScreenWaitsForAKey) {
  RunResult result = Run("wait 30\nquit\n", {});
  EXPECT_EQ(result.exit_status, 0);
  result = Run("wait 30\n", {});
  EXPECT_EQ(result.exit_status, 3);  // still waiting when the script ended
}

// The fatal report names the path start-up built from the variable.
TEST_F(StartUp, InstallDirIsTheTrimmedValueAndOneBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"LERNOX=   L:\\INST  ", "Pfad: L:\\INST\\LERNOX.SET"},
      {"LERNOX= L:\\inst", "Pfad: L:\\inst\\LERNOX.SET"},
  };
  // With the settings gone, start-up still finds the program's file, then fails on opening
  // LERNOX.SET and reports the path it built. The entry with "inst" shows that the letter case of
  // the value is kept in that path, though the directory is named INST.
  std::filesystem::remove(Inst() + "/LERNOX.SET");
  for (auto [entry, report] : cases) {
    RunResult result = Run("key Enter\n", {entry});
    EXPECT_EQ(result.exit_status, 1) << entry;
    EXPECT_NE(result.stderr_text.find(report), std::string::npos)
        << entry << ": " << result.stderr_text;
  }
  // The same value with blanks must also work for a complete start, up to writing the log.
  WriteFile(Inst() + "/LERNOX.SET", CrLfLines(kSettings));
  RunResult result = Run("quit\n", {"LERNOX=   L:\\INST  "});
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_TRUE(LogExists());
}

TEST_F(StartUp, RunLogGetsThreeStartLinesPerRun) {
  // The parentheses matter: in braces, 40 and '=' would be taken as two characters.
  const std::string rule(40, '=');
  RunResult first = Run("quit\n", {"LERNOX=L:\\INST", "LX_CLOCK=2026-12-22T10:00:00"});
  EXPECT_EQ(first.exit_status, 0) << first.stderr_text;
  // The whole file is compared, so "quit" must leave no end lines behind.
  EXPECT_EQ(ReadFile(Log()), CrLfLines({rule, "Start der Sitzung am: 22.12.2026",
                                        "Start der Sitzung um: 10:00:00"}));
  // The second run appends its block. The date is written day first with leading zeros: 2027-01-05
  // becomes 05.01.2027.
  RunResult second = Run("quit\n", {"LERNOX=L:\\INST", "LX_CLOCK=2027-01-05T08:03:09"});
  EXPECT_EQ(second.exit_status, 0) << second.stderr_text;
  EXPECT_EQ(
      ReadFile(Log()),
      CrLfLines({rule, "Start der Sitzung am: 22.12.2026", "Start der Sitzung um: 10:00:00", rule,
                 "Start der Sitzung am: 05.01.2027", "Start der Sitzung um: 08:03:09"}));
}

TEST_F(StartUp, WarnsOfADisplayThatIsNotAVgaAndGoesOn) {
  for (const char* adapter : {"mono", "ega"}) {
    // The log grows with each run, so the start time of the first adapter would otherwise satisfy
    // the check for the second.
    std::filesystem::remove(Log());
    // The text is dumped during the warning; the wait of 2 seconds outlasts its one second, so
    // that the shot shows the graphics screen.
    RunResult result = Run(
        "text " + out.File("screen.txt") + "\nwait 2\nshot " + out.File("after.pgm") + "\nquit\n",
        {"LERNOX=L:\\INST", std::string("LX_ADAPTER=") + adapter, "LX_CLOCK=2026-12-22T10:00:00"});
    EXPECT_EQ(result.exit_status, 0) << adapter << ": " << result.stderr_text;
    ExpectTextScreen(ReadFile(out.File("screen.txt")), kScreenC);
    // The second of the warning passes before the start time is taken.
    EXPECT_NE(ReadFile(Log()).find("Start der Sitzung um: 10:00:01\r\n"), std::string::npos)
        << adapter;
    // The light top left corner of the title bar, the same pixel as in the title bar test.
    EXPECT_EQ(ReadPgm(out.File("after.pgm")).At(0, 0), 15) << adapter;
  }
}

TEST_F(StartUp, AVgaShowsNoWarning) {
  for (const char* entry : {"LERNOX=L:\\INST", "LERNOX=  L:\\INST  "}) {
    RunResult result = Run("text " + out.File("screen.txt") + "\nquit\n", {entry});
    EXPECT_EQ(result.exit_status, 0) << entry;
    // The first poll is already on the graphics screen; the text screen was cleared before it.
    ExpectTextScreen(ReadFile(out.File("screen.txt")), {});
  }
}

TEST_F(StartUp, MissingOrShortFilesStopWithTheFatalReport) {
  struct Case {
    const char* name;
    std::string file;
    std::string content;  // "" removes the file
    const char* failure;
  };
  const std::string font = ReadFile(std::string(LX_SOURCE_DIR) + "/assets/lernox.fnt");
  const Case cases[] = {
      {"no settings file", "LERNOX.SET", "", "Datei nicht gefunden"},
      {"19 settings lines", "LERNOX.SET",
       CrLfLines(std::vector<std::string>(kSettings.begin(), kSettings.end() - 1)),
       "Eingabe nach Dateiende"},
      {"no switch file", "LERNOX.MEN", "", "Datei nicht gefunden"},
      {"13 switch lines", "LERNOX.MEN",
       CrLfLines(std::vector<std::string>(kSwitches.begin(), kSwitches.end() - 1)),
       "Eingabe nach Dateiende"},
      {"no font file", "lernox.fnt", "", "Datei nicht gefunden"},
      {"a font file shorter than its header says", "lernox.fnt", font.substr(0, 2000),
       "Eingabe nach Dateiende"},
      {"a font file without its header", "lernox.fnt", font.substr(0, 5), "Eingabe nach Dateiende"},
  };
  for (const Case& c : cases) {
    // Puts the whole installation back in order, so that each case has exactly one faulty file.
    SetUp();
    std::filesystem::remove(Log());
    std::string path = Inst() + "/" + c.file;
    std::string saved = ReadFile(path);
    if (c.content.empty())
      std::filesystem::remove(path);
    else
      WriteFile(path, c.content);
    // A closed window ends the report as a key does.
    for (const char* end : {"key Enter\n", "close\n"}) {
      RunResult result = Run(end, {"LERNOX=L:\\INST"});
      EXPECT_EQ(result.exit_status, 1) << c.name << ", " << end;
      EXPECT_NE(result.stderr_text.find(c.failure), std::string::npos)
          << c.name << ": " << result.stderr_text;
      EXPECT_NE(result.stderr_text.find("Pfad: L:\\INST\\" + c.file), std::string::npos)
          << c.name << ": " << result.stderr_text;
      // Holds for all three files: the start lines are written only after settings, switches and
      // font have been read.
      EXPECT_FALSE(LogExists()) << c.name;
    }
    WriteFile(path, saved);
  }
}

TEST_F(StartUp, AFontFileAboveTheBufferIsReadOnlyAsFarAsItHolds) {
  std::string font = ReadFile(std::string(LX_SOURCE_DIR) + "/assets/lernox.fnt");
  // N = 60,000: the data is followed by enough bytes to fill the buffer and more.
  std::string data = font.substr(7) + std::string(60000 - 4096, '\xAA');
  // The length is stored low byte first after the first five bytes: 0x60, 0xEA is 0xEA60, or
  // 60,000. The filler of 60,000 - 4096 bytes makes up the rest behind the font's own data.
  WriteFile(Inst() + "/lernox.fnt", font.substr(0, 5) + std::string("\x60\xEA", 2) + data);
  RunResult result = Run("shot " + out.File("bar.pgm") + "\nquit\n", {"LERNOX=L:\\INST"});
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(ReadPgm(out.File("bar.pgm")).At(0, 0), 15);
}

TEST_F(StartUp, TitleBarOnTheGraphicsScreen) {
  RunResult result =
      Run("shot " + out.File("bar.pgm") + "\nshot " + out.File("bar.png") + "\nquit\n",
          {"LERNOX=L:\\INST"});
  ASSERT_EQ(result.exit_status, 0) << result.stderr_text;
  Pgm shot = ReadPgm(out.File("bar.pgm"));
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);
  struct Pixel {
    int x, y, colour;
  };
  // The bar covers rows 0 to 58. Its outer edge is light (15) at the left and top and dark (8) at
  // the right and bottom, with dark in the corners at (639, 0) and (0, 58). The inner edge at 5
  // and 634 is the other way round, the next at 6 and 633 turns back again, and row 59 is already
  // the black background.
  const Pixel pixels[] = {
      {0, 0, 15},  {0, 30, 15},  {300, 0, 15}, {639, 0, 8},   {0, 58, 8},    {639, 58, 8},
      {2, 2, 7},   {637, 56, 7}, {5, 30, 8},   {300, 5, 8},   {634, 30, 15}, {300, 53, 15},
      {6, 30, 15}, {633, 30, 8}, {10, 30, 8},  {629, 30, 15}, {620, 48, 15}, {0, 59, 0},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(shot.At(p.x, p.y), p.colour) << p.x << "," << p.y;
  // The title in yellow with its black shadow; its lowest rows reach over the inner bevels.
  int yellow = 0, black = 0, outside = 0;
  // Stops before row 59, whose black background would count as shadow.
  for (int y = 0; y < 59; ++y)
    for (int x = 0; x < 640; ++x) {
      int colour = shot.At(x, y);
      // There is no lower limit for y, since the title may reach over the bevels at the bottom.
      bool inside = x > 10 && x < 629 && y > 10;
      yellow += colour == 14;
      black += colour == 0;
      outside += !inside && (colour == 14 || colour == 0);
    }
  EXPECT_GT(yellow, 1500);
  EXPECT_GT(black, 300);
  EXPECT_EQ(outside, 0);
}

TEST(StagedInstallation, HoldsTheProgramFontAndDefaultFiles) {
  const std::string stage = LX_STAGE_DIR;
  for (const char* name : {"LERNOX.EXE", "lernox.fnt", "LERNOX.SET", "LERNOX.MEN"})
    EXPECT_TRUE(std::filesystem::exists(stage + "/" + name)) << name;
  std::string settings = ReadFile(stage + "/LERNOX.SET");
  std::vector<std::string> lines;
  // Splits strictly at CR LF: a last line without its line end fails the assertion, and so would a
  // file with bare LF.
  for (size_t pos = 0; pos < settings.size();) {
    size_t end = settings.find("\r\n", pos);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(settings.substr(pos, end - pos));
    pos = end + 2;
  }
  ASSERT_EQ(lines.size(), 20u);
  const std::vector<std::string> defaults = {"1",   "",      "EIN",   "GESICHT", "GESICHT",
                                             "EIN", "DAUER", "DAUER", "AUS"};
  // The two loops pass over index 9, the editor line, which depends on the machine and is checked
  // below.
  for (size_t i = 0; i < defaults.size(); ++i) EXPECT_EQ(lines[i], defaults[i]) << "line " << i + 1;
  for (size_t i = 10; i < 20; ++i) EXPECT_EQ(lines[i], "") << "line " << i + 1;
  // The editor as a DOS path on drive C:, the host's root; empty on a machine without one.
  bool has_editor = false;
  for (const char* candidate :
       {"/usr/bin/editor", "/usr/bin/nano", "/bin/nano", "/usr/bin/vi", "/bin/vi"})
    has_editor = has_editor || std::filesystem::exists(candidate);
  // Checks both ways: a path must be there if one of the candidates exists, and the line must be
  // empty if none does.
  ASSERT_EQ(lines[9].empty(), !has_editor);
  if (!has_editor) return;
  EXPECT_EQ(lines[9].rfind("C:\\", 0), 0u);
  std::string host = lines[9].substr(2);
  for (char& c : host)
    if (c == '\\') c = '/';
  EXPECT_TRUE(std::filesystem::exists(host)) << host;
}

}  // namespace
