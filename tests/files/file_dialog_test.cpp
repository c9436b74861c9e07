// The library file dialog and its drive chooser, driven through headless scripts: the first
// opening, directory moves, the filters, paging, refused choices, new names, ABBRUCH and the
// reopening on the remembered page.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/cp437.h"
#include "support/dialog_script.h"

using namespace dialog_script;

namespace {

// In code page 437 the two arrows are the bytes 0x11 and 0x10, the same that frame directory names
// such as "\x11KURS\x10" below. A directory name starting with a hex digit, A to F included, would
// need a split literal, since \x takes in every hex digit that follows.
constexpr std::string_view kThisDirectory = "◄.►"_cp;
constexpr std::string_view kParentDirectory = "◄..►"_cp;
// One complete record of question, bracket, entry, separator, answer and bracket, so the panel
// shows "Fragen  :1" once it is loaded.
const std::string kValidLibrary = "Hauptstadt?\r\n(\r\nFrankreich\r\n#\r\nParis\r\n)\r\n";

// FaceCorner reads one pixel of a button's bevel: 8 means pressed, 15 raised.
TEST(FileDialog, FirstOpeningListsTheWorkingDirectoryOfTheCurrentDrive) {
  DialogRun run;
  std::filesystem::create_directory(run.work.File("KURS"));
  Touch(run.work.File("A.BIB"), kValidLibrary);
  Touch(run.work.File("NOTIZ.TXT"));
  // Status 3 means that the script ran out while the program was still running, which is the
  // normal end for the scripts here.
  EXPECT_EQ(run.Start(std::string(kLoad) + run.Shot("open.pgm")).exit_status, 3);

  Pgm screen = run.Screen("open.pgm");
  ASSERT_EQ(screen.width, 640);
  EXPECT_EQ(FaceCorner(screen, 413, 185), 8) << "C: is pressed";
  EXPECT_EQ(FaceCorner(screen, 313, 185), 15);
  EXPECT_EQ(FaceCorner(screen, 313, 261), 8) << "*.* is selected";
  EXPECT_EQ(FaceCorner(screen, 378, 261), 15);
  // Files and directories stand in one order by name, so KURS comes between A.BIB and NOTIZ.TXT.
  // Colour tells them apart: 8 for directories, 14 for files. Rows without an entry read as ""
  // with colour 0.
  const std::vector<std::pair<std::string_view, int>> expected = {{kThisDirectory, 8},
                                                                  {kParentDirectory, 8},
                                                                  {"A.BIB", 14},
                                                                  {"\x11KURS\x10", 8},
                                                                  {"NOTIZ.TXT", 14},
                                                                  {"", 0},
                                                                  {"", 0},
                                                                  {"", 0}};
  for (int row = 1; row <= 8; ++row) {
    // Rows count from 1 as in ClickRow, hence the row - 1 for the vector.
    Row shown = ListRow(screen, row);
    EXPECT_EQ(shown.text, expected[static_cast<size_t>(row - 1)].first) << "row " << row;
    EXPECT_EQ(shown.colour, expected[static_cast<size_t>(row - 1)].second) << "row " << row;
  }
  EXPECT_EQ(screen.At(200, 240), 7) << "list area";
  EXPECT_EQ(ReadRomText(screen, 313, 278, 8, 10, 8), "Dateiname:");
}

TEST(FileDialog, WalksIntoADirectoryAndBackAndRefusesTheDirectoryItself) {
  DialogRun run;
  std::filesystem::create_directory(run.work.File("KURS"));
  Touch(run.work.File("KURS/V.BIB"), kValidLibrary);
  Touch(run.work.File("A.BIB"), kValidLibrary);
  // The working directory lists ◄.►, ◄..►, A.BIB and KURS, so row 4 enters KURS. There row 1 is
  // the directory itself and is refused, and row 2 leads back up. The button stays down from
  // PressRow until after the shot of the message.
  std::string script = std::string(kLoad) + ClickRow(4) + run.Shot("inside.pgm") + PressRow(1) +
                       run.ShotDuringMessage("refused.pgm") + "release\n" + ClickRow(2) +
                       run.Shot("back.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm inside = run.Screen("inside.pgm");
  EXPECT_EQ(ListRow(inside, 1).text, kThisDirectory);
  EXPECT_EQ(ListRow(inside, 2).text, kParentDirectory);
  EXPECT_EQ(ListRow(inside, 3).text, "V.BIB");
  EXPECT_EQ(ListRow(inside, 4).text, "");
  EXPECT_EQ(DialogMessage(run.Screen("refused.pgm"), 44),
            "Ihre Wahl ist keine Bibliotheksdatei (.BIB)!");
  // The same rows as before the move show that ◄..► went up exactly one level.
  Pgm back = run.Screen("back.pgm");
  EXPECT_EQ(ListRow(back, 3).text, "A.BIB");
  EXPECT_EQ(ListRow(back, 4).text, "\x11KURS\x10");
}

TEST(FileDialog, LibraryFilterListsOnlyLibraries) {
  DialogRun run;
  Touch(run.drive_d.File("A.BIB"));
  Touch(run.drive_d.File("B.TXT"));
  Touch(run.drive_d.File("C.BIB"));
  std::filesystem::create_directory(run.drive_d.File("SUB"));
  // The root of D: has no ◄.► and ◄..►, so the four entries start at row 1 and SUB is in row 4.
  std::string script = std::string(kLoad) + kDriveD + run.Shot("all.pgm") + kLibrariesOnly +
                       run.Shot("bib.pgm") + kAllFiles + run.Shot("again.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm all = run.Screen("all.pgm");
  EXPECT_EQ(FaceCorner(all, 313, 202), 8) << "D: is pressed";
  EXPECT_EQ(FaceCorner(all, 413, 185), 15);
  EXPECT_EQ(ListRow(all, 1).text, "A.BIB") << "the root has no ◄.► and ◄..►";
  EXPECT_EQ(ListRow(all, 2).text, "B.TXT");
  EXPECT_EQ(ListRow(all, 4).text, "\x11SUB\x10");
  Pgm bib = run.Screen("bib.pgm");
  EXPECT_EQ(ListRow(bib, 1).text, "A.BIB");
  EXPECT_EQ(ListRow(bib, 2).text, "C.BIB");
  // The filter hides directories as well: SUB is gone, not just B.TXT.
  EXPECT_EQ(ListRow(bib, 3).text, "");
  EXPECT_EQ(FaceCorner(bib, 378, 261), 8);
  EXPECT_EQ(FaceCorner(bib, 313, 261), 15);
  // Going back to *.* must read the directory afresh or keep the full list, as SUB has to return
  // to its old row.
  EXPECT_EQ(ListRow(run.Screen("again.pgm"), 4).text, "\x11SUB\x10");
}

// The parameter is the number of entries: 8 fill one page exactly, 9 leave a single entry for the
// second.
class Paging : public testing::TestWithParam<int> {};

TEST_P(Paging, PagesOnOnlyWhenEntriesFollow) {
  const int entries = GetParam();
  DialogRun run;
  // One digit is enough up to 9. From 10 on the numbers would need a leading zero, because F10
  // comes before F2 in order of name.
  for (int n = 1; n <= entries; ++n) Touch(run.drive_d.File("F" + std::to_string(n) + ".BIB"));
  // Pages on with the button, back with Up and on again with Down, so that button and key must
  // obey the same limit.
  std::string script = std::string(kLoad) + kDriveD + kPageOn + run.Shot("on.pgm") + "key Up\n" +
                       run.Shot("back.pgm") + "key Down\n" + run.Shot("keyed.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm on = run.Screen("on.pgm");
  // With 8 entries paging on must change nothing; an empty second page would be wrong.
  if (entries == 8) {
    EXPECT_EQ(ListRow(on, 1).text, "F1.BIB");
    EXPECT_EQ(ListRow(on, 8).text, "F8.BIB");
  } else {
    EXPECT_EQ(ListRow(on, 1).text, "F9.BIB");
    for (int row = 2; row <= 8; ++row) EXPECT_EQ(ListRow(on, row).text, "") << row;
  }
  // Holds for both counts: from the second page Up returns to the first, and on the first page it
  // stays there.
  EXPECT_EQ(ListRow(run.Screen("back.pgm"), 1).text, "F1.BIB");
  EXPECT_EQ(ListRow(run.Screen("keyed.pgm"), 1).text, entries == 8 ? "F1.BIB" : "F9.BIB");
}
INSTANTIATE_TEST_SUITE_P(EightAndNine, Paging, testing::Values(8, 9));

TEST(FileDialog, NonLibraryClickKeepsThePreviousChoice) {
  DialogRun run;
  Touch(run.drive_d.File("A.BIB"), kValidLibrary);
  Touch(run.drive_d.File("B.TXT"));
  // A.BIB is chosen first, then B.TXT and the empty row 6 are refused in turn. OK afterwards must
  // still load A.BIB, which shows that neither refusal cleared the choice.
  std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + PressRow(2) +
                       run.ShotDuringMessage("message.pgm") + "release\n" + run.Shot("after.pgm") +
                       PressRow(6) + run.ShotDuringMessage("empty_row.pgm") + "release\n" + kOk +
                       "wait 2\n" + run.Shot("panel.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm message = run.Screen("message.pgm");
  EXPECT_EQ(DialogMessage(message, 44), "Ihre Wahl ist keine Bibliotheksdatei (.BIB)!");
  // The same pixel serves twice: 4 is the message box, 7 in the next shot the dialog's own face.
  EXPECT_EQ(message.At(121, 171), 4);
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(after.At(121, 171), 7) << "the box is gone";
  EXPECT_EQ(ListRow(after, 2).text, "B.TXT");
  EXPECT_EQ(ListRow(after, 2).colour, 14);
  EXPECT_EQ(NameField(after), "A");
  EXPECT_EQ(DialogMessage(run.Screen("empty_row.pgm"), 44),
            "Ihre Wahl ist keine Bibliotheksdatei (.BIB)!");
  EXPECT_EQ(PanelLine(run.Screen("panel.pgm"), 3), "Datei   :A.BIB");
}

// A new name keeps its umlauts, as the name dialogs of the round end and the mirror do: the
// editor gets the file under its name in DOS upper case.
TEST(FileDialog, NewNameKeepsItsUmlauts) {
  DialogRun run;
  const std::string editor = run.work.File("edit.sh");
  WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + run.work.File("edited.txt") + "'\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  const std::string settings = run.install.dir.File("LERNOX.SET");
  std::vector<std::string> lines = LogLines(ReadFile(settings));
  lines.at(9) = "C:" + editor;
  WriteFile(settings, CrLfLines(lines));
  std::string script = std::string(kLoad) + kDriveD + kNewName + "type Müll\nkey Enter\n" + kOk +
                       run.Shot("notice.pgm") +
                       "key Space\nwait 2\nkey Space\nclick 250 187\nwait 2\n";
  EXPECT_EQ(run.Start(script).exit_status, 3);
  // The ROM text reader knows the codes below 128; the "ü" is glyph 0x81 of the 8x8 font.
  const Pgm notice = run.Screen("notice.pgm");
  EXPECT_EQ(ReadRomText(notice, 20, 210, 8, 32, 15), "Neue BIB-Datei als: d:\\M?ll.BIB");
  for (int row = 0; row < 8; ++row) {
    uint8_t bits = 0;
    for (int column = 0; column < 8; ++column)
      if (notice.At(20 + 24 * 8 + column, 210 + row) == 15)
        bits |= static_cast<uint8_t>(0x80 >> column);
    EXPECT_EQ(bits, RomFont8x8()[0x81 * 8 + row]) << "row " << row;
  }
  EXPECT_EQ(ReadFile(run.work.File("edited.txt")), run.drive_d.File("MÜLL.BIB") + "\n");
}

TEST(FileDialog, NewNameRefusesANinthLetterAndIsAnnouncedAfterOk) {
  DialogRun run;
  // The ninth letter, I, brings the message, and the wait lets it go away. Enter then takes the
  // eight letters. After OK come two messages, each ended by a key: the notice of the new name and
  // the error that the library does not exist yet.
  std::string script = std::string(kLoad) + kDriveD + kNewName + "type ABCDEFGHI\n" +
                       run.ShotDuringMessage("ninth.pgm") + "wait 2\n" + run.Shot("typing.pgm") +
                       "key Enter\n" + run.Shot("typed.pgm") + kOk + run.Shot("notice.pgm") +
                       "key Space\n" + "wait 2\n" + run.Shot("error.pgm") + "key Space\n" +
                       run.Shot("panel.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  EXPECT_EQ(DialogMessage(run.Screen("ninth.pgm"), 48),
            " Dateinamen haben 8 Zeichen + (.BIBvon LERNOX) !");
  Pgm typing = run.Screen("typing.pgm");
  // The message runs past the right edge of its box; what it wrote there goes with it.
  int left_over = 0;
  // Right of x = 582 the background is 0, so any other colour in the rows of the message is a
  // remnant of it.
  for (int y = 170; y <= 199; ++y)
    for (int x = 583; x < 640; ++x) left_over += typing.At(x, y) != 0;
  EXPECT_EQ(left_over, 0) << "pixels of the message stay right of its box";
  // Nine cells are read for eight letters, so a ninth letter let through would show up here.
  EXPECT_EQ(ReadRomText(typing, 400, 278, 10, 9, 14), "ABCDEFGH");
  EXPECT_EQ(ReadRomText(typing, 313, 278, 8, 10, 15), "Dateiname:");
  EXPECT_EQ(ReadRomText(typing, 445, 261, 10, 3, 15), "NEU");
  // NEU is drawn in 15 while a name is being typed and in 0 once it has been entered.
  Pgm typed = run.Screen("typed.pgm");
  EXPECT_EQ(NameField(typed), "ABCDEFGH");
  EXPECT_EQ(ReadRomText(typed, 445, 261, 10, 3, 0), "NEU");
  Pgm notice = run.Screen("notice.pgm");
  // The count may be larger than the text: 40 cells are read for 35 characters.
  EXPECT_EQ(ReadRomText(notice, 20, 210, 8, 40, 15), "Neue BIB-Datei als: d:\\ABCDEFGH.BIB");
  EXPECT_EQ(notice.At(11, 201), 5);
  EXPECT_EQ(ReadRomText(run.Screen("error.pgm"), 20, 230, 9, 66, 15),
            "ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !");
  // The new name stays in the panel although nothing could be loaded, with the same text in the
  // last line as for a faulty library.
  Pgm panel = run.Screen("panel.pgm");
  EXPECT_EQ(PanelLine(panel, 1), "Laufwerk:d");
  EXPECT_EQ(PanelLine(panel, 2), "Pfad    :\\");
  EXPECT_EQ(PanelLine(panel, 3), "Datei   :ABCDEFGH.BIB");
  EXPECT_EQ(PanelLine(panel, 4), "Fragen  :Bibliothek mit Fehlern");
}

TEST(FileDialog, CancelRestoresTheLocationAndAnnouncesNothing) {
  DialogRun run;
  Touch(run.drive_d.File("A.BIB"), kValidLibrary);
  std::filesystem::create_directory(run.work.File("KURS"));
  // After A.BIB is loaded from D:, the second opening changes everything that can be changed: the
  // drive, the directory, since row 3 on C: is KURS behind ◄.► and ◄..►, and the name. The syntax
  // help makes the menu redraw its panel, so the shot shows the stored values and not old pixels.
  std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n" + kLoad +
                       kDriveC + ClickRow(3) + kNewName + "type XY\nkey Enter\n" + kCancel +
                       run.Shot("cancelled.pgm") + kSyntax + run.Shot("panel.pgm") + kLoad +
                       run.Shot("reopened.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  // Colour 5 at this point is the notice box that NewNameRefusesANinthLetterAndIsAnnouncedAfterOk
  // finds after OK.
  EXPECT_NE(run.Screen("cancelled.pgm").At(11, 201), 5) << "no new-name notice";
  Pgm panel = run.Screen("panel.pgm");
  EXPECT_EQ(PanelLine(panel, 1), "Laufwerk:d");
  EXPECT_EQ(PanelLine(panel, 2), "Pfad    :\\");
  EXPECT_EQ(PanelLine(panel, 3), "Datei   :A.BIB");
  EXPECT_EQ(PanelLine(panel, 4), "Fragen  :1");
  // The third opening shows that the dialog's own state went back too: drive, list, coloured entry
  // and name field.
  Pgm reopened = run.Screen("reopened.pgm");
  EXPECT_EQ(FaceCorner(reopened, 313, 202), 8) << "D: is pressed again";
  EXPECT_EQ(ListRow(reopened, 1).text, "A.BIB");
  EXPECT_EQ(ListRow(reopened, 1).colour, 1);
  EXPECT_EQ(NameField(reopened), "A");
}

TEST(FileDialog, OkWithoutAFileKeepsTheLoadedLibrary) {
  DialogRun run;
  Touch(run.drive_d.File("A.BIB"), kValidLibrary);
  std::filesystem::create_directory(run.work.File("KURS"));
  // The second opening only moves to C: and presses OK with no file chosen there. The move must
  // not reach the panel, or it would show C: beside a library from D:.
  std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n" + kLoad +
                       kDriveC + kOk + kSyntax + run.Shot("panel.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm panel = run.Screen("panel.pgm");
  EXPECT_EQ(PanelLine(panel, 1), "Laufwerk:d");
  EXPECT_EQ(PanelLine(panel, 2), "Pfad    :\\");
  EXPECT_EQ(PanelLine(panel, 3), "Datei   :A.BIB");
}

TEST(FileDialog, ReopensOnTheRememberedPageWithTheLibraryInColourOne) {
  DialogRun run;
  for (int n = 1; n <= 12; ++n) {
    // The leading zero keeps the order by name equal to the order by number, so that page two
    // starts with F09.
    std::string name = std::string(n < 10 ? "F0" : "F") + std::to_string(n) + ".BIB";
    Touch(run.drive_d.File(name), kValidLibrary);
  }
  // Row 3 of the second page is entry 8 + 3 = 11, F11.BIB.
  std::string script = std::string(kLoad) + kDriveD + kPageOn + ClickRow(3) +
                       run.Shot("second_page.pgm") + run.Shot("second_page.png") + kOk +
                       "wait 2\n" + kLoad + run.Shot("reopened.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm chosen = run.Screen("second_page.pgm");
  EXPECT_EQ(ListRow(chosen, 3).text, "F11.BIB");
  EXPECT_EQ(ListRow(chosen, 3).colour, 1);
  Pgm reopened = run.Screen("reopened.pgm");
  // F09 in row 1 shows that the dialog opened on page two; opening on page one would have put F01
  // there.
  EXPECT_EQ(ListRow(reopened, 1).text, "F09.BIB");
  EXPECT_EQ(ListRow(reopened, 1).colour, 14);
  EXPECT_EQ(ListRow(reopened, 3).text, "F11.BIB");
  EXPECT_EQ(ListRow(reopened, 3).colour, 1);
  EXPECT_EQ(ListRow(reopened, 4).text, "F12.BIB");
  EXPECT_EQ(ListRow(reopened, 5).text, "");
  EXPECT_EQ(NameField(reopened), "F11");
  KeepPng(run.shots.File("second_page.png"), "file_dialog_second_page.png");
}

TEST(DriveChooser, MissingDriveIsRefusedAndChangesNothing) {
  DialogRun run;
  Touch(run.work.File("A.BIB"), kValidLibrary);
  // The press lands on the button whose corner is (363, 185), for a drive this run does not have.
  std::string script = std::string(kLoad) + "press 380 188\n" +
                       run.ShotDuringMessage("message.pgm") + "release\n" + run.Shot("after.pgm");
  EXPECT_EQ(run.Start(script).exit_status, 3);

  Pgm message = run.Screen("message.pgm");
  // 22 cells are read for a text of 20 characters, so the text must also end where expected.
  EXPECT_EQ(DialogMessage(message, 22), " LAUFWERK NICHT DA !");
  EXPECT_EQ(message.At(121, 171), 4);
  EXPECT_EQ(message.At(358, 190), 4) << "the box is 239 wide";
  Pgm after = run.Screen("after.pgm");
  // The refused button must be raised again and the list still be that of C:, so nothing of the
  // attempt remains.
  EXPECT_EQ(FaceCorner(after, 413, 185), 8) << "C: stays pressed";
  EXPECT_EQ(FaceCorner(after, 363, 185), 15);
  EXPECT_EQ(ListRow(after, 3).text, "A.BIB");
}

}  // namespace
