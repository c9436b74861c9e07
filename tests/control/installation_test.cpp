// The installed program: `cmake --install` with DESTDIR into a scratch tree made read-only, the
// lernox command run with a scratch HOME through a start, a sample load and the program end. The
// user's directory receives the settings, switches, log and samples; the tree stays as installed;
// a second run keeps the user's changes; twenty first starts at once all succeed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/dialog_script.h"

using namespace dialog_script;
namespace fs = std::filesystem;

namespace {

// Every entry of a tree with its size and modification time, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    entries[entry.path().string()] =
        std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
        std::to_string(info.st_mtim.tv_nsec) + " " + std::to_string(info.st_mode);
  }
  return entries;
}

void SetWritable(const std::string& root, bool writable) {
  const auto mode = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_symlink())
      fs::permissions(entry.path(), writable ? fs::perms::owner_write : mode, how);
  fs::permissions(root, writable ? fs::perms::owner_write : mode, how);
}

struct Installation {
  TempDir root{"lxinstall"};
  TempDir home{"lxhome"};
  TempDir shots;
  std::string user_dir = home.File(".local/share/lernox");

  Installation() {
    const std::string command = std::string("DESTDIR=") + root.path + " '" + LX_CMAKE +
                                "' --install '" + LX_BINARY_DIR + "' --prefix /usr >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    SetWritable(root.path, false);
  }
  ~Installation() { SetWritable(root.path, true); }

  // Starts the lernox command with `arguments` (words for sh) for the user whose home is
  // `user_home` (default: this installation's own).
  HeadlessProcess Start(const std::string& script, const std::string& arguments = "",
                        std::string user_home = "") const {
    if (user_home.empty()) user_home = home.path;
    // A file of its own for every start: one being rewritten cannot be run.
    static int starts = 0;
    const std::string command = shots.File("command" + std::to_string(++starts) + ".sh");
    WriteFile(command, "#!/bin/sh\nexec '" + root.File("usr/bin/lernox") + "' " + arguments + "\n");
    fs::permissions(command, fs::perms::owner_exec, fs::perm_options::add);
    return StartHeadless(script, {"HOME=" + user_home, "XDG_DATA_HOME=", "VISUAL=", "EDITOR=sh"},
                         user_home, {}, command);
  }
  RunResult Run(const std::string& script, const std::string& arguments = "",
                const std::string& user_home = "") const {
    HeadlessProcess process = Start(script, arguments, user_home);
    return FinishHeadless(process, 60);
  }
};

std::string DosPath(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  return "C:" + path;
}

TEST(Installation, LernoxCommandRunsFromAReadOnlyTreeInTheUsersDirectory) {
  Installation installed;
  const auto before = Snapshot(installed.root.path);
  // The first sample is row 3 of the list, after the directory itself and its parent.
  const std::string script = std::string(kLoad) + ClickRow(3) + kOk + "wait 2\nshot " +
                             installed.shots.File("loaded.pgm") + "\n" + kLeave + "key Enter\n";
  RunResult first = installed.Run(script);
  EXPECT_EQ(first.exit_status, 0) << first.stderr_text;
  const Pgm loaded = ReadPgm(installed.shots.File("loaded.pgm"));
  ASSERT_EQ(loaded.width, 640);
  EXPECT_EQ(PanelLine(loaded, 3), "Datei   :EINMAL1.BIB");
  EXPECT_EQ(PanelLine(loaded, 4), "Fragen  :64");

  const std::string user = installed.user_dir;
  const std::string share = installed.root.File("usr/share/lernox");
  for (const char* name : {"LERNOX.EXE", "lernox.fnt", "lernox.hil", "HANDBUCH.TXT"})
    EXPECT_EQ(fs::read_symlink(user + "/" + name), share + "/" + name) << name;
  EXPECT_EQ(ReadFile(user + "/LERNOX.MEN"), ReadFile(share + "/LERNOX.MEN"));
  std::vector<std::string> settings = LogLines(ReadFile(user + "/LERNOX.SET"));
  ASSERT_EQ(settings.size(), 20u);
  std::string shell = "/usr/bin/sh";
  if (!fs::exists(shell)) shell = "/bin/sh";
  EXPECT_EQ(settings[9], DosPath(shell)) << "the editor from $EDITOR";
  for (const auto& sample : fs::directory_iterator(share + "/BIB"))
    EXPECT_EQ(ReadFile(user + "/BIB/" + sample.path().filename().string()),
              ReadFile(sample.path()));
  std::vector<std::string> log = LogLines(ReadFile(user + "/LERNOX.LOG"));
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3].substr(0, 20), "Ende der Sitzung am:");
  EXPECT_EQ(Snapshot(installed.root.path), before) << "the installed tree is never written to";

  // The user's changes survive the next start.
  const std::string switches = std::string(ReadFile(user + "/LERNOX.MEN")) + "X\r\n";
  WriteFile(user + "/LERNOX.MEN", switches);
  WriteFile(user + "/BIB/EINMAL1.BIB", "Eigene\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
  WriteFile(user + "/LERNOX.SET", ReadFile(user + "/LERNOX.SET") + "\r\n");
  const std::string settings_text = ReadFile(user + "/LERNOX.SET");
  RunResult second = installed.Run(std::string(kLeave) + "key Enter\n");
  EXPECT_EQ(second.exit_status, 0) << second.stderr_text;
  EXPECT_EQ(ReadFile(user + "/LERNOX.MEN"), switches);
  EXPECT_EQ(ReadFile(user + "/BIB/EINMAL1.BIB"), "Eigene\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
  EXPECT_EQ(ReadFile(user + "/LERNOX.SET"), settings_text);
  EXPECT_EQ(LogLines(ReadFile(user + "/LERNOX.LOG")).size(), 12u);
  EXPECT_EQ(Snapshot(installed.root.path), before);
}

// The command starts in the directory it is given; a second installation moves only the links.
TEST(Installation, StartsInTheGivenDirectoryAndOnlyTheLinksFollowANewInstallation) {
  Installation first;
  TempDir work;
  WriteFile(work.File("EIGENE.BIB"), "Eigene\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
  const std::string script = std::string(kLoad) + ClickRow(3) + kOk + "wait 2\nshot " +
                             first.shots.File("loaded.pgm") + "\n" + kLeave + "key Enter\n";
  EXPECT_EQ(first.Run(script, "'" + work.path + "'").exit_status, 0);
  EXPECT_EQ(PanelLine(ReadPgm(first.shots.File("loaded.pgm")), 3), "Datei   :EIGENE.BIB");
  EXPECT_EQ(first.Run("", "'" + work.path + "/fehlt'").exit_status, 1) << "no such directory";

  const std::string user = first.user_dir;
  WriteFile(user + "/LERNOX.SET", ReadFile(user + "/LERNOX.SET") + "geaendert\r\n");
  const std::string settings = ReadFile(user + "/LERNOX.SET");
  Installation second;
  EXPECT_EQ(second.Run(std::string(kLeave) + "key Enter\n", "", first.home.path).exit_status, 0);
  const std::string share = second.root.File("usr/share/lernox");
  for (const char* name : {"LERNOX.EXE", "lernox.fnt", "lernox.hil", "HANDBUCH.TXT"})
    EXPECT_EQ(fs::read_symlink(user + "/" + name), share + "/" + name) << name;
  EXPECT_EQ(ReadFile(user + "/LERNOX.SET"), settings);
}

// A library given to the command, as the desktop opens one with a double click: the program starts
// in its folder with it loaded.
TEST(Installation, OpensALibraryItIsGivenLoaded) {
  Installation installed;
  TempDir work;
  WriteFile(work.File("Eigene Vokabeln.bib"), "Eigene\r\n(\r\nq\r\n#\r\na\r\n)\r\n");
  WriteFile(work.File("Andere.BIB"), "Andere\r\n");
  const std::string script = "wait 2\nshot " + installed.shots.File("loaded.pgm") + "\n" + kLoad +
                             "wait 0.5\nshot " + installed.shots.File("dialog.pgm") + "\n" +
                             kCancel + kLeave + "key Enter\n";
  EXPECT_EQ(installed.Run(script, "'" + work.File("Eigene Vokabeln.bib") + "'").exit_status, 0);
  const Pgm loaded = ReadPgm(installed.shots.File("loaded.pgm"));
  EXPECT_EQ(PanelLine(loaded, 3), "Datei   :EIGENE~1.BIB");
  EXPECT_EQ(PanelLine(loaded, 4), "Fragen  :1");
  const Pgm dialog = ReadPgm(installed.shots.File("dialog.pgm"));
  EXPECT_EQ(ListRow(dialog, 3).text, "ANDERE.BIB") << "the dialog opens on the library's folder";
  EXPECT_EQ(ListRow(dialog, 4).text, "EIGENE~1.BIB");
}

// Twenty first starts of one user at the same moment, in a few trials: every start succeeds and
// the user's directory ends up complete, with no temporary file left. A sample the user removed
// comes back at the next start; a file of the user's own under a sample's name stays.
TEST(Installation, FirstStartsAtOnceAllSucceedWithEverySample) {
  constexpr int kTrials = 3, kStarts = 20;
  Installation installed;
  const std::string share = installed.root.File("usr/share/lernox");
  for (int trial = 0; trial < kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    TempDir home{"lxhome"};
    const std::string user = home.File(".local/share/lernox");
    std::vector<HeadlessProcess> starts;
    for (int i = 0; i < kStarts; ++i) starts.push_back(installed.Start("close\n", "", home.path));
    for (HeadlessProcess& start : starts) {
      RunResult result = FinishHeadless(start, 120);
      EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
    }
    EXPECT_EQ(LogLines(ReadFile(user + "/LERNOX.SET")).size(), 20u);
    EXPECT_EQ(ReadFile(user + "/LERNOX.MEN"), ReadFile(share + "/LERNOX.MEN"));
    for (const auto& sample : fs::directory_iterator(share + "/BIB"))
      EXPECT_TRUE(ReadFile(user + "/BIB/" + sample.path().filename().string()) ==
                  ReadFile(sample.path()))
          << sample.path().filename();
    for (const std::string& dir : {user, user + "/BIB"})
      for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }

  TempDir home{"lxhome"};
  const std::string bib = home.File(".local/share/lernox/BIB");
  ASSERT_EQ(installed.Run("close\n", "", home.path).exit_status, 0);
  fs::remove(bib + "/EINMAL1.BIB");
  WriteFile(bib + "/ENGLISCH.BIB", "Eigene\r\n");
  ASSERT_EQ(installed.Run("close\n", "", home.path).exit_status, 0);
  EXPECT_TRUE(ReadFile(bib + "/EINMAL1.BIB") == ReadFile(share + "/BIB/EINMAL1.BIB"));
  EXPECT_EQ(ReadFile(bib + "/ENGLISCH.BIB"), "Eigene\r\n");
}

// An empty HOME without XDG_DATA_HOME names no directory, as an unset one does: refused.
TEST(Installation, AnEmptyHomeIsRefused) {
  Installation installed;
  const std::string command = installed.shots.File("empty-home.sh");
  WriteFile(command, "#!/bin/sh\nHOME= XDG_DATA_HOME= exec '" +
                         installed.root.File("usr/bin/lernox") + "'\n");
  fs::permissions(command, fs::perms::owner_exec, fs::perm_options::add);
  RunResult result = RunHeadless("close\n", {}, installed.shots.path, command);
  EXPECT_EQ(result.exit_status, 2) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("HOME"), std::string::npos) << result.stderr_text;
}

}  // namespace

// The commands on library files run from the installed tree without a window and without setting
// up the user's directory; --help lists them, a wrong call shows the same on standard error.
TEST(Installation, LibraryCommandsNeedNoWindowAndNoUsersDirectory) {
  Installation installed;
  const std::string lernox = installed.root.File("usr/bin/lernox");
  const std::string samples = installed.root.File("usr/share/lernox/BIB");
  const std::string out = installed.shots.File("out.txt"), err = installed.shots.File("err.txt");
  auto run = [&](const std::string& words, const std::string& launcher = "") {
    const std::string command =
        "cd '" + installed.shots.path + "' && HOME='" + installed.home.path + "' '" +
        (launcher.empty() ? lernox : launcher) + "' " + words + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(ReadFile(out).find("Aufruf: lernox [VERZEICHNIS | BIBLIOTHEK.BIB]\n"), 0u)
      << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("        lernox import [--from csv|tsv|kvtml]"), std::string::npos)
      << ReadFile(out);
  EXPECT_EQ(run("eins zwei"), 2);
  EXPECT_NE(ReadFile(err).find("        lernox check [--] DATEI..."), std::string::npos);
  EXPECT_EQ(run("--version"), 0);
  EXPECT_EQ(ReadFile(out), "LERNOX-PRO 2.0\n");

  EXPECT_EQ(run("check '" + samples + "/ENGLISCH.BIB' '" + samples + "/EINMAL1.BIB'"), 0);
  EXPECT_EQ(ReadFile(out).find(samples + "/ENGLISCH.BIB: OK, "), 0u) << ReadFile(out);
  EXPECT_EQ(run("export '" + samples + "/ENGLISCH.BIB' englisch.tsv"), 0) << ReadFile(err);
  EXPECT_EQ(run("import --title Englisch englisch.tsv NEU.BIB"), 0) << ReadFile(err);
  EXPECT_EQ(run("check NEU.BIB"), 0);
  // Through a link to the launcher, as from a folder on the user's PATH.
  const std::string link = installed.shots.File("lernox-link");
  fs::create_symlink(lernox, link);
  EXPECT_EQ(run("check NEU.BIB", link), 0) << ReadFile(err);
  EXPECT_EQ(ReadFile(out).find("NEU.BIB: OK, "), 0u) << ReadFile(out);
  EXPECT_FALSE(fs::exists(installed.user_dir)) << "no user's directory for a command";
}
