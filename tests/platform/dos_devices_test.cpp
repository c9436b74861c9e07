// The printer LPT1 (to a file, to a command, to the default print command, and the device errors
// of a command that fails), the command interpreter with a file path no shell could keep whole,
// and the wait for an outside program: its time limit and a request to end meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/dos.h"
#include "platform/dos_test_tree.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_program.h"
#include "platform/internal/host_settings.h"
#include "platform/platform.h"

namespace {

// As the program does from its start: a reader that goes away makes a write fail, no more.
const bool kBrokenPipesIgnored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;

void Print(const std::vector<std::string>& lines) {
  int handle = DosOpen("LPT1", DosOpenMode::kOutput);
  for (const std::string& line : lines) DosWriteLine(handle, line);
  DosClose(handle);
}

// Prints under the trap, as the printing operation does, and gives the first error.
int PrintTrapped(const std::string& printer) {
  setenv("LX_PRINTER", printer.c_str(), 1);
  ReadHostSettings();
  DosArmErrorTrap();
  Print({"Zeile"});
  unsetenv("LX_PRINTER");
  ReadHostSettings();
  return DosDisarmErrorTrap();
}

void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  chmod(path.c_str(), 0755);
}

TEST(DosPrinter, FileCommandAndDefault) {
  DosTestTree tree;
  setenv("LX_PRINTER", tree.Host("drucker.txt").c_str(), 1);
  ReadHostSettings();
  Print({"  Vokabeln", "(", "Haus \x84"});
  Print({"zweiter"});
  EXPECT_EQ(ReadFile(tree.Host("drucker.txt")), "  Vokabeln\r\n(\r\nHaus \x84\r\nzweiter\r\n");

  setenv("LX_PRINTER", ("|tee " + tree.Host("tee.txt")).c_str(), 1);
  ReadHostSettings();
  std::vector<std::string> many(20000, "eine Zeile des Drucks");
  Print(many);
  EXPECT_EQ(ReadFile(tree.Host("tee.txt")).size(), many.size() * 23);

  // Without LX_PRINTER the text goes to lp, found on the search path, in UTF-8.
  unsetenv("LX_PRINTER");
  ReadHostSettings();
  mkdir(tree.Host("bin").c_str(), 0755);
  WriteScript(tree.Host("bin/lp"), "cat > '" + tree.Host("lp.txt") + "'\n");
  std::string saved_path = getenv("PATH");
  setenv("PATH", (tree.Host("bin") + ":" + saved_path).c_str(), 1);
  Print({"an lp: \x84\x94\x81\xE1"});
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(ReadFile(tree.Host("lp.txt")), "an lp: äöüß\r\n");
}

// Lines copied from a UTF-8 file keep their own bytes on the way to the printer: a printer file
// and lp get them as the file holds them, each line ended by CR LF and no byte order mark.
TEST(DosPrinter, AFilesOwnBytesReachEveryPrinter) {
  DosTestTree tree;
  WriteFile(tree.Host("quelle.bib"), "\xEF\xBB\xBF„Haus“ – 5 €\n🏠\n");
  mkdir(tree.Host("bin").c_str(), 0755);
  WriteScript(tree.Host("bin/lp"), "cat > '" + tree.Host("lp.txt") + "'\n");
  const std::string saved_path = getenv("PATH");
  setenv("PATH", (tree.Host("bin") + ":" + saved_path).c_str(), 1);
  for (const std::string& printer : {tree.Host("drucker.txt"), std::string()}) {
    if (printer.empty())
      unsetenv("LX_PRINTER");
    else
      setenv("LX_PRINTER", printer.c_str(), 1);
    ReadHostSettings();
    const int source = DosOpen("D:\\QUELLE.BIB", DosOpenMode::kInput);
    const int handle = DosOpen("LPT1", DosOpenMode::kOutput);
    DosWriteLike(handle, source);
    std::string line;
    while (!DosEof(source)) {
      DosReadSourceLine(source, line);
      DosWriteSourceLine(handle, line);
    }
    DosClose(source);
    DosClose(handle);
    EXPECT_EQ(ReadFile(printer.empty() ? tree.Host("lp.txt") : printer), "„Haus“ – 5 €\r\n🏠\r\n")
        << (printer.empty() ? "lp" : "a printer file");
  }
  setenv("PATH", saved_path.c_str(), 1);
}

TEST(DosPrinter, DeviceErrors) {
  ASSERT_TRUE(kBrokenPipesIgnored);
  DosTestTree tree;
  EXPECT_EQ(PrintTrapped("|false"), 57);
  EXPECT_EQ(PrintTrapped("|/gibt/es/nicht"), 68);
  EXPECT_EQ(PrintTrapped("|"), 68);
  EXPECT_EQ(PrintTrapped(tree.Host("fehlt/drucker.txt")), 68);
  EXPECT_EQ(PrintTrapped("|true"), 0);
  // A FIFO: none reading it fails at the open; a reader that goes away fails the print.
  mkfifo(tree.Host("fifo").c_str(), 0600);
  EXPECT_EQ(PrintTrapped(tree.Host("fifo")), 68);
  std::atomic<bool> reading{false};
  std::thread reader([&] {
    int fd = -1;
    while (fd < 0) fd = open(tree.Host("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    reading = true;
    // The reader goes away once the print has begun to write, however slow the machine.
    int waiting_bytes = 0;
    for (int i = 0; i < 10000 && waiting_bytes == 0; ++i) {
      usleep(1000);
      ioctl(fd, FIONREAD, &waiting_bytes);
    }
    close(fd);
  });
  // The print opens the FIFO only once it has a reader.
  while (!reading) usleep(1000);
  setenv("LX_PRINTER", tree.Host("fifo").c_str(), 1);
  ReadHostSettings();
  DosArmErrorTrap();
  Print(std::vector<std::string>(100000, "eine Zeile, die keiner liest"));
  unsetenv("LX_PRINTER");
  ReadHostSettings();
  reader.join();
  EXPECT_EQ(DosDisarmErrorTrap(), 57);
}

bool Runs(pid_t pid) {
  return kill(pid, 0) == 0;
}

// The pid an outside program wrote to `pid_file` before it went to sleep.
pid_t PidIn(const std::string& pid_file) {
  return static_cast<pid_t>(std::stol(ReadFile(pid_file)));
}

int g_requests_served = 0;
void CountRequest() {
  ++g_requests_served;
}

std::string g_pid_file;
// The window is closed once the program has begun to sleep; the back end sees it when kept alive.
void CloseWindowOnceAsleep() {
  if (access(g_pid_file.c_str(), F_OK) == 0) PlatformRequestEnd();
}

// A program that outlives its time limit is stopped; so is one that ignores SIGTERM when the
// window is closed meanwhile, after which the request to end is served.
TEST(HostProgram, StoppedByItsTimeLimitAndByARequestToEnd) {
  DosTestTree tree;
  const std::string pid_file = tree.Host("pid");
  const std::string sleeper =
      "echo $$ > " + pid_file + ".neu; mv " + pid_file + ".neu " + pid_file + "; exec sleep 600";
  HostProgramOutcome timed =
      RunHostProgram({{"/bin/sh", "-c", sleeper}, false, nullptr, nullptr, 1000});
  EXPECT_EQ(timed.end, HostProgramEnd::kTimedOut);
  EXPECT_FALSE(Runs(PidIn(pid_file)));

  unlink(pid_file.c_str());
  g_pid_file = pid_file;
  void (*saved_keep_alive)() = g_backend.keep_alive;
  g_backend.keep_alive = CloseWindowOnceAsleep;
  PlatformSetEndRequestHandler(CountRequest);
  HostProgramOutcome stopped = RunHostProgram({{"/bin/sh", "-c", "trap '' TERM; " + sleeper}});
  g_backend.keep_alive = saved_keep_alive;
  PlatformSetEndRequestHandler(nullptr);
  EXPECT_EQ(stopped.end, HostProgramEnd::kStopped);
  EXPECT_EQ(g_requests_served, 1);
  EXPECT_FALSE(Runs(PidIn(pid_file)));
}

// The keep-alive lets the outside program end: after its third call it leaves the file the
// program waits for, so the program ends only if the back end was kept alive while it ran.
int g_keep_alive_calls = 0;
std::string g_go_file;
void CountKeepAlive() {
  if (++g_keep_alive_calls == 3) WriteFile(g_go_file, "");
}

TEST(DosShell, ProgramGetsTheFilePathAsOneArgument) {
  DosTestTree tree;
  g_go_file = tree.Host("weiter");
  WriteScript(tree.Host("zeige.sh"), "printf '%s|' \"$#\" \"$@\" > '" + tree.Host("argumente.txt") +
                                         "'\n" + "for i in $(seq 1000); do [ -e '" + g_go_file +
                                         "' ] && exit 0; sleep 0.01; done\n");
  const std::string odd_name = "it's \"a\"; b & c.bib";
  WriteFile(tree.Host("Kurse/" + odd_name), "");

  void (*saved_keep_alive)() = g_backend.keep_alive;
  g_backend.keep_alive = CountKeepAlive;
  DosShell("D:\\ZEIGE.SH D:\\KURSE\\" + odd_name);
  g_backend.keep_alive = saved_keep_alive;
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "1|" + tree.Host("Kurse/" + odd_name) + "|");
  EXPECT_GE(g_keep_alive_calls, 3);  // the back end stayed alive while the program ran

  DosShell("d:\\zeige.sh D:\\KURSE\\ENGLIS~1.BIB");
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")),
            "1|" + tree.Host("Kurse/Englisch Vokabeln.bib") + "|");

  // Blanks around the program and the file, and a run of them between, as a typed editor path
  // with blanks gives them.
  for (const std::string line :
       {"  D:\\ZEIGE.SH D:\\KURSE\\MATHE.BIB", "D:\\ZEIGE.SH   D:\\KURSE\\MATHE.BIB ",
        " D:\\ZEIGE.SH    D:\\KURSE\\MATHE.BIB   "}) {
    WriteFile(tree.Host("argumente.txt"), "");
    DosShell(line);
    EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "1|" + tree.Host("Kurse/Mathe.BIB") + "|")
        << "[" << line << "]";
  }
  DosShell("  D:\\ZEIGE.SH  ");
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "0|") << "a program alone gets no argument";

  DosShell("D:\\ZEIGE.SH D:\\KURSE\\x; touch " + tree.Host("BOESE") + " $(touch " +
           tree.Host("B2") + ")");
  EXPECT_EQ(access(tree.Host("BOESE").c_str(), F_OK), -1);
  EXPECT_EQ(access(tree.Host("B2").c_str(), F_OK), -1);
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")).substr(0, 2), "1|");

  // A bare name that names no file in the current directory is looked up on PATH.
  const std::string bin = tree.Host("bin");
  std::filesystem::create_directory(bin);
  WriteScript(bin + "/lxeditor",
              "printf '%s|' \"$#\" \"$@\" > '" + tree.Host("argumente.txt") + "'\n");
  const std::string saved_path = std::getenv("PATH");
  setenv("PATH", ("relativ:" + bin + ":" + saved_path).c_str(), 1);
  EXPECT_TRUE(DosProgramOnPath("lxeditor"));
  EXPECT_FALSE(DosProgramOnPath("C:lxeditor"));
  EXPECT_FALSE(DosProgramOnPath("D:\\lxeditor"));
  DosShell("lxeditor D:\\KURSE\\MATHE.BIB");
  setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(ReadFile(tree.Host("argumente.txt")), "1|" + tree.Host("Kurse/Mathe.BIB") + "|");

  // A program that is not there simply returns.
  DosShell("D:\\FEHLT.EXE D:\\KURSE\\MATHE.BIB");
  DosShell("Q:\\EDIT.COM D:\\KURSE\\MATHE.BIB");
}

}  // namespace
