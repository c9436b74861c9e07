// PlatformStart: the host's signals made the program's, and the back end chosen and opened (the
// script back end, the window, the page). A program that never starts the platform (the
// command-line tool) links none of the back ends through this file.
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "platform/internal/backend.h"
#include "platform/internal/host_settings.h"
#include "platform/platform.h"

namespace {

void OnEndSignal(int /*signal_number*/) {
  PlatformRequestEnd();
}

void InstallSignals() {
  // What a launcher leaves is not trusted: an ignored SIGCHLD would let the outside programs'
  // children vanish unreaped, so that their exit status were never known, and a blocked end signal
  // would never be served.
  signal(SIGCHLD, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A write past the file-size limit or into a pipe nobody reads fails as a write (EFBIG, EPIPE)
  // and takes the path of every failed write, instead of ending the process on the spot.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // A second signal of the same kind ends the process the host's way, should the program not
  // poll any more.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

#ifndef LX_HAVE_WEB
bool OpenWebBackend() {
  return false;
}
#endif

void PlatformStart() {
  InstallSignals();
  ReadHostSettings();
  if (const auto& script_path = CurrentHostSettings().headless_script) {
    if (!OpenHeadlessBackend(script_path->c_str())) std::exit(2);
  } else if (!OpenSdlBackend() && !OpenWebBackend()) {
#ifdef LX_HAVE_SDL
    std::fputs(
        "lernox: cannot open a window (no display?); set LX_HEADLESS to a script file to run "
        "without one\n",
        stderr);
#else
    std::fputs(
        "lernox: built without SDL2, so there is no window; set LX_HEADLESS to a script "
        "file to run headless\n",
        stderr);
#endif
    std::exit(1);
  }
  SetScreenMode(ScreenMode::kText);
  MouseDriverReset();
  KeyboardFlush();
  SpeakerReset();
}
