// The stand-in for the window in a program linked without it (the command-line tool, the tests,
// a build without SDL2): PlatformStart then finds no window to open.
#include "platform/internal/backend.h"

bool OpenSdlBackend() {
  return false;
}
