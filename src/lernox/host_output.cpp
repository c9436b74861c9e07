// The outputs of the commands, written as the window program writes its files: into a temporary
// file beside the target, synced, renamed over the target, the directory synced. Only an ordinary
// file the user may write is replaced (a symlink is followed to its target, whose place it keeps);
// its permissions stay. A signal that ends the command removes the temporary file, and a run finds
// and removes those of dead processes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lernox/lernox_tool.h"

namespace {

constexpr std::string_view kTemporaryPrefix = ".lernox-";

// The temporary file being written, for the signal handler: a fixed buffer, since the handler may
// only make calls that are safe in it.
char g_temporary_path[PATH_MAX + 1];
volatile sig_atomic_t g_temporary_armed = 0;

void RemoveTemporaryAndEnd(int signal_number) {
  if (g_temporary_armed != 0) unlink(g_temporary_path);
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void ArmTemporary(const std::string& path) {
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  std::memcpy(g_temporary_path, path.c_str(), path.size() + 1);
  g_temporary_armed = 1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void DisarmTemporary() {
  g_temporary_armed = 0;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Temporary files ".lernox-PID-XXXXXX" of processes that are gone, left by a kill -9 or a crash.
void RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTemporaryPrefix)) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.data() + kTemporaryPrefix.size(), &end, 10);
    if (pid <= 0 || end == nullptr || *end != '-') continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::string OpenHostOutput(const std::string& path, HostOutput& output) {
  output = HostOutput{};
  output.target = path;
  struct stat link_state {};
  if (lstat(path.c_str(), &link_state) == 0) {
    struct stat state {};
    if (stat(path.c_str(), &state) != 0)
      return std::string("ein Link, der auf keine Datei zeigt; einen anderen Namen angeben");
    if (S_ISDIR(state.st_mode))
      return std::string("ist ein Verzeichnis; den Namen einer Datei angeben");
    if (S_ISFIFO(state.st_mode))
      return std::string("ist eine benannte Pipe (FIFO), keine Datei; eine Datei angeben");
    if (S_ISCHR(state.st_mode) || S_ISBLK(state.st_mode))
      return std::string("ist ein Gerät, keine Datei; eine Datei angeben");
    if (!S_ISREG(state.st_mode))
      return std::string("ist keine gewöhnliche Datei; eine Datei angeben");
    // Root may write anything: a file without any write permission is refused all the same.
    if (access(path.c_str(), W_OK) != 0 || (state.st_mode & 0222) == 0)
      return std::string(
          "ist schreibgeschützt; erst die Schreibrechte geben oder einen anderen Namen "
          "angeben");
    if (S_ISLNK(link_state.st_mode)) {
      char* real = realpath(path.c_str(), nullptr);
      if (real == nullptr) return std::strerror(errno);
      output.target = real;
      std::free(real);
    }
    output.existed = true;
    output.mode = state.st_mode & 07777;
    output.owner = state.st_uid;
    output.group = state.st_gid;
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    output.mode = 0666 & ~mask;
  }
  const std::string directory = DirectoryOf(output.target);
  RemoveStaleTemporaries(directory);
  std::string temporary =
      directory + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-XXXXXX";
  if (temporary.size() > PATH_MAX) return std::strerror(ENAMETOOLONG);
  ArmTemporary(temporary);  // the name mkstemp fills in is the one in the buffer
  output.fd = mkstemp(g_temporary_path);
  if (output.fd < 0) {
    DisarmTemporary();
    return std::strerror(errno);
  }
  output.temporary = g_temporary_path;
  fcntl(output.fd, F_SETFD, FD_CLOEXEC);
  return "";
}

std::string WriteHostOutput(HostOutput& output, std::string_view bytes) {
  if (output.fd < 0) return std::strerror(EBADF);
  if (!WriteAll(output.fd, bytes)) return std::strerror(errno);
  return "";
}

std::string CommitHostOutput(HostOutput& output,
                             std::string (*accept)(const std::string& written_path)) {
  std::string error;
  if (fchmod(output.fd, output.mode) != 0) error = std::strerror(errno);
  // As root the replacement keeps the old file's owner; a user can only keep their own.
  if (error.empty() && output.existed && geteuid() == 0 &&
      fchown(output.fd, output.owner, output.group) != 0)
    error = std::strerror(errno);
  if (error.empty() && fsync(output.fd) != 0) error = std::strerror(errno);
  if (close(output.fd) != 0 && error.empty()) error = std::strerror(errno);
  output.fd = -1;
  if (error.empty() && accept != nullptr) error = accept(output.temporary);
  if (error.empty() && rename(output.temporary.c_str(), output.target.c_str()) != 0)
    error = std::strerror(errno);
  if (!error.empty()) {
    AbandonHostOutput(output);
    return error;
  }
  DisarmTemporary();
  output.temporary.clear();
  const int directory =
      open(DirectoryOf(output.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    if (fsync(directory) != 0 && errno != EINVAL) error = std::strerror(errno);
    close(directory);
  }
  return error;
}

void AbandonHostOutput(HostOutput& output) {
  if (output.fd >= 0) close(output.fd);
  output.fd = -1;
  if (!output.temporary.empty()) unlink(output.temporary.c_str());
  output.temporary.clear();
  DisarmTemporary();
}

std::string ReplaceHostFile(const std::string& path, std::string_view bytes,
                            std::string (*accept)(const std::string& written_path)) {
  HostOutput output;
  std::string error = OpenHostOutput(path, output);
  if (error.empty()) error = WriteHostOutput(output, bytes);
  if (error.empty()) return CommitHostOutput(output, accept);
  AbandonHostOutput(output);
  return error;
}

void RemoveTemporaryOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveTemporaryAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction before {};
    // A signal ignored by whoever started us stays ignored.
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}
