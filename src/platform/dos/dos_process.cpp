// Starting an outside program; running one and waiting for it, and writing to a device or FIFO
// that does not take its bytes at once, while the window keeps answering and a request to end is
// served: the printer and the command interpreter's programs.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/internal/backend.h"
#include "platform/internal/host_program.h"

extern char** environ;

// Whether a spawned child can be handed the terminal (glibc 2.35 on).
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 35)
#define LX_SPAWN_HANDS_TERMINAL 1
constexpr bool kSpawnHandsTerminal = true;
#else
constexpr bool kSpawnHandsTerminal = false;
#endif

namespace {

constexpr int kTurnMs = 10;
constexpr int64_t kStopGraceMs = 2000;

int64_t MonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// The moment a time limit passes; INT64_MAX for none.
int64_t Deadline(int time_limit_ms) {
  return time_limit_ms > 0 ? MonotonicMs() + time_limit_ms : INT64_MAX;
}

// Sleeps until `fd` (-1: none) takes bytes, a signal comes or kTurnMs have passed, then keeps the
// back end alive. Whether `fd` is ready.
bool Turn(int fd) {
  struct pollfd ready = {fd, POLLOUT, 0};
  int got = poll(&ready, fd >= 0 ? 1 : 0, kTurnMs);
  g_backend.keep_alive();
  return got > 0;
}

// Whether the child has ended; its status goes to `status`.
bool Ended(pid_t pid, int& status) {
  pid_t done = waitpid(pid, &status, WNOHANG);
  return done == pid || (done < 0 && errno != EINTR);
}

// The outside program that runs now, the leader of its process group (0 while none does), and
// whether it has the terminal.
pid_t g_running_group = 0;
bool g_running_has_terminal = false;

// A program kept in our group (it could not be handed the terminal) is signalled alone.
void SignalGroup(pid_t group, int signal_number) {
  if (kill(-group, signal_number) != 0) kill(group, signal_number);
}

// Whether nothing of the group is left: its leader reaped, and no other member.
bool GroupGone(pid_t group, bool leader_reaped) {
  return leader_reaped && kill(-group, 0) != 0 && errno == ESRCH;
}

// SIGTERM to the whole group, then SIGKILL to what is left of it after the grace; the leader is
// reaped either way. Meanwhile the back end is kept alive, unless the process is ending and its
// back end may be gone (the connection lost).
void StopGroup(pid_t group, int& status, bool keep_alive) {
  SignalGroup(group, SIGTERM);
  const int64_t kill_at = MonotonicMs() + kStopGraceMs;
  bool reaped = false;
  while (!GroupGone(group, reaped)) {
    if (!reaped) reaped = Ended(group, status);
    if (MonotonicMs() >= kill_at) {
      SignalGroup(group, SIGKILL);
      while (!reaped && waitpid(group, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    if (keep_alive) {
      Turn(-1);
    } else {
      struct timespec pause = {0, kTurnMs * 1000000L};
      nanosleep(&pause, nullptr);
    }
  }
}

// The terminal an outside program reads, when it is ours and in the foreground: the program gets
// it for the time it runs, so that its own process group may read it.
bool OwnsTerminal() {
  return isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Takes the terminal back; SIGTTOU, which a call from a background group would raise, is held.
void TakeTerminalBack() {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  pthread_sigmask(SIG_BLOCK, &ttou, &old);
  (void)tcsetpgrp(STDIN_FILENO, getpgrp());
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// A file without a name for the child's output: it never fills up as a pipe would, and it is
// gone once closed. -1 when none can be made.
int OutputFile() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmp = dir != nullptr && dir[0] == '/' ? dir : "/tmp";
  int fd = open(tmp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = tmp + "/lernox-XXXXXX";  // where the file system has no O_TMPFILE
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

std::string ReadOutput(int fd) {
  std::string output(kHostProgramOutputBytes, '\0');
  ssize_t got = pread(fd, output.data(), output.size(), 0);
  output.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return output;
}

}  // namespace

pid_t SpawnHostProgram(const HostSpawn& spawn) {
  if (spawn.argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : spawn.argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int fds[] = {spawn.input_fd, spawn.output_fd, spawn.error_fd};
  for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target)
    if (fds[target] >= 0) posix_spawn_file_actions_adddup2(&actions, fds[target], target);
  // Ignored signals stay ignored across exec, and a blocked one blocked (the speech worker blocks
  // them all; this process ignores SIGPIPE and SIGXFSZ, a launcher may have left others): the
  // child gets the host's defaults back for every one.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigfillset(&defaults);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (spawn.own_group) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
#ifdef LX_SPAWN_HANDS_TERMINAL
    // The child takes the terminal before it runs, while its signals are still held.
    if (spawn.takes_terminal) posix_spawn_file_actions_addtcsetpgrp_np(&actions, STDIN_FILENO);
#endif
  }
  posix_spawnattr_setflags(&attributes, flags);
  pid_t pid = 0;
  int spawned = spawn.search_path
                    ? posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ)
                    : posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

HostProgramOutcome RunHostProgram(const HostProgram& program) {
  if (g_backend.run_program != nullptr) {
    const int status = g_backend.run_program(program.argv, program.input);
    return status < 0 ? HostProgramOutcome{} : HostProgramOutcome{HostProgramEnd::kExited, status};
  }
  if (program.argv.empty()) return {};
  int pipe_fds[2] = {-1, -1};
  if (program.input != nullptr && pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  if (program.output != nullptr) program.output->clear();
  const int output_fd = program.output != nullptr ? OutputFile() : -1;
  // Its own process group, so that it is stopped with whatever it starts (a script's children);
  // one that reads our terminal is handed it, or, where that cannot be done, stays in our group.
  const bool needs_terminal = program.input == nullptr && OwnsTerminal();
  const bool own_group = !needs_terminal || kSpawnHandsTerminal;
  const bool takes_terminal = needs_terminal && own_group;
  const pid_t pid = SpawnHostProgram({program.argv, program.search_path, pipe_fds[0], output_fd,
                                      output_fd, own_group, takes_terminal});
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  int feed_fd = pipe_fds[1];
  if (pid < 0) {
    if (feed_fd >= 0) close(feed_fd);
    if (output_fd >= 0) close(output_fd);
    return {};
  }
  if (feed_fd >= 0) fcntl(feed_fd, F_SETFL, O_NONBLOCK);
  g_running_group = pid;
  g_running_has_terminal = takes_terminal;

  const int64_t give_up_ms = Deadline(program.time_limit_ms);
  std::size_t fed = 0;
  int status = 0;
  HostProgramOutcome outcome;
  while (true) {
    if (feed_fd >= 0 && fed == program.input->size()) {
      close(feed_fd);  // the end of its input
      feed_fd = -1;
    }
    if (Turn(feed_fd) && feed_fd >= 0) {
      ssize_t written = write(feed_fd, program.input->data() + fed, program.input->size() - fed);
      if (written > 0) fed += static_cast<std::size_t>(written);
      // A child that stops reading (EPIPE) gets no more; it ends in its own time.
      if (written < 0 && errno != EINTR && errno != EAGAIN) fed = program.input->size();
    }
    if (Ended(pid, status)) break;
    if (PlatformEndRequested()) {
      StopGroup(pid, status, true);
      g_running_group = 0;
      if (takes_terminal) TakeTerminalBack();
      if (feed_fd >= 0) close(feed_fd);
      if (output_fd >= 0) close(output_fd);
      PlatformServeEndRequest();
      return {HostProgramEnd::kStopped, 0};
    }
    if (MonotonicMs() >= give_up_ms) {
      StopGroup(pid, status, true);
      outcome.end = HostProgramEnd::kTimedOut;
      break;
    }
  }
  g_running_group = 0;
  if (takes_terminal) TakeTerminalBack();
  if (feed_fd >= 0) close(feed_fd);
  if (output_fd >= 0) {
    *program.output = ReadOutput(output_fd);
    close(output_fd);
  }
  if (outcome.end == HostProgramEnd::kTimedOut) return outcome;
  if (!WIFEXITED(status)) return {HostProgramEnd::kSignalled, 0};
  // posix_spawn reports a program it could not start as exit status 127 on some systems.
  if (WEXITSTATUS(status) == 127) return {};
  return {HostProgramEnd::kExited, WEXITSTATUS(status)};
}

void StopRunningHostProgram() {
  if (g_running_group == 0) return;
  int status = 0;
  StopGroup(g_running_group, status, false);
  g_running_group = 0;
  if (g_running_has_terminal) TakeTerminalBack();
}

int WriteWhileServing(int fd, std::string_view bytes, int time_limit_ms) {
  const int64_t give_up_ms = Deadline(time_limit_ms);
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EINTR && errno != EAGAIN) return errno;
    if (written == 0) return EIO;
    if (PlatformEndRequested()) {
      PlatformServeEndRequest();
      return EINTR;
    }
    if (MonotonicMs() >= give_up_ms) return ETIMEDOUT;
    Turn(fd);
  }
  return 0;
}
