// The settings file as a user meets it in bad moments, through the program itself: a save on a
// full disk keeps the old LERNOX.SET byte for byte, starts never fail while other instances save,
// a settings file that is a FIFO or a device gives the fatal report instead of a hang, SIGHUP
// ends a run with the end lines of the run log, and the signals of a write that failed (the
// file-size limit, a broken pipe) end nothing by themselves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/dialog_script.h"

using namespace dialog_script;

namespace {

// The settings button with its editor path prompt taken as it stands: the settings are saved.
constexpr const char* kSaveSettings = "click 250 267\nkey Enter\nwait 0.1\n";

void ReplaceLine(const std::string& path, int number, const std::string& text) {
  std::vector<std::string> lines = LogLines(ReadFile(path));
  lines.at(static_cast<size_t>(number - 1)) = text;
  WriteFile(path, CrLfLines(lines));
}

// The names in a directory that no DOS listing shows: temporary files left behind.
std::vector<std::string> HiddenNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

// A 64 KiB memory file system, when this machine lets the test mount one.
struct SmallFileSystem {
  TempDir dir;
  bool mounted = false;
  SmallFileSystem() {
    mounted = geteuid() == 0 && mount("tmpfs", dir.path.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted) umount2(dir.path.c_str(), MNT_DETACH);
  }
  // Writes until the file system is full.
  void Fill() const {
    FILE* filler = std::fopen(dir.File("FILLER").c_str(), "wb");
    std::string block(512, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
};

// The full disk the way this machine allows: a small file system filled up, or else a limit on
// the size of the program's files (writes past it fail as on a full disk).
TEST(SettingsSafety, ASaveOnAFullDiskKeepsTheOldSettingsByteForByte) {
  DialogRun run;
  SmallFileSystem small;
  std::string install = run.install.dir.path;
  std::function<void()> in_child;
  if (small.mounted) {
    install = small.dir.path;
    for (const char* name : {"LERNOX.SET", "LERNOX.MEN", "lernox.fnt"})
      std::filesystem::copy_file(run.install.dir.File(name), small.dir.File(name));
    std::filesystem::create_symlink(run.install.dir.File("LERNOX.EXE"),
                                    small.dir.File("LERNOX.EXE"));
    // An earlier run's line: the page it takes holds this run's start lines too.
    WriteFile(small.dir.File("LERNOX.LOG"), "========================================\r\n");
    small.Fill();
  } else {
    // The settings are longer than the limit, the start lines of the run log shorter.
    ReplaceLine(run.install.dir.File("LERNOX.SET"), 11, std::string(300, 'x'));
    in_child = [] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{200, 200};
      setrlimit(RLIMIT_FSIZE, &limit);
    };
  }
  const std::string settings = install + "/LERNOX.SET";
  const std::string before = ReadFile(settings);
  HeadlessProcess process = StartHeadless(std::string(kSaveSettings) + "wait 1\nkey Space\n",
                                          {"LERNOX=" + install, "LX_DRIVES=D=" + run.drive_d.path},
                                          run.work.path, in_child);
  RunResult result = FinishHeadless(process);
  EXPECT_EQ(result.exit_status, 1) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("Laufzeitfehler 61: Datenträger voll"), std::string::npos)
      << result.stderr_text;
  EXPECT_TRUE(ReadFile(settings) == before);
  EXPECT_EQ(HiddenNames(install), std::vector<std::string>{});

  // With room again the next start reads the old settings.
  std::filesystem::remove(install + "/FILLER");
  RunResult next = RunHeadless("close\n", {"LERNOX=" + install}, run.work.path);
  EXPECT_EQ(next.exit_status, 0) << next.stderr_text;
}

// Four instances save the settings again and again while the program starts over and over in
// the same installation: every start reads a whole settings file.
TEST(SettingsSafety, StartsNeverFailWhileOtherInstancesSave) {
  DialogRun run;
  ReplaceLine(run.install.dir.File("LERNOX.SET"), 10, run.install.dir.File("LERNOX.EXE"));
  std::string saving;
  for (int i = 0; i < 300; ++i) saving += kSaveSettings;
  saving += "close\n";
  std::vector<HeadlessProcess> savers;
  for (int i = 0; i < 4; ++i)
    savers.push_back(StartHeadless(saving, {run.install.Environment()}, run.work.path));
  for (int start = 0; start < 30; ++start) {
    RunResult result = run.Start("close\n");
    EXPECT_EQ(result.exit_status, 0) << "start " << start << ": " << result.stderr_text;
  }
  for (HeadlessProcess& saver : savers) {
    RunResult result = FinishHeadless(saver);
    EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  }
  EXPECT_EQ(HiddenNames(run.install.dir.path), std::vector<std::string>{});
  // Every run appended its lines whole: 34 runs of six lines.
  EXPECT_EQ(LogLines(run.install.Log()).size(), 34u * 6u);
}

TEST(SettingsSafety, ASettingsFileThatIsNoOrdinaryFileGivesTheFatalReport) {
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    DialogRun run;
    const std::string settings = run.install.dir.File("LERNOX.SET");
    std::filesystem::remove(settings);
    if (std::string(kind) == "fifo")
      mkfifo(settings.c_str(), 0600);
    else
      std::filesystem::create_symlink("/dev/zero", settings);
    RunResult result = run.Start("key Space\n");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.stderr_text.find("Laufzeitfehler 75: Pfad-/Dateizugriffsfehler"),
              std::string::npos)
        << result.stderr_text;
  }
}

TEST(SettingsSafety, HangUpEndsTheRunWithItsEndLines) {
  DialogRun run;
  // The script waits for longer than the test does; only the signal ends the run.
  HeadlessProcess process =
      StartHeadless("wait 100000\n", {run.install.Environment(), "LX_DRIVES=D=" + run.drive_d.path},
                    run.work.path);
  for (int tries = 0; tries < 500 && LogLines(run.install.Log()).size() < 3; ++tries) usleep(10000);
  ASSERT_EQ(LogLines(run.install.Log()).size(), 3u) << "the start lines";
  kill(process.pid, SIGHUP);
  RunResult result = FinishHeadless(process);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  std::vector<std::string> log = LogLines(run.install.Log());
  ASSERT_EQ(log.size(), 6u) << run.install.Log();
  EXPECT_EQ(log[3].substr(0, 20), "Ende der Sitzung am:");
  EXPECT_EQ(log[4].substr(0, 20), "Ende der Sitzung um:");
  EXPECT_EQ(log[5], "========================================");
}

// Under a file-size limit the run log's start lines do not fit: the fatal report for a full disk,
// not the end of the process by SIGXFSZ, and no cut-off line left for the next run to continue.
TEST(SettingsSafety, AFileSizeLimitGivesTheFatalReportWithoutATornLine) {
  DialogRun run;
  const std::string earlier(4000, '=');
  WriteFile(run.install.dir.File("LERNOX.LOG"), earlier + "\r\n");
  HeadlessProcess process =
      StartHeadless("wait 1\nkey Space\n", {run.install.Environment()}, run.work.path, [] {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
      });
  RunResult result = FinishHeadless(process, 30);
  EXPECT_EQ(result.exit_status, 1) << result.stderr_text;
  EXPECT_NE(result.stderr_text.find("Laufzeitfehler 61: Datenträger voll"), std::string::npos)
      << result.stderr_text;
  // The lines that fitted stay whole; the one that did not is gone.
  const std::string log = run.install.Log();
  ASSERT_GE(log.size(), earlier.size());
  EXPECT_EQ(log.substr(earlier.size()),
            "\r\n========================================\r\nStart der Sitzung am: 01.01.2000\r\n");
}

// SIGPIPE and SIGXFSZ from outside change nothing: the run goes on and ends in order.
TEST(SettingsSafety, SignalsOfFailedWritesEndNothing) {
  DialogRun run;
  HeadlessProcess process =
      StartHeadless("wait 100000\n", {run.install.Environment()}, run.work.path);
  for (int tries = 0; tries < 500 && LogLines(run.install.Log()).size() < 3; ++tries) usleep(10000);
  ASSERT_EQ(LogLines(run.install.Log()).size(), 3u) << "the start lines";
  kill(process.pid, SIGPIPE);
  kill(process.pid, SIGXFSZ);
  usleep(100000);
  kill(process.pid, SIGTERM);
  RunResult result = FinishHeadless(process, 30);
  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  EXPECT_EQ(LogLines(run.install.Log()).size(), 6u) << run.install.Log();
}

}  // namespace
