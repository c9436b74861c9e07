// What the commands write to: only an ordinary file the user may write, through a symlink to its
// target, with the old file's permissions; whole or not at all, also when killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lernox/tool_run.h"

namespace {

const std::string kLibrary = CrLfLines({"G", "(", "Haus", "#", "house", ")"});

struct OutputRules : ::testing::Test {
  TempDir dir;
  void SetUp() override {
    WriteFile(dir.File("LIB.BIB"), kLibrary);
    WriteFile(dir.File("liste.csv"), "Haus,house\n");
  }
  // Every leftover temporary file of an output.
  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
      if (entry.path().filename().string().starts_with(".lernox-"))
        names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(OutputRules, ASymlinkIsFollowedAndKept) {
  std::filesystem::create_directory(dir.File("ziel"));
  WriteFile(dir.File("ziel/alt.tsv"), "alt\n");
  std::filesystem::create_symlink("ziel/alt.tsv", dir.File("link.tsv"));
  ToolRun run = RunTool({"export", "LIB.BIB", "link.tsv"}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.tsv")));
  EXPECT_TRUE(ReadFile(dir.File("ziel/alt.tsv")).ends_with("\nHaus\thouse\n"));
  EXPECT_TRUE(Temporaries().empty());

  std::filesystem::create_symlink("ziel/L.BIB", dir.File("L.BIB"));
  run = RunTool({"import", "liste.csv", "L.BIB"}, dir.path);
  EXPECT_EQ(run.status, 2) << "a link to nothing is refused";
  EXPECT_FALSE(std::filesystem::exists(dir.File("ziel/L.BIB")));
}

TEST_F(OutputRules, WhatIsNoOrdinaryWritableFileIsRefusedAndStays) {
  std::filesystem::create_directory(dir.File("ordner.tsv"));
  mkfifo(dir.File("fifo.tsv").c_str(), 0600);
  WriteFile(dir.File("fest.tsv"), "fest\n");
  chmod(dir.File("fest.tsv").c_str(), 0444);
  struct stat null_before {};
  stat("/dev/null", &null_before);
  for (const std::string& name : {dir.File("ordner.tsv"), dir.File("fifo.tsv"),
                                  std::string("/dev/null"), dir.File("fest.tsv")}) {
    SCOPED_TRACE(name);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"export", "LIB.BIB", name}, {"import", "liste.csv", name}}) {
      const ToolRun run = RunTool(words, dir.path);
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(run.err.starts_with(name + ": ")) << run.err;
      EXPECT_NE(run.err.find("nicht geschrieben"), std::string::npos) << run.err;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("ordner.tsv")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.tsv")));
  EXPECT_EQ(ReadFile(dir.File("fest.tsv")), "fest\n");
  struct stat null_after {};
  stat("/dev/null", &null_after);
  EXPECT_TRUE(S_ISCHR(null_after.st_mode));
  EXPECT_EQ(null_after.st_ino, null_before.st_ino);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(OutputRules, TheOldFilesPermissionsStay) {
  WriteFile(dir.File("OUT.BIB"), "alt\n");
  chmod(dir.File("OUT.BIB").c_str(), 0640);
  ASSERT_EQ(RunTool({"import", "liste.csv", "OUT.BIB"}, dir.path).status, 0);
  struct stat state {};
  stat(dir.File("OUT.BIB").c_str(), &state);
  EXPECT_EQ(state.st_mode & 07777, 0640u);
  // A new file gets what the umask leaves, not the temporary file's 0600.
  ASSERT_EQ(RunTool({"export", "LIB.BIB", "neu.tsv"}, dir.path).status, 0);
  stat(dir.File("neu.tsv").c_str(), &state);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(state.st_mode & 07777, 0666u & ~mask);
}

// A write that fails (here past the file-size limit, whose signal the tool ignores as the window
// does) is reported with exit status 2, and the old file stays as it was.
TEST_F(OutputRules, AFailingWriteKeepsTheOldFile) {
  std::string csv;
  for (int row = 1; row <= 2000; ++row) csv += "Frage " + std::to_string(row) + ",Antwort\n";
  WriteFile(dir.File("gross.csv"), csv);
  WriteFile(dir.File("OUT.BIB"), kLibrary);
  const std::string command =
      "ulimit -f 8 && exec '" + std::string(LX_TOOL) + "' import gross.csv OUT.BIB 2>err.txt";
  const ToolRun run = RunToolProgram("/bin/sh", {"-c", command}, dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(ReadFile(dir.File("err.txt")), "OUT.BIB: File too large; nicht geschrieben\n");
  EXPECT_EQ(ReadFile(dir.File("OUT.BIB")), kLibrary);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(OutputRules, ANameOf255BytesIsWritten) {
  const std::string name = std::string(251, 'x') + ".BIB";
  const ToolRun run = RunTool({"import", "liste.csv", name}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(RunTool({"check", name}, dir.path).status, 0);
}

// Killed at any moment, with -9 or by a signal that ends it, the command leaves the old library or
// the new one, whole; a signal's end takes the temporary file with it, a kill -9's goes at the
// next run.
TEST_F(OutputRules, KilledWhileWritingItLeavesTheOldOrTheNewFileWhole) {
  std::string csv;
  for (int row = 1; row <= 6000; ++row)
    csv += "Frage " + std::to_string(row) + ",Antwort " + std::to_string(row) + "\n";
  WriteFile(dir.File("gross.csv"), csv);
  ASSERT_EQ(RunTool({"import", "gross.csv", "NEU.BIB"}, dir.path).status, 0);
  const std::string new_library = ReadFile(dir.File("NEU.BIB"));
  std::mt19937 random(7);
  for (int round = 0; round < 24; ++round) {
    const int signal_number = round % 2 == 0 ? SIGKILL : SIGTERM;
    SCOPED_TRACE(round);
    WriteFile(dir.File("OUT.BIB"), kLibrary);
    const pid_t pid = StartTool({"import", "gross.csv", "OUT.BIB"}, dir.path);
    usleep(std::uniform_int_distribution<useconds_t>(0, 40'000)(random));
    kill(pid, signal_number);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string left = ReadFile(dir.File("OUT.BIB"));
    EXPECT_TRUE(left == kLibrary || left == new_library) << left.size();
    // A kill -9's file may stay until the next run that writes there; a SIGTERM's goes with it.
    const std::string own_prefix = ".lernox-" + std::to_string(pid) + "-";
    for (const std::string& name : Temporaries())
      EXPECT_TRUE(signal_number == SIGKILL || !name.starts_with(own_prefix)) << name;
  }
  ASSERT_EQ(RunTool({"import", "liste.csv", "OUT.BIB"}, dir.path).status, 0);
  EXPECT_TRUE(Temporaries().empty());
}

}  // namespace
