// The editor path prompt behind "Einstellungen": its window, the 38-character field with the tone
// on a 39th, Backspace on an empty field, and what the main menu stores and reports afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "support/dialog_script.h"

namespace {

using namespace dialog_script;

// Script pieces each end in a newline, so they can be joined in any order with +.
constexpr const char* kSettingsButton = "click 250 267\n";

// Has to run before the program is started. The path is the tenth line of LERNOX.SET; the other
// lines are read and written back around it.
void SetEditorPath(const DialogRun& run, const std::string& path) {
  const std::string settings = run.install.dir.File("LERNOX.SET");
  std::vector<std::string> lines = LogLines(ReadFile(settings));
  // at() throws if the file has fewer than ten lines, so the test fails here instead of writing
  // past the end.
  lines.at(9) = path;
  WriteFile(settings, CrLfLines(lines));
}

// Reads the file again from disk, so it tells what the program stored only once the run has ended.
std::string StoredEditorPath(const DialogRun& run) {
  return LogLines(ReadFile(run.install.dir.File("LERNOX.SET"))).at(9);
}

RunResult StartWithSoundLog(const DialogRun& run, const std::string& script) {
  return RunHeadless(script,
                     {run.install.Environment(), "LX_SOUND_LOG=" + run.shots.File("sound.log")},
                     run.work.path);
}

// The tones of the sound log that are not silence, as "frequency duration".
std::vector<std::string> Tones(const DialogRun& run) {
  // The start time is read only to step over it, as it depends on the run. A log line "1200 400
  // 55" becomes "400 55".
  std::vector<std::string> tones;
  std::istringstream lines(ReadFile(run.shots.File("sound.log")));
  long long start_ms = 0, duration_ms = 0;
  int freq_hz = 0;
  while (lines >> start_ms >> freq_hz >> duration_ms)
    if (freq_hz != 0) tones.push_back(std::to_string(freq_hz) + " " + std::to_string(duration_ms));
  return tones;
}

// 61 is the length of the expected error text; its characters stand 10 pixels apart.
std::string ErrorLine(const Pgm& screen) {
  return ReadRomText(screen, 20, 230, 10, 61, 15);
}

TEST(EditorPathPrompt, ShowsThePathAndRefusesA39thCharacterWithTheShortTone) {
  DialogRun run;
  SetEditorPath(run, "c:\\dos\\edit.com");
  const std::string path39 = "C:\\PROGRAMME\\TEXTE\\BEARBEIT\\EDITOR.EXEX";
  ASSERT_EQ(path39.size(), 39u);
  // menu.pgm is taken before the click because it is the picture the last screen is compared with.
  // The PNG is kept for viewing, the PGM of the same moment is read by the checks.
  std::string script =
      run.Shot("menu.pgm") + kSettingsButton + run.Shot("prompt.png") + run.Shot("prompt.pgm");
  // 15 is the length of c:\dos\edit.com. With fewer Backspaces the rest of the old path would fill
  // the field earlier and more than one character would be refused.
  for (int i = 0; i < 15; ++i) script += "key Backspace\n";  // the whole path taken off
  script += "type " + path39 + "\n" + run.Shot("full.pgm") + "key Enter\n" +
            run.ShotDuringMessage("message.pgm") + "key Space\n" + run.Shot("after.pgm");
  // Status 3 means that the script ran out while the program was still open; leaving through the
  // menu gives 0.
  ASSERT_EQ(StartWithSoundLog(run, script).exit_status, 3);

  Pgm prompt = run.Screen("prompt.pgm");
  EXPECT_EQ(prompt.At(92, 202), 12) << "the light red rim";
  EXPECT_EQ(prompt.At(100, 210), 3) << "the cyan panel";
  EXPECT_EQ(ReadRomText(prompt, 104, 215, 10, 37, 15), "Laufwerk:\\Pfad\\Programmname.Extension");
  EXPECT_EQ(ReadRomText(prompt, 104, 230, 10, 38, 15), "des Editors bzw. der Textverarbeitung.");
  EXPECT_EQ(ReadRomText(prompt, 104, 245, 10, 21, 0), "z.B.: c:\\dos\\edit.com");
  EXPECT_EQ(ReadRomText(prompt, 514, 285, 10, 2, 15), "OK");
  EXPECT_EQ(prompt.At(400, 280), 7) << "the grey entry field";
  // One cell more than the 15 characters is read, so a cursor or a leftover behind the path would
  // fail the comparison.
  EXPECT_EQ(ReadFontText(prompt, 105, 271, 9, 16, 14), "c:\\dos\\edit.com");

  EXPECT_EQ(ReadFontText(run.Screen("full.pgm"), 105, 271, 9, 39, 14), path39.substr(0, 38))
      << "the 39th character is refused and no cursor follows a full field";
  EXPECT_EQ(Tones(run), (std::vector<std::string>{"400 55", "450 110"}))
      << "one short tone for the 39th character, then the error message";
  // The path is stored although no such editor is found: the error message does not undo the
  // entry.
  EXPECT_EQ(StoredEditorPath(run), path39.substr(0, 38));
  EXPECT_EQ(ErrorLine(run.Screen("message.pgm")),
            "ERROR: Der Editor/die Textverarbeitung wurde nicht gefunden !");
  EXPECT_EQ(run.Screen("after.pgm").pixels, run.Screen("menu.pgm").pixels)
      << "the prompt and the message put the menu back";
  KeepPng(run.shots.File("prompt.png"), "editor_path_prompt.png");
}

// The 38 characters limit what can be typed and shown, not what the file may hold. With 60
// characters loaded, "x" is refused and Backspace removes the 60th, so neither changes the screen.
TEST(EditorPathPrompt, ALongerPathFromTheFileIsShownCutToTheFieldAndKeptWhole) {
  DialogRun run;
  const std::string path60 = "C:\\PROGRAMME\\TEXTVERARBEITUNG\\BEARBEITER\\VERSION7\\EDITOR.EXE";
  ASSERT_EQ(path60.size(), 60u);
  SetEditorPath(run, path60);
  std::string script = run.Shot("menu.pgm") + kSettingsButton + run.Shot("prompt.png") +
                       run.Shot("prompt.pgm") + "type x\nkey Backspace\n" + run.Shot("edited.pgm") +
                       "key Enter\n" + run.ShotDuringMessage("message.pgm") + "key Space\n" +
                       run.Shot("after.pgm");
  ASSERT_EQ(StartWithSoundLog(run, script).exit_status, 3);

  Pgm prompt = run.Screen("prompt.pgm");
  EXPECT_EQ(ReadFontText(prompt, 105, 271, 9, 38, 14), path60.substr(0, 38));
  int text_beyond_the_field = 0;
  // The text starts at 105 with 9 pixels a character, so 39 cells end before 105 + 39 * 9 = 456.
  // Any pixel of the text colour 14 from there on is text that ran out of the field.
  for (int y = 271; y <= 286; ++y)
    for (int x = 456; x <= 639; ++x) text_beyond_the_field += prompt.At(x, y) == 14;
  EXPECT_EQ(text_beyond_the_field, 0);
  EXPECT_EQ(run.Screen("edited.pgm").pixels, prompt.pixels)
      << "a character past the field is refused; Backspace takes off one that was never shown";
  // The refused "x" gives the short tone; the Backspace gives none.
  EXPECT_EQ(Tones(run), (std::vector<std::string>{"400 55", "450 110"}));
  // 60 - 1 = 59 characters, ending in "EDITOR.EX": Enter stores the whole text in memory, not the
  // 38 characters on the screen.
  EXPECT_EQ(StoredEditorPath(run), path60.substr(0, 59));
  EXPECT_EQ(run.Screen("after.pgm").pixels, run.Screen("menu.pgm").pixels)
      << "nothing of the path is left on the menu";
  KeepPng(run.shots.File("prompt.png"), "editor_path_prompt_long.png");
}

TEST(EditorPathPrompt, BackspaceOnAnEmptyFieldChangesNothingAndEnterStoresTheEmptyPath) {
  DialogRun run;
  SetEditorPath(run, "");
  std::string script = std::string(kSettingsButton) + run.Shot("empty.pgm") + "key Backspace\n" +
                       run.Shot("erased.pgm") + "key Enter\n" +
                       run.ShotDuringMessage("message.pgm") + "key Space\n";
  ASSERT_EQ(StartWithSoundLog(run, script).exit_status, 3);

  Pgm empty = run.Screen("empty.pgm");
  EXPECT_EQ(ReadFontText(empty, 105, 271, 9, 1, 14), "■"_cp) << "the cursor alone";
  EXPECT_EQ(run.Screen("erased.pgm").pixels, empty.pixels);
  // The tenth line is still there, only empty; were it missing, at(9) would throw.
  EXPECT_EQ(StoredEditorPath(run), "");
  EXPECT_EQ(ErrorLine(run.Screen("message.pgm")),
            "ERROR: Der Editor/die Textverarbeitung wurde nicht gefunden !");
}

TEST(EditorPathPrompt, AClickOnOkEndsItAndAnExistingEditorIsStoredQuietly) {
  DialogRun run;
  // LERNOX.EXE of the test's own installation serves as a file that surely exists; drive C: is the
  // host's root, so its host path follows "C:".
  const std::string editor = "C:" + run.install.dir.File("LERNOX.EXE");
  SetEditorPath(run, "");
  // The std::string is needed because two character pointers cannot be joined with +. The shot is
  // the kind used for messages, so an error box would be caught in it.
  std::string script = std::string(kSettingsButton) + "type " + editor + "\n" + "click 520 290\n" +
                       run.ShotDuringMessage("after.pgm");
  // The installation's directory name varies. A path over 38 characters would be cut while typed,
  // and the failure would look like one of the prompt.
  ASSERT_LE(editor.size(), 38u);
  ASSERT_EQ(StartWithSoundLog(run, script).exit_status, 3);
  EXPECT_EQ(StoredEditorPath(run), editor);
  // (13, 223) lies inside the message box, (100, 210) inside the prompt's panel, where the first
  // test finds 3; 0 is the menu behind both.
  EXPECT_EQ(run.Screen("after.pgm").At(13, 223), 0) << "no message";
  EXPECT_EQ(run.Screen("after.pgm").At(100, 210), 0) << "the prompt is gone";
}

}  // namespace
