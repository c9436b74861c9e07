// The outside speech program: started as every outside program is (SpawnHostProgram), in a process
// group of its own, so that cutting it off ends whatever it started too, with the text to speak on
// its standard input; unlike the others it runs beside the program, which never waits for it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/internal/host_program.h"
#include "platform/internal/speech_voices.h"

SpeechProgram SpeechProgramStart(const std::vector<std::string>& argv) {
  SpeechProgram program;
  int pipe_fds[2] = {-1, -1};
  // Close-on-exec, so that no other program the platform starts holds the speech input open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return program;
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    program.pid = SpawnHostProgram({argv, true, pipe_fds[0], null_fd, -1, true});
    close(null_fd);
  }
  close(pipe_fds[0]);
  if (program.pid < 0)
    close(pipe_fds[1]);
  else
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
