// The outside speech program: started without a shell in a process group of its own, so that
// cutting it off ends whatever it started too, with the text to speak on its standard input.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/speech_voices.h"

extern char** environ;

SpeechProgram SpeechProgramStart(const std::vector<std::string>& argv) {
  SpeechProgram program;
  if (argv.empty()) return program;
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec, so that no other program the platform starts holds the speech input open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return program;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The worker thread blocks every signal; the program gets an open mask and SIGPIPE back.
  sigset_t none, pipe_signal;
  sigemptyset(&none);
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipe_signal);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[0]);
  if (spawned != 0) {
    close(pipe_fds[1]);
    return program;
  }
  program.pid = pid;
  program.input_fd = pipe_fds[1];
  return program;
}

void SpeechProgramFeed(SpeechProgram& program, std::string_view text) {
  // SIGPIPE is blocked in this thread: a program that stops reading makes the write fail.
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t written = write(program.input_fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<std::size_t>(written);
  }
  close(program.input_fd);
  program.input_fd = -1;
}

void SpeechProgramAwaitEnd(const SpeechProgram& program) {
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(program.pid), &info, WEXITED | WNOWAIT) != 0 &&
         errno == EINTR) {
  }
}

void SpeechProgramReap(const SpeechProgram& program) {
  int status = 0;
  while (waitpid(program.pid, &status, 0) < 0 && errno == EINTR) {
  }
}
