// Starting an outside program; running one and waiting for it, and writing to a device or FIFO
// that does not take its bytes at once, while the window keeps answering and a request to end is
// served: the printer and the command interpreter's programs.
#include <fcntl.h>
#include <poll.h>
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

// SIGTERM, then SIGKILL when it has not ended after the grace; the child is reaped either way.
void Stop(pid_t pid, int& status) {
  kill(pid, SIGTERM);
  const int64_t kill_at = MonotonicMs() + kStopGraceMs;
  while (!Ended(pid, status)) {
    if (MonotonicMs() >= kill_at) {
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return;
    }
    Turn(-1);
  }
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
  // them all): the child gets the host's defaults back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (spawn.own_group) {
    posix_spawnattr_setpgroup(&attributes, 0);
    flags |= POSIX_SPAWN_SETPGROUP;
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
  const pid_t pid = SpawnHostProgram(
      {program.argv, program.search_path, pipe_fds[0], output_fd, output_fd, false});
  if (pipe_fds[0] >= 0) close(pipe_fds[0]);
  int feed_fd = pipe_fds[1];
  if (pid < 0) {
    if (feed_fd >= 0) close(feed_fd);
    if (output_fd >= 0) close(output_fd);
    return {};
  }
  if (feed_fd >= 0) fcntl(feed_fd, F_SETFL, O_NONBLOCK);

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
      Stop(pid, status);
      if (feed_fd >= 0) close(feed_fd);
      if (output_fd >= 0) close(output_fd);
      PlatformServeEndRequest();
      return {HostProgramEnd::kStopped, 0};
    }
    if (MonotonicMs() >= give_up_ms) {
      Stop(pid, status);
      outcome.end = HostProgramEnd::kTimedOut;
      break;
    }
  }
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
