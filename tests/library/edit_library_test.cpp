// Editing a library with an external editor through the main menu: the editor's one argument, the
// text screen while it runs, the check afterwards, a new library the editor does not save, and a
// real terminal editor under tmux.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/dialog_script.h"
#include "ui/ui.h"

namespace {

using namespace dialog_script;

constexpr const char* kEdit = "click 250 187\n";

const std::string kOneRecord = CrLfLines({"Englisch", "(", "house", "#", "Haus", ")"});

void SetEditorPath(const DialogRun& run, const std::string& path) {
  const std::string settings = run.install.dir.File("LERNOX.SET");
  std::vector<std::string> lines = LogLines(ReadFile(settings));
  lines.at(9) = path;
  WriteFile(settings, CrLfLines(lines));
}

std::string LoadFromDriveD() {
  return std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n";
}

// Waits up to 30 s of real time for `done`.
template <typename Condition>
bool WaitFor(Condition done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// An editor that writes down its arguments, waits until the script has dumped the text screen
// (and writes down that it saw the dump), and appends a record to the file it was given.
void WriteFakeEditor(const std::string& path, const std::string& arguments_file,
                     const std::string& wait_for_file) {
  WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + arguments_file +
                      "'\ni=0\nwhile [ ! -e '" + wait_for_file +
                      "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i + 1)); done\n"
                      "[ -e '" +
                      wait_for_file + "' ] && echo seen >> '" + arguments_file +
                      "'\nprintf '(\\r\\nKatze\\r\\n#\\r\\ncat\\r\\n)\\r\\n' >> \"$1\"\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST(EditLibrary, TheEditorGetsTheLibraryAndTheMenuShowsTheNewCount) {
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"), kOneRecord);
  const std::string editor = run.work.File("edit.sh");
  WriteFakeEditor(editor, run.work.File("arguments.txt"), run.shots.File("running.txt"));
  SetEditorPath(run, "C:" + editor);
  std::string script = LoadFromDriveD() + run.Shot("menu.pgm") + kEdit + "shot " +
                       run.shots.File("running.png") + "\ntext " + run.shots.File("running.txt") +
                       "\nwait 0.3\n" + run.Shot("checking.pgm") + "wait 2\n" +
                       run.Shot("after.pgm");
  RunResult result = run.Start(script);
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(ReadFile(run.work.File("arguments.txt")),
            "1\n" + run.drive_d.File("LIB.BIB") + "\nseen\n")
      << "the host path as the one argument, and the screen dumped while the editor ran";
  // While the editor ran the text screen said which editor is open on which library, and what
  // ends the wait.
  std::vector<std::string> rows;
  std::istringstream text_screen(ReadFile(run.shots.File("running.txt")));
  for (std::string line; std::getline(text_screen, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 11u);
  auto row = [&](std::size_t number) { return TrimBlanks(rows[number - 1]); };
  EXPECT_EQ(row(3), "Bibliothek editieren");
  EXPECT_EQ(row(5), "Der Editor");
  EXPECT_EQ(row(6), "C:" + editor);
  EXPECT_EQ(row(7), "ist geöffnet mit der Bibliothek");
  EXPECT_EQ(row(8), "d:\\LIB.BIB");
  EXPECT_EQ(row(10), "Sichern Sie die Bibliothek und schließen Sie den Editor:");
  EXPECT_EQ(row(11), "dann geht LERNOX-PRO weiter und prüft die Bibliothek.");
  KeepPng(run.shots.File("running.png"), "editor_text_screen.png");

  Pgm checking = run.Screen("checking.pgm");
  EXPECT_EQ(ReadRomText(checking, 20, 230, 10, 46, 14),
            "INFO: Teste die Bibliotheksdatei auf Fehler...");
  const Pgm menu = run.Screen("menu.pgm");
  EXPECT_TRUE(
      std::equal(menu.pixels.begin(), menu.pixels.begin() + 640 * 59, checking.pixels.begin()))
      << "the title bar is back";
  Pgm after = run.Screen("after.pgm");
  EXPECT_EQ(PanelLine(after, 3), "Datei   :LIB.BIB");
  EXPECT_EQ(PanelLine(after, 4), "Fragen  :2");
  EXPECT_EQ(after.At(13, 223), 0) << "the message is gone";
}

TEST(EditLibrary, ANewLibraryTheEditorDoesNotSaveIsNotCreated) {
  DialogRun run;
  SetEditorPath(run, "C:/bin/true");
  // NEU in the file dialog names D:\NEU.BIB, whose check asks to create it with the editor.
  std::string script = std::string(kLoad) + kDriveD + kNewName + "type NEU\nkey Enter\n" + kOk +
                       "wait 0.3\nkey Space\nwait 2\nkey Space\n" + kEdit + "wait 1.3\n" +
                       run.ShotDuringMessage("error.pgm") + "key Space\n" + run.Shot("after.pgm");
  RunResult result = run.Start(script);
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(ReadRomText(run.Screen("error.pgm"), 20, 230, 9, 66, 15),
            "ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !");
  EXPECT_FALSE(std::filesystem::exists(run.drive_d.File("NEU.BIB")));
  EXPECT_EQ(PanelLine(run.Screen("after.pgm"), 3), "Datei   :NEU.BIB");
}

TEST(EditLibrary, AnEditorPathTypedWithBlanksAroundIsFoundAndStarted) {
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"), kOneRecord);
  // Listed after the library, which the script loads from the first row.
  const std::string editor = run.drive_d.File("Z.SH");
  WriteFile(editor,
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + run.work.File("arguments.txt") + "'\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  SetEditorPath(run, "");
  std::string script = LoadFromDriveD() + "click 250 267\ntype  D:\\Z.SH \nkey Enter\n" +
                       run.ShotDuringMessage("stored.pgm") + kEdit + "wait 2\n" +
                       run.Shot("after.pgm");
  RunResult result = run.Start(script);
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(run.Screen("stored.pgm").At(13, 223), 0) << "no message: the editor is found";
  EXPECT_EQ(LogLines(ReadFile(run.install.dir.File("LERNOX.SET"))).at(9), "D:\\Z.SH");
  EXPECT_EQ(ReadFile(run.work.File("arguments.txt")), "1\n" + run.drive_d.File("LIB.BIB") + "\n");
  EXPECT_EQ(PanelLine(run.Screen("after.pgm"), 4), "Fragen  :1");
}

// ---- Without a terminal: the desktop's terminal window ----

// A program that writes its name and arguments, one a line, to `record`.
void WriteRecordingProgram(const std::string& path, const std::string& record) {
  WriteFile(path, "#!/bin/sh\nprintf '%s\\n' \"${0##*/}\" \"$@\" > '" + record + "'\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The program runs with /dev/null as its input, as from a desktop's menu. A terminal editor then
// runs in the terminal emulator found on PATH, where a desktop is there to show it; a graphical
// one runs as it is. A terminal editor without a desktop or a terminal emulator, which would end
// at once, is not started: the message line says why.
TEST(EditLibrary, ATerminalEditorWithoutATerminalRunsInTheDesktopsTerminalWindow) {
  struct Case {
    const char* editor;  // the file name in EditorPath; "editor" links to a "nano"
    std::vector<std::string> terminals;
    const char* display;
    const char* terminal;  // the terminal window it runs in, "" for none, "-" for not run
  };
  const Case cases[] = {
      {"nano", {"x-terminal-emulator", "xterm"}, ":7", "x-terminal-emulator"},
      {"nano", {"xterm"}, ":7", "xterm"},
      {"editor", {"x-terminal-emulator"}, ":7", "x-terminal-emulator"},
      {"vi", {"x-terminal-emulator"}, ":7", "x-terminal-emulator"},
      {"gedit", {"x-terminal-emulator"}, ":7", ""},
      {"gedit", {}, ":7", ""},
      {"nano", {"x-terminal-emulator"}, "", "-"},
      {"nano", {}, ":7", "-"},
      {"editor", {}, ":7", "-"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.editor) + " with DISPLAY=" + test.display);
    DialogRun run;
    Touch(run.drive_d.File("LIB.BIB"), kOneRecord);
    const std::string record = run.work.File("started.txt");
    TempDir bin, editors;
    for (const std::string& terminal : test.terminals)
      WriteRecordingProgram(bin.File(terminal), record);
    const std::string editor = editors.File(test.editor);
    if (std::string(test.editor) == "editor") {
      WriteRecordingProgram(editors.File("nano"), record);
      std::filesystem::create_symlink(editors.File("nano"), editor);
    } else {
      WriteRecordingProgram(editor, record);
    }
    SetEditorPath(run, "C:" + editor);
    const bool not_run = std::string(test.terminal) == "-";
    RunResult result = RunHeadless(
        LoadFromDriveD() + kEdit +
            (not_run ? run.ShotDuringMessage("message.pgm") + "key Space\n" : "") + "wait 1\n",
        {run.install.Environment(), "LX_DRIVES=D=" + run.drive_d.path, "PATH=" + bin.path,
         std::string("DISPLAY=") + test.display, "WAYLAND_DISPLAY="},
        run.work.path);
    ASSERT_EQ(result.exit_status, 3) << result.stderr_text;
    const std::string library = run.drive_d.File("LIB.BIB");
    const std::string as_it_is = editor + "\n" + library + "\n";
    const std::string terminal = test.terminal;
    if (not_run) {
      EXPECT_EQ(ReadFile(record), "") << "nothing started";
      EXPECT_EQ(ReadRomText(run.Screen("message.pgm"), 20, 230, 10, 54, 15),
                "ERROR: Der Editor braucht ein Terminal (Paket xterm) !");
      continue;
    }
    EXPECT_EQ(ReadFile(record), terminal.empty()
                                    ? test.editor + ("\n" + library + "\n")
                                    : terminal + "\n-T\nLERNOX-PRO: LIB.BIB\n-e\n" + as_it_is);
  }
}

// ---- A real editor in a real terminal ----

std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/bin"}) {
    std::string path = std::string(dir) + "/" + name;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Tmux {
  std::string socket;
  int Run(const std::string& arguments) const {
    return std::system(
        ("tmux -S " + Quoted(socket) + " " + arguments + " >/dev/null 2>&1").c_str());
  }
  std::string Pane(const TempDir& dir) const {
    const std::string file = dir.File("pane.txt");
    if (std::system(("tmux -S " + Quoted(socket) + " capture-pane -p > " + Quoted(file)).c_str()) !=
        0)
      return "";
    return ReadFile(file);
  }
  void Keys(const std::string& keys) const { Run("send-keys " + keys); }
  void Text(const std::string& text) const { Run("send-keys -l " + Quoted(text)); }
  ~Tmux() { Run("kill-server"); }
};

TEST(EditLibrary, NanoUnderTmuxAddsARecordThatTheCheckCounts) {
  const std::string nano = FindProgram("nano");
  ASSERT_NE(FindProgram("tmux"), "") << "tmux is in tools/packages-test.txt";
  ASSERT_NE(nano, "") << "nano is in tools/packages-test.txt";
  DialogRun run;
  Touch(run.drive_d.File("LIB.BIB"), kOneRecord);
  SetEditorPath(run, "C:" + nano);
  const std::string script_path = run.work.File("script.txt");
  WriteFile(script_path, LoadFromDriveD() + kEdit + "shot " + run.shots.File("running.png") +
                             "\nwait 2\n" + run.Shot("after.pgm") + "quit\n");
  // The program in the terminal of a tmux session; its exit status is written down at the end.
  const std::string status_file = run.work.File("status.txt");
  WriteFile(run.work.File("run.sh"),
            "cd " + Quoted(run.work.path) + "\nenv -u LX_PRINTER " + run.install.Environment() +
                " LX_HEADLESS=" + Quoted(script_path) + " LX_DRIVES=D=" + Quoted(run.drive_d.path) +
                " " + Quoted(LX_EXE) + "\necho $? > " + Quoted(status_file) + "\n");
  Tmux tmux{run.work.File("tmux.sock")};
  ASSERT_EQ(tmux.Run("new-session -d -x 100 -y 30 sh " + Quoted(run.work.File("run.sh"))), 0);

  ASSERT_TRUE(WaitFor([&] { return tmux.Pane(run.work).find("house") != std::string::npos; }))
      << "nano shows the library:\n"
      << tmux.Pane(run.work);
  tmux.Keys("M-/");  // to the end of the file
  for (const char* line : {"(", "Katze", "#", "cat", ")"}) {
    tmux.Text(line);
    tmux.Keys("Enter");
  }
  tmux.Keys("C-o");
  ASSERT_TRUE(WaitFor([&] { return tmux.Pane(run.work).find("Write") != std::string::npos; }))
      << tmux.Pane(run.work);
  tmux.Keys("Enter");
  ASSERT_TRUE(WaitFor([&] { return tmux.Pane(run.work).find("Wrote") != std::string::npos; }))
      << tmux.Pane(run.work);
  tmux.Keys("C-x");
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(status_file); })) << tmux.Pane(run.work);
  EXPECT_EQ(ReadFile(status_file), "0\n");

  EXPECT_NE(ReadFile(run.drive_d.File("LIB.BIB")).find("Katze"), std::string::npos);
  EXPECT_EQ(PanelLine(run.Screen("after.pgm"), 4), "Fragen  :2");
}

}  // namespace
