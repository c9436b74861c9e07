// The drive the fuzz targets work on: Z: mapped to a fresh folder on the host's memory file
// system (/dev/shm, else /tmp), so that a DOS path resolves through one short directory and no
// input waits for a disk. The folder goes with everything in it when the process ends.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/dos.h"

struct MemoryDrive {
  std::string host_dir;

  MemoryDrive() {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/lxfuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    host_dir = pattern;
    setenv("LX_DRIVES", ("Z=" + host_dir).c_str(), 1);
    DosReset();
  }
  ~MemoryDrive() {
    std::error_code ignored;
    std::filesystem::remove_all(host_dir, ignored);
  }
  MemoryDrive(const MemoryDrive&) = delete;
  MemoryDrive& operator=(const MemoryDrive&) = delete;

  std::string Host(std::string_view name) const { return host_dir + "/" + std::string(name); }

  // Replaces the file `name` with `bytes`: opened, written in one call and closed, without the
  // buffer and the status call of a C stream.
  void Write(std::string_view name, std::string_view bytes) const {
    int fd = open(Host(name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) abort();
    if (!bytes.empty() &&
        write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      abort();
    if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) abort();
    close(fd);
  }

  // Empties the file `name`, made before, in one call.
  void Empty(std::string_view name) const {
    if (truncate(Host(name).c_str(), 0) != 0) abort();
  }
};
