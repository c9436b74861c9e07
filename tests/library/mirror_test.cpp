// Mirroring a library: the copy with question and answer exchanged, the target path in the root
// and in a directory, and through the main menu the refusal of a multi-line library, the name
// asked again and ABBRUCH.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/library_fixture.h"
#include "platform/cp437.h"
#include "support/dialog_script.h"

namespace {

// Calls MirrorCopy directly in the test process, on files in the fixture's directory, without menu
// or dialogs.
class MirrorCopyTest : public LibraryTest {
 protected:
  // Returns the lines without their line ends, so a test that cares about CR LF compares the
  // file's bytes instead.
  std::vector<std::string> Mirrored(const std::string& source_name,
                                    const std::string& target_name) {
    MirrorCopy(DosPath(source_name), DosPath(target_name));
    return LogLines(ReadFile(dir.File(target_name)));
  }
};

TEST_F(MirrorCopyTest, KeepsLineOneWithItsBlanksAndExchangesTheRecord) {
  WriteLibrary(CrLfLines({"  Englisch", "(", "house", "#", "Haus", ")"}));
  MirrorCopy(DosPath("LIB.BIB"), DosPath("GESP.BIB"));
  EXPECT_EQ(ReadFile(dir.File("GESP.BIB")),
            CrLfLines({"  Englisch", "(", "Haus", "#", "house", ")"}));
}

// A marker counts only when it stands alone on its line, blanks aside: "  (  " opens a record,
// while "#1 als Frage" and ")) Antwort" are text. The copy writes markers and texts without outer
// blanks, but keeps those of line one.
TEST_F(MirrorCopyTest, MirroringTwiceGivesTheRecordsInTheirFirstFormWithoutTheLinesBetween) {
  WriteLibrary(CrLfLines({" Rechnen ", "  (  ", " (a+b) = ? ", "#", "a+b", ")", "",
                          "Notiz zwischen den Records", "(", "#1 als Frage", " # ", ")) Antwort",
                          " ) ", "  "}));
  const std::vector<std::string> once = Mirrored("LIB.BIB", "EINMAL.BIB");
  EXPECT_EQ(once, (std::vector<std::string>{" Rechnen ", "(", "a+b", "#", "(a+b) = ?", ")", "(",
                                            ")) Antwort", "#", "#1 als Frage", ")"}));
  // The second copy brings each question back to its place, but not the blanks, the empty line or
  // the note, which the first copy dropped.
  EXPECT_EQ(Mirrored("EINMAL.BIB", "ZWEIMAL.BIB"),
            (std::vector<std::string>{" Rechnen ", "(", "(a+b) = ?", "#", "a+b", ")", "(",
                                      "#1 als Frage", "#", ")) Antwort", ")"}));
}

// The root "\" already ends in a backslash and gets no second one; "\KURS" gets one before the
// name. Upper and lower case stay as given.
TEST(NewLibraryPath, OneBackslashBetweenDirectoryAndName) {
  EXPECT_EQ(NewLibraryPath("A", "\\", "TEST"), "A:\\TEST.BIB");
  EXPECT_EQ(NewLibraryPath("C", "\\KURS", "ENGLISCH"), "C:\\KURS\\ENGLISCH.BIB");
  EXPECT_EQ(NewLibraryPath("d", "\\KURS\\ENGL", "neu"), "d:\\KURS\\ENGL\\neu.BIB");
}

// ---- Through the main menu ----

using namespace dialog_script;

constexpr const char* kMirror = "click 250 227\n";
// Enter in the name field does the same as this button; the tests use both.
constexpr const char* kNameOk = "click 480 309\n";
constexpr const char* kNameCancel = "click 400 309\n";

// The text of the message line at (10, 220).
std::string MessageLine(const Pgm& screen, int dx, int count, int colour) {
  // dx must be the step the message was drawn with: 9 for the report of a finished mirror, 10 for
  // the other messages read here.
  return ReadRomText(screen, 20, 230, dx, count, colour);
}

// Six lines in all: the global question and one record of five lines.
const std::string kFiveLineLibrary = CrLfLines({"  Englisch", "(", "house", "#", "Haus", ")"});

// Loads D:\LIB.BIB (the only file of drive D:) through the file dialog.
std::string LoadFromDriveD() {
  // Row 1 is LIB.BIB only as long as the drive holds nothing else, so a test must put the file
  // there before the start and add no second one.
  return std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n";
}

// The root is the case where the directory itself is the backslash, so the new path must come out
// as A:\TEST.BIB.
TEST(MirrorLibrary, FromTheRootOfDriveAIntoTheSameDirectory) {
  DialogRun run;
  TempDir drive_a;
  Touch(drive_a.File("LIB.BIB"), kFiveLineLibrary);
  std::string script = std::string(kLoad) + "click 330 188\n" + ClickRow(1) + kOk + "wait 2\n" +
                       kMirror + run.Shot("name.png") + "type TEST\n" + run.Shot("typed.pgm") +
                       "key Enter\n" + run.ShotDuringMessage("done.pgm") + "key Space\n" +
                       run.Shot("after.pgm");
  // Started with an environment of its own, because the library lies on a drive A: that is mapped
  // to this test's directory.
  RunResult result = RunHeadless(script, {run.install.Environment(), "LX_DRIVES=A=" + drive_a.path},
                                 run.work.path);
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(LogLines(ReadFile(drive_a.File("TEST.BIB"))),
            (std::vector<std::string>{"  Englisch", "(", "Haus", "#", "house", ")"}));
  Pgm typed = run.Screen("typed.pgm");
  EXPECT_EQ(ReadRomText(typed, 64, 235, 10, 34, 15), "Bitte einen neuen Bibliotheksnamen");
  EXPECT_EQ(ReadFontText(typed, 65, 291, 9, 4, 14), "TEST");
  Pgm done = run.Screen("done.pgm");
  EXPECT_EQ(MessageLine(done, 9, 56, 14),
            "INFO: Die Bibliothek wurde in den Quellpfad gespiegelt !");
  // Inside the box an information message shows 1 and an error 4; 0 is the menu without a message.
  EXPECT_EQ(done.At(13, 223), 1);
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(after.At(13, 223), 0) << "the message is gone";
  EXPECT_EQ(PanelLine(after, 3), "Datei   :LIB.BIB") << "the loaded library stays loaded";
  KeepPng(run.shots.File("name.png"), "mirror_name_dialog.png");
}

// Both refusals lead back to the name dialog with an empty field. So the second OK, with nothing
// typed in between, submits no name, and NEU is then accepted as the third try.
TEST(MirrorLibrary, AnExistingNameOrNoNameIsRefusedAndAskedAgain) {
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"), kFiveLineLibrary);
  std::string script =
      LoadFromDriveD() + kMirror + "type LIB\n" + kNameOk + run.ShotDuringMessage("exists.pgm") +
      "key Space\n" + run.Shot("again.pgm") + kNameOk + run.ShotDuringMessage("empty.pgm") +
      "key Space\ntype NEU\nkey Enter\nwait 0.3\nkey Space\n" + run.Shot("after.pgm");
  ASSERT_EQ(run.Start(script).exit_status, 3);

  for (const char* shot : {"exists.pgm", "empty.pgm"}) {
    Pgm screen = run.Screen(shot);
    EXPECT_EQ(MessageLine(screen, 10, 54, 15),
              "ERROR: Bibliothek gibt es bereits oder keine Eingabe !")
        << shot;
    EXPECT_EQ(screen.At(13, 223), 4) << shot;
  }
  Pgm again = run.Screen("again.pgm");
  EXPECT_EQ(ReadRomText(again, 64, 235, 10, 34, 15), "Bitte einen neuen Bibliotheksnamen");
  // Eight cells are read, enough to show a "LIB" left over from the refused try.
  EXPECT_EQ(ReadFontText(again, 65, 291, 9, 8, 14), "■"_cp) << "asked again with an empty name";
  // The refused name was that of the loaded library itself, so a copy made in spite of the message
  // would have overwritten its own source.
  EXPECT_EQ(ReadFile(run.drive_d.File("LIB.BIB")), kFiveLineLibrary);
  // The global question and the five lines of the record.
  EXPECT_EQ(LogLines(ReadFile(run.drive_d.File("NEU.BIB"))).size(), 6u);
}

// A name with umlauts: the mirror is written under its host spelling in its library's own text
// form, is found again by its name in any case, and the program ends in order.
TEST(MirrorLibrary, UnderAnUmlautNameInTheLibrarysOwnForm) {
  DialogRun run;
  // Several of these characters have no place in code page 437, so the copy can match only if it
  // is made from the file's own bytes and not from the converted text.
  Touch(run.drive_d.File("LIB.BIB"),
        "\xEF\xBB\xBF Preise in € \r\n(\r\n„Haus“ – œuvre… 🏠\r\n#\r\nhouse – 5 €\r\n)\r\n");
  // "müll" is refused and the name dialog comes back, so it has to be cancelled before the menu
  // can be left.
  std::string script = LoadFromDriveD() + kMirror + "type MÜLL\n" + kNameOk +
                       "wait 0.3\nkey Space\n" + kMirror + "type müll\n" + kNameOk +
                       run.ShotDuringMessage("again.pgm") + "key Space\n" + kNameCancel + kLeave +
                       "key Enter\n";
  const RunResult result = run.Start(script);
  // This script leaves through the menu, hence 0 and not the 3 of a script that runs out.
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(ReadFile(run.drive_d.File("MÜLL.BIB")),
            "\xEF\xBB\xBF Preise in € \r\n(\r\nhouse – 5 €\r\n#\r\n„Haus“ – œuvre… 🏠\r\n)\r\n");
  EXPECT_EQ(MessageLine(run.Screen("again.pgm"), 10, 54, 15),
            "ERROR: Bibliothek gibt es bereits oder keine Eingabe !")
      << "müll is the name of the mirror just written";
}

TEST(MirrorLibrary, CancelWritesNothing) {
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"), kFiveLineLibrary);
  std::string script =
      LoadFromDriveD() + kMirror + "type NEU\n" + kNameCancel + run.Shot("after.pgm");
  ASSERT_EQ(run.Start(script).exit_status, 3);
  // Counting the entries also finds a file written under an unexpected name; the one entry is
  // LIB.BIB.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.drive_d.path),
                          std::filesystem::directory_iterator()),
            1);
  // (60, 230) lies inside the name dialog, just beside its first line of text.
  EXPECT_EQ(run.Screen("after.pgm").At(60, 230), 0) << "the dialog is gone";
}

// Exchanging question and answer needs one line on each side; "Haus" and "Heim" would become a
// question of two lines.
TEST(MirrorLibrary, ALibraryWithSeveralAnswersInARecordIsNotMirrored) {
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"),
        CrLfLines({"Englisch", "(", "house", "#", "Haus", "Heim", ")"}));
  // No key is sent: this message has to go away by itself within the wait. A name dialog opened
  // after it would still be up in after.pgm.
  std::string script = LoadFromDriveD() + kMirror + run.ShotDuringMessage("refused.pgm") +
                       "wait 2\n" + run.Shot("after.pgm");
  ASSERT_EQ(run.Start(script).exit_status, 3);
  Pgm refused = run.Screen("refused.pgm");
  EXPECT_EQ(MessageLine(refused, 10, 59, 14),
            "INFO: Mehrfachantworten/fragen gefunden -> Das geht nicht !");
  EXPECT_EQ(run.Screen("after.pgm").At(13, 223), 0) << "gone after a second, no name asked";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(run.drive_d.path),
                          std::filesystem::directory_iterator()),
            1);
}

}  // namespace
