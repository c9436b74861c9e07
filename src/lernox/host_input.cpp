// The inputs of the commands: the host file a path names, opened once, and only read when it is an
// ordinary file; read whole up to a limit, or handed to the library services under the name of its
// descriptor, so that no DOS name of its folder or of its neighbours takes part.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "lernox/lernox_tool.h"

std::string OpenHostInput(const std::string& path, HostInput& input) {
  input = HostInput{};
  input.path = path;
  // Without O_NONBLOCK a FIFO would hold the open until a writer comes.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    input.missing = errno == ENOENT;
    return std::strerror(errno);
  }
  struct stat state {};
  std::string refusal;
  if (fstat(fd, &state) != 0)
    refusal = std::strerror(errno);
  else if (S_ISDIR(state.st_mode))
    refusal = "ist ein Verzeichnis; den Namen einer Datei darin angeben";
  else if (S_ISFIFO(state.st_mode))
    refusal = "ist eine benannte Pipe (FIFO), keine Datei; die Liste erst in einer Datei speichern";
  else if (S_ISCHR(state.st_mode) || S_ISBLK(state.st_mode))
    refusal = "ist ein Gerät, keine Datei; den Namen einer Datei angeben";
  else if (!S_ISREG(state.st_mode))
    refusal = "ist keine gewöhnliche Datei; den Namen einer Datei angeben";
  if (!refusal.empty()) {
    close(fd);
    return refusal;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  input.fd = fd;
  input.size_bytes = static_cast<std::uint64_t>(state.st_size);
  return "";
}

void CloseHostInput(HostInput& input) {
  if (input.fd >= 0) close(input.fd);
  input.fd = -1;
}

std::string DosPathOfHostInput(const HostInput& input) {
  return std::string(1, kInputDrive) + ":\\" + std::to_string(input.fd);
}

std::size_t ReadHostInput(const HostInput& input, char* buffer, std::size_t size,
                          std::string& error) {
  for (;;) {
    const ssize_t got = read(input.fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    error = std::strerror(errno);
    return 0;
  }
}

bool RewindHostInput(const HostInput& input, std::string& error) {
  if (lseek(input.fd, 0, SEEK_SET) == 0) return true;
  error = std::strerror(errno);
  return false;
}

std::string ReadWholeHostInput(const HostInput& input, std::size_t limit_bytes,
                               std::string& bytes) {
  bytes.clear();
  if (input.size_bytes > limit_bytes)
    return "die Datei ist größer als " + std::to_string(limit_bytes >> 20) + " MiB";
  char buffer[1 << 16];
  std::string error;
  while (std::size_t got = ReadHostInput(input, buffer, sizeof buffer, error)) {
    if (bytes.size() + got > limit_bytes)
      return "die Datei ist größer als " + std::to_string(limit_bytes >> 20) + " MiB";
    bytes.append(buffer, got);
  }
  return error;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  struct stat state_a {
  }, state_b{};
  return stat(a.c_str(), &state_a) == 0 && stat(b.c_str(), &state_b) == 0 &&
         state_a.st_dev == state_b.st_dev && state_a.st_ino == state_b.st_ino;
}
