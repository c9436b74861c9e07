// Tests of the settings and switch files: entries read as input fields (a comma starts the next
// entry), the 20 trimmed lines a save writes, and the extra lines a switch file may have.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "settings/settings.h"
#include "support/test_support.h"
#include "ui/ui.h"

namespace {

// Maps drive S: to a fresh temporary directory and makes it the install directory, so a file
// written through `dir` is the one that the load and save functions open as LERNOX.SET or
// LERNOX.MEN.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before DosReset, just as TearDown unsets it before its own reset, so that the reset
    // happens with the new drive mapping in place.
    setenv("LX_DRIVES", ("S=" + dir.path).c_str(), 1);
    DosReset();
    InstallDir = "S:\\";
  }
  void TearDown() override {
    unsetenv("LX_DRIVES");
    DosReset();
  }
  TempDir dir;
};

// Zero-based, while Settings counts from 1: kDefaults[9], the editor path, belongs to entry 10.
const std::vector<std::string> kDefaults = {
    "1", "", "EIN", "GESICHT", "GESICHT", "EIN", "DAUER", "DAUER", "AUS", "C:\\USR\\BIN\\EDITOR",
    "",  "", "",    "",        "",        "",    "",      "",      "",    ""};

TEST_F(SettingsFiles, LoadsTwentyEntriesInOrder) {
  std::vector<std::string> lines = kDefaults;
  lines[1] = "  reserved  ";
  lines[19] = "last";
  // A 21st line, which the load must leave unread.
  WriteFile(dir.File("LERNOX.SET"), CrLfLines(lines) + "ignored\r\n");
  LoadSettings();
  EXPECT_EQ(Settings[0], "");
  EXPECT_EQ(Settings[kQuestionMode], "1");
  EXPECT_EQ(Settings[2], "reserved");
  EXPECT_EQ(Settings[kCaseCheck], "AUS");
  EXPECT_EQ(Settings[kEditorPath], "C:\\USR\\BIN\\EDITOR");
  EXPECT_EQ(Settings[19], "");
  EXPECT_EQ(Settings[20], "last");
}

TEST_F(SettingsFiles, ACommaShiftsEveryLaterEntry) {
  std::vector<std::string> lines = kDefaults;
  // One line fills entries 3 and 4, so each later line lands one entry higher: lines[9] goes to
  // entry 11, and lines[18] takes entry 20, the last.
  lines[2] = "EIN,AUS";
  lines[19] = "twenty";
  WriteFile(dir.File("LERNOX.SET"), CrLfLines(lines));
  LoadSettings();
  EXPECT_EQ(Settings[3], "EIN");
  EXPECT_EQ(Settings[4], "AUS");
  EXPECT_EQ(Settings[5], "GESICHT");
  EXPECT_EQ(Settings[6], "GESICHT");
  EXPECT_EQ(Settings[11], "C:\\USR\\BIN\\EDITOR");
  EXPECT_EQ(Settings[20], "");  // line 19; "twenty" is never read
}

// A field that begins with a double quote runs to the next one, commas and blanks included.
TEST_F(SettingsFiles, AQuotedEntryKeepsItsCommasAndBlanks) {
  std::vector<std::string> lines = kDefaults;
  // The blanks before the quote are dropped, the one inside it stays. The comma does not split the
  // field, so lines[10] still lands in entry 11.
  lines[9] = "  \"C:\\MY ED,IT\\E.EXE \"";
  lines[10] = "   speech";
  WriteFile(dir.File("LERNOX.SET"), CrLfLines(lines));
  LoadSettings();
  EXPECT_EQ(Settings[kEditorPath], "C:\\MY ED,IT\\E.EXE ");
  EXPECT_EQ(Settings[11], "speech");
  EXPECT_EQ(Settings[20], "");
}

TEST_F(SettingsFiles, SavesTwentyTrimmedLinesAndReadsThemBack) {
  for (int i = 1; i <= kSettingsCount; ++i) Settings[i] = kDefaults[static_cast<size_t>(i - 1)];
  Settings[kEditorPath] = "  c:\\dos\\edit.com  ";
  // Only the outer blanks go; the one between x and y is saved.
  Settings[17] = " x y ";
  WriteFile(dir.File("LERNOX.SET"), std::string(5000, 'z'));  // truncated by the save
  SaveSettings();
  std::vector<std::string> expected = kDefaults;
  expected[9] = "c:\\dos\\edit.com";
  expected[16] = "x y";
  EXPECT_EQ(ReadFile(dir.File("LERNOX.SET")), CrLfLines(expected));
  EXPECT_EQ(Settings[kEditorPath], "  c:\\dos\\edit.com  ");  // the table keeps its text
  // Loading replaces the padded text in the table with the trimmed text of the file.
  LoadSettings();
  for (int i = 1; i <= kSettingsCount; ++i)
    EXPECT_EQ(Settings[i], expected[static_cast<size_t>(i - 1)]);
}

TEST_F(SettingsFiles, SwitchFileMayHaveMoreLinesAndAnyContent) {
  // The empty tenth line still counts as an entry, lower case is kept, and the two lines after the
  // fourteenth must not disturb the load.
  WriteFile(dir.File("LERNOX.MEN"), CrLfLines({"A1", "A2", "a3", "A4", "A5", "A6", "A7", "A8", "M1",
                                               "", "M3", "M4", "M5", "M6", "A9", "extra"}));
  LoadMenuSwitches();
  EXPECT_EQ(MenuSwitches[0], "");
  EXPECT_EQ(MenuSwitches[1], "A1");
  EXPECT_EQ(MenuSwitches[3], "a3");
  EXPECT_EQ(MenuSwitches[10], "");
  EXPECT_EQ(MenuSwitches[14], "M6");
}

// Needs no fixture: it compares the delivered file byte for byte, line ends included, without
// loading it.
TEST(DeliveredFiles, SwitchFileEnablesEveryCommand) {
  EXPECT_EQ(ReadFile(std::string(LX_SOURCE_DIR) + "/assets/LERNOX.MEN"),
            CrLfLines({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "M1", "M2", "M3", "M4", "M5",
                       "M6"}));
}

}  // namespace
