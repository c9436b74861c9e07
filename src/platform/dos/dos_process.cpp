// Running a host program and waiting for it while the window keeps answering: the printer
// command and the command interpreter's programs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"

extern char** environ;

namespace {

constexpr int kKeepAliveMs = 10;

void KeepAlive() {
  if (g_backend.keep_alive != nullptr) g_backend.keep_alive();
}

// Whether the child has ended; its status goes to `status`.
bool Ended(pid_t pid, int& status) {
  pid_t done = waitpid(pid, &status, WNOHANG);
  return done == pid || (done < 0 && errno != EINTR);
}

// Feeds `input` to the pipe while the child runs; stops early when the child ends or stops
// reading. Returns whether the child has already ended.
bool Feed(int pipe_fd, pid_t pid, const std::string& input, int& status) {
  std::size_t done = 0;
  while (done < input.size()) {
    struct pollfd ready = {pipe_fd, POLLOUT, 0};
    if (poll(&ready, 1, kKeepAliveMs) > 0) {
      ssize_t written = write(pipe_fd, input.data() + done, input.size() - done);
      if (written < 0 && errno != EINTR && errno != EAGAIN) return false;
      if (written > 0) done += static_cast<std::size_t>(written);
    }
    KeepAlive();
    if (Ended(pid, status)) return true;
  }
  return false;
}

}  // namespace

int DosRunHostProgram(const std::vector<std::string>& argv, bool search_path,
                      const std::string* input, bool quiet_output) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipe_fds[2] = {-1, -1};
  if (input != nullptr) {
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return -1;
    }
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  }
  if (quiet_output)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  pid_t pid = 0;
  int spawned = search_path ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                            : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (input != nullptr) close(pipe_fds[0]);
  if (spawned != 0) {
    if (input != nullptr) close(pipe_fds[1]);
    return -1;
  }

  int status = 0;
  bool ended = false;
  if (input != nullptr) {
    // A child that stops reading must not end this process with SIGPIPE.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
    ended = Feed(pipe_fds[1], pid, *input, status);
    close(pipe_fds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
  }
  const struct timespec pause = {0, kKeepAliveMs * 1000000L};
  while (!ended && !Ended(pid, status)) {
    KeepAlive();
    nanosleep(&pause, nullptr);
  }
  if (!WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  // posix_spawn reports a program it could not start as exit status 127 on some systems.
  return code == 127 ? -1 : code;
}
