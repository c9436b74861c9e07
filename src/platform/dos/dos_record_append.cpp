// Records appended whole: each one in a single write on a descriptor opened for appending, so
// that writers at the same time never mix their records and a kill never tears one already
// written; a file grown to its limit moves aside first.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_settings.h"

namespace {

// The file the last record went to: its DOS path and where it lies on the host, found once, and
// the file (device and inode) and size it had after that record, which ended it whole; DosReset
// forgets it.
struct AppendTarget {
  std::string dos_path, host, host_dir;
  dev_t device = 0;
  ino_t inode = 0;
  off_t whole_size = -1;
};
AppendTarget g_target;

// The host path a new or existing file of a DOS path takes, or the error number.
int HostPathOf(std::string_view dos_path, std::string& host, std::string& host_dir) {
  const DosResolved place = DosResolve(dos_path, false);
  if (place.error != 0) return place.error;
  if (place.exists && place.is_directory) return dos_error::kPathFileAccess;
  if (!place.exists && DosNewFileName(place.last).empty()) return dos_error::kBadFileName;
  host = place.host;
  host_dir = place.host_dir;
  return 0;
}

// Opens the file for appending and takes its lock, which the close gives back: while another
// instance appends, the file's size and its last byte are those of a record half copied in.
int OpenForAppend(const std::string& host, struct stat& info) {
  const int fd =
      open(host.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -DosErrorFromErrno(errno);
  // A file system without locks still takes the record; only the look at the end is then loose.
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -dos_error::kPathFileAccess;
  }
  return fd;
}

// Opens the target of a DOS path, found anew when it is not the last one or has gone away.
int OpenTarget(std::string_view dos_path, struct stat& info) {
  const bool known = g_target.dos_path == dos_path;
  if (!known) {
    g_target = AppendTarget{};
    if (int error = HostPathOf(dos_path, g_target.host, g_target.host_dir)) return -error;
    g_target.dos_path.assign(dos_path);
  }
  int fd = OpenForAppend(g_target.host, info);
  if (fd < 0 && known) {
    g_target = AppendTarget{};
    return OpenTarget(dos_path, info);
  }
  return fd;
}

}  // namespace

void DosForgetAppendTargets() {
  g_target = AppendTarget{};
}

bool DosHistoryKept() {
  const auto& setting = CurrentHostSettings().history;
  return !setting || *setting != "0";
}

int DosAppendRecord(std::string_view dos_path, std::string_view record, std::string_view header,
                    std::string_view rotated_dos_path, int64_t rotate_at_bytes) {
  struct stat info;
  int fd = OpenTarget(dos_path, info);
  if (fd < 0) return -fd;
  if (info.st_size >= rotate_at_bytes) {
    close(fd);
    std::string rotated_host, rotated_dir;
    if (int error = HostPathOf(rotated_dos_path, rotated_host, rotated_dir)) return error;
    // Another instance may have moved it first: the record then goes into its new file.
    if (std::rename(g_target.host.c_str(), rotated_host.c_str()) != 0 && errno != ENOENT)
      return DosErrorFromErrno(errno);
    DosListingChanged(rotated_dir);
    fd = OpenForAppend(g_target.host, info);
    if (fd < 0) return -fd;
  }
  if (info.st_size == 0) DosListingChanged(g_target.host_dir);
  std::string bytes;
  if (info.st_size == 0) bytes.assign(header);
  // A line torn before (a crash of the machine, an editor) stays a line of its own. A file as
  // this program's last record left it still ends whole.
  const bool unchanged = g_target.device == info.st_dev && g_target.inode == info.st_ino &&
                         g_target.whole_size == info.st_size;
  char last = '\n';
  if (info.st_size > 0 && !unchanged && pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
    bytes = "\n";
  bytes.append(record);
  int error = 0;
  ssize_t written = -1;
  do {
    written = write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    error = DosErrorFromErrno(errno);
  } else if (static_cast<std::size_t>(written) != bytes.size()) {
    // A full disk took part of it: the part is cut off again where nobody has appended since,
    // so that no torn record stays behind.
    const off_t end = lseek(fd, 0, SEEK_CUR);
    if (end >= written && fstat(fd, &info) == 0 && info.st_size == end) [[maybe_unused]]
      const int cut = ftruncate(fd, end - written);
    error = dos_error::kDiskFull;
  }
  g_target.device = info.st_dev;
  g_target.inode = info.st_ino;
  g_target.whole_size = error == 0 ? info.st_size + written : -1;
  if (close(fd) != 0 && error == 0) error = DosErrorFromErrno(errno);
  return error;
}
