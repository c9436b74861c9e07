// The browser's build has no processes, and its C library lacks posix_spawnp: a program looked up
// on PATH fails there as one that is not found. In the page the back end runs the editor and the
// printer itself before anything gets here.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t* /*pid*/, const char* /*file*/,
                            const posix_spawn_file_actions_t* /*actions*/,
                            const posix_spawnattr_t* /*attributes*/, char* const* /*argv*/,
                            char* const* /*envp*/) {
  return ENOENT;
}
