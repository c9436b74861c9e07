// PrepareToolProcess: what lernox-tool sets up before a command runs.
#include <csignal>
#include <cstdlib>
#include <string>

#include "lernox/lernox_tool.h"

void PrepareToolProcess() {
  // A full disk or a closed pipe is an error of the write that meets it, as in the window.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveTemporaryOnSignals();
  // Drive C: is the host's root here, whatever the environment maps for the window, and the
  // inputs' drive holds the descriptors of the files the commands have opened.
  const std::string drives = std::string(1, kInputDrive) + "=/proc/self/fd";
  setenv("LX_DRIVES", drives.c_str(), 1);
}
