// Printing a library through the main menu: the lines that reach a printer file, a printer that
// fails, reported once at the end (also to a program started with SIGCHLD ignored), and a print
// command that never ends while the user asks to end, stopped with every process it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "support/dialog_script.h"

namespace {

using namespace dialog_script;

constexpr const char* kPrint = "click 250 207\n";

std::string MessageLine(const Pgm& screen, int count, int colour) {
  return ReadRomText(screen, 20, 230, 10, count, colour);
}

// Blanks at both ends, an empty line and code page 437 letters, all as stored.
const std::vector<std::string> kLibrary = {
    "  Vokabeln ", "(", "  Straße  ", "#", "street", ")", "", "(", "Mädchen", "#", "girl ", ")"};

std::string LibraryBytes() {
  std::string text;
  for (const std::string& line : kLibrary) text += Utf8ToCp437(line) + "\r\n";
  return text;
}

// The tones of a sound log ("start-ms frequency-Hz duration-ms"), as their frequencies.
std::vector<int> Tones(const std::string& log) {
  std::vector<int> tones;
  std::istringstream lines(log);
  long long start_ms = 0, duration_ms = 0;
  int freq_hz = 0;
  while (lines >> start_ms >> freq_hz >> duration_ms)
    if (freq_hz != 0) tones.push_back(freq_hz);
  return tones;
}

// The processes of a process group that have not ended (a zombie has ended).
std::vector<pid_t> LiveMembers(pid_t group) {
  std::vector<pid_t> members;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (comm) state ppid pgrp ...": the name in parentheses may hold blanks.
    const std::string stat = ReadFile(entry.path() / "stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0, pgrp = 0;
    if (fields >> state >> parent >> pgrp && pgrp == group && state != 'Z')
      members.push_back(std::stoi(name));
  }
  return members;
}

// Waits up to 10 s for every process of the group to end; what is left is killed.
std::vector<pid_t> MembersLeft(pid_t group) {
  std::vector<pid_t> left = LiveMembers(group);
  for (int tries = 0; tries < 1000 && !left.empty(); ++tries) {
    usleep(10000);
    left = LiveMembers(group);
  }
  if (!left.empty()) kill(-group, SIGKILL);
  return left;
}

// A launcher's signal state: SIGCHLD ignored, the end signals blocked.
void HostileSignalState() {
  signal(SIGCHLD, SIG_IGN);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGINT);
  sigprocmask(SIG_BLOCK, &blocked, nullptr);
}

struct PrintRun {
  DialogRun run;
  TempDir out;
  // `in_child` sets up the process the program starts in (a launcher's signal state).
  HeadlessProcess StartPrint(const std::string& printer, const std::string& script_after,
                             const std::function<void()>& in_child = {}) {
    Touch(run.drive_d.File("LIB.BIB"), LibraryBytes());
    std::string script = std::string(kLoad) + kDriveD + ClickRow(1) + kOk + "wait 2\n" + kPrint +
                         run.ShotDuringMessage("sending.pgm") + script_after;
    return StartHeadless(script,
                         {run.install.Environment(), "LX_DRIVES=D=" + run.drive_d.path,
                          "LX_PRINTER=" + printer, "LX_SOUND_LOG=" + out.File("sound.log")},
                         run.work.path, in_child);
  }
  RunResult Print(const std::string& printer, const std::string& script_after,
                  const std::function<void()>& in_child = {}) {
    HeadlessProcess process = StartPrint(printer, script_after, in_child);
    return FinishHeadless(process, 30);
  }
};

TEST(PrintLibrary, APrinterFileReceivesEveryLineAsStored) {
  PrintRun print;
  const std::string printer = print.out.File("lpt1.txt");
  RunResult result = print.Print(printer, "wait 2\n" + print.run.Shot("after.pgm"));
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  EXPECT_EQ(ReadFile(printer), LibraryBytes()) << "12 lines, each ended by CR LF, blanks kept";
  EXPECT_EQ(MessageLine(print.run.Screen("sending.pgm"), 47, 14),
            "INFO: Sende Bibliotheksdatei an Drucker LPT1...");
  EXPECT_EQ(print.run.Screen("after.pgm").At(13, 223), 0) << "no message at the end";
  EXPECT_EQ(Tones(ReadFile(print.out.File("sound.log"))), std::vector<int>{});
}

// A command that ends in failure, a printer file that cannot be opened, a FIFO nobody reads and a
// directory: the print goes on to the end of the library, then the bell and one error message.
// Started with SIGCHLD ignored, the program still learns the command's exit status.
class FailingPrinter : public testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(FailingPrinter, IsReportedOnceAtTheEnd) {
  PrintRun print;
  std::string printer = std::get<0>(GetParam());
  if (printer[0] != '|') printer = print.out.File(printer);
  if (printer == print.out.File("fifo")) mkfifo(printer.c_str(), 0600);
  if (printer == print.out.File("ordner")) mkdir(printer.c_str(), 0700);
  RunResult result =
      print.Print(printer,
                  "wait 1\n" + print.run.ShotDuringMessage("error.pgm") + "key Space\n" +
                      print.run.Shot("after.pgm") + "wait 2\n" + print.run.Shot("later.pgm"),
                  std::get<1>(GetParam()) ? HostileSignalState : std::function<void()>{});
  ASSERT_EQ(result.exit_status, 3) << result.stderr_text;

  Pgm error = print.run.Screen("error.pgm");
  EXPECT_EQ(MessageLine(error, 53, 15), "ERROR: Drucker LPT1 nicht bereit oder ausgeschaltet !");
  EXPECT_EQ(error.At(13, 223), 4);
  EXPECT_EQ(print.run.Screen("after.pgm").At(13, 223), 0);
  EXPECT_EQ(print.run.Screen("later.pgm").At(13, 223), 0) << "no second message";
  // The console bell, then the error tone, once each.
  EXPECT_EQ(Tones(ReadFile(print.out.File("sound.log"))), (std::vector<int>{800, 450}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingPrinter,
    testing::Values(std::tuple("|false", false), std::tuple("|/no/such/printer", false),
                    std::tuple("kein/ordner/lpt1.txt", false), std::tuple("fifo", false),
                    std::tuple("ordner", false), std::tuple("|false", true)),
    [](const testing::TestParamInfo<std::tuple<const char*, bool>>& param_info) {
      return std::to_string(param_info.index);
    });

// What a print command writes (lp's "request id is ..." or its error) reaches neither the
// terminal nor the screen; after a failed print its first line is in the run log.
TEST(PrintLibrary, TheCommandsOutputGoesToTheRunLogWhenItFails) {
  struct Case {
    const char* output;  // written to standard output and error
    int status;
    std::vector<std::string> log_lines;  // after the three start lines
  };
  const Case cases[] = {
      {"echo 'request id is PDF-7 (1 file(s))'", 0, {}},
      {"echo 'lp: Error - No default destination.' >&2; echo 'zweite Zeile' >&2",
       1,
       {"Drucker: lp: Error - No default destination."}},
      {"printf 'lp: Fehler bei Größe' >&2", 1, {Utf8ToCp437("Drucker: lp: Fehler bei Größe")}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.output);
    PrintRun print;
    const std::string command = print.out.File("lp.sh");
    WriteFile(command, std::string("#!/bin/sh\ncat >/dev/null\n") + test.output + "\nexit " +
                           std::to_string(test.status) + "\n");
    chmod(command.c_str(), 0755);
    RunResult result =
        print.Print("|" + command, test.status != 0 ? "wait 1\nkey Space\n" : "wait 2\n");
    ASSERT_EQ(result.exit_status, 3) << result.stderr_text;
    EXPECT_EQ(result.stderr_text, "script ended\n") << "only the script's own end";
    std::vector<std::string> log = LogLines(print.run.install.Log());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 3, log.end()), test.log_lines);
  }
}

// A print command that never ends, a script whose child sleeps. A signal to end stops the
// command's whole process group (one that ignores SIGTERM is killed) and ends the run in order
// with its end lines, also when the program started with the end signals blocked.
struct EndRequest {
  const char* name;
  int signal_number;
  bool command_ignores_term;
  bool hostile_start;
};

class EndDuringPrint : public testing::TestWithParam<EndRequest> {};

TEST_P(EndDuringPrint, StopsTheCommandsGroupAndEndsInOrder) {
  PrintRun print;
  const EndRequest& request = GetParam();
  const std::string pid_file = print.out.File("pid");
  const std::string command = print.out.File("drucker.sh");
  WriteFile(command, std::string("#!/bin/sh\n") +
                         (request.command_ignores_term ? "trap '' TERM\n" : "") + "echo $$ > '" +
                         pid_file + ".neu' && mv '" + pid_file + ".neu' '" + pid_file +
                         "'\nsleep 600\necho nach dem Schlaf\n");
  chmod(command.c_str(), 0755);
  HeadlessProcess process =
      print.StartPrint("|" + command, "wait 1000\n",
                       request.hostile_start ? HostileSignalState : std::function<void()>{});
  for (int tries = 0; tries < 2000 && access(pid_file.c_str(), F_OK) != 0; ++tries) usleep(10000);
  ASSERT_EQ(access(pid_file.c_str(), F_OK), 0) << "the print command did not start";
  const pid_t child = std::stoi(ReadFile(pid_file));
  EXPECT_EQ(getpgid(child), child) << "the command leads a group of its own";
  for (int tries = 0; tries < 2000 && LiveMembers(child).size() < 2; ++tries) usleep(10000);
  EXPECT_EQ(LiveMembers(child).size(), 2u) << "the script and its sleep";
  kill(process.pid, request.signal_number);
  RunResult result = FinishHeadless(process, 30);

  EXPECT_EQ(result.exit_status, 0) << result.stderr_text;
  std::vector<std::string> log = LogLines(print.run.install.Log());
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[3].substr(0, 20), "Ende der Sitzung am:");
  EXPECT_EQ(log[5], "========================================");
  EXPECT_EQ(MembersLeft(child), std::vector<pid_t>{}) << "processes of the command still run";
}

INSTANTIATE_TEST_SUITE_P(Requests, EndDuringPrint,
                         testing::Values(EndRequest{"term", SIGTERM, true, false},
                                         EndRequest{"hangup", SIGHUP, false, false},
                                         EndRequest{"interrupt", SIGINT, false, false},
                                         EndRequest{"term_after_blocked", SIGTERM, false, true},
                                         EndRequest{"hangup_after_blocked", SIGHUP, true, true}),
                         [](const testing::TestParamInfo<EndRequest>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
