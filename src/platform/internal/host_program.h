// Starting an outside program; running one (the editor, a print command) and waiting for it while
// the program keeps serving the window and requests to end, and writing to a device or FIFO that
// way.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kHostProgramOutputBytes = 4096;

// An outside program to run.
struct HostProgram {
  std::vector<std::string> argv;       // argv[0]: a path, or a name looked up on PATH
  bool search_path = false;            // look argv[0] up on PATH
  const std::string* input = nullptr;  // fed to its standard input (else it inherits ours)
  // Gets what it writes to standard output and error (the first kHostProgramOutputBytes); else
  // it writes to ours.
  std::string* output = nullptr;
  int time_limit_ms = 0;  // stopped when it runs longer; 0: no limit
};

enum class HostProgramEnd {
  kExited,      // it ended by itself with `exit_status`
  kNotStarted,  // it could not be started
  kSignalled,   // a signal ended it
  kTimedOut,    // its time limit passed and it was stopped
  kStopped,     // stopped for a request to end whose handler returned
};

struct HostProgramOutcome {
  HostProgramEnd end = HostProgramEnd::kNotStarted;
  int exit_status = 0;
};

// How an outside program starts: without a shell, with an open signal mask and the host's default
// for every signal. A descriptor of -1 leaves the child ours.
struct HostSpawn {
  const std::vector<std::string>& argv;  // argv[0]: a path, or a name looked up on PATH
  bool search_path = false;
  int input_fd = -1;
  int output_fd = -1;
  int error_fd = -1;
  bool own_group = false;  // it leads a process group of its own
  // With a group of its own: it is given the terminal of our standard input before it runs.
  bool takes_terminal = false;
};

// Starts the program and returns at once: its process id, -1 when it could not be started.
pid_t SpawnHostProgram(const HostSpawn& spawn);

// Runs the program in a process group of its own (given our terminal when it reads it and the
// terminal is ours) and waits for it. About every 10 ms meanwhile the back end is kept alive (the
// window answers; input meanwhile is not the program's) and a request to end is looked at: it
// stops the program's whole group (SIGTERM, SIGKILL to what is left 2 s later) and then runs the
// end-request handler, which normally ends the process. The child starts with the host's default
// for every signal; where the terminal cannot be handed over (a C library before glibc 2.35), a
// program that reads ours stays in our group and is stopped alone.
HostProgramOutcome RunHostProgram(const HostProgram& program);

// Stops the group of the program RunHostProgram waits for, if any, as a request to end does, but
// without the back end (the process is ending, its window may be gone).
void StopRunningHostProgram();

// Writes all of `bytes` to `fd` (a device, a FIFO), waiting in the same way while it does not
// take them. Returns 0, the errno of a failed write, ETIMEDOUT when `time_limit_ms` (0: none)
// passed, or EINTR when a request to end came and its handler returned.
int WriteWhileServing(int fd, std::string_view bytes, int time_limit_ms);
