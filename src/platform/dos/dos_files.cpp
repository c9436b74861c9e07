// Files through handles: opening for input, output, append and bytes, reading lines and input
// fields with the DOS text rules, the end-of-file test, writing lines ended by CR LF. A file
// written whole goes to a hidden file beside it that takes its name only once it is complete.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024, kSmallBufferBytes = 4096;
constexpr char kCtrlZ = 0x1A;

struct OpenFile {
  int fd = -1;
  DosOpenMode mode = DosOpenMode::kInput;
  std::string dos_path;
  bool is_printer = false;  // its bytes collect in printer_job and go out at close
  DosPrinterTarget printer;
  std::string printer_job;
  // Read files only: as large as the file and one byte more, within the two buffer sizes.
  std::unique_ptr<char[]> input;
  std::size_t input_bytes = 0, input_pos = 0, input_end = 0;
  // The file's offsets of the buffer's first byte and of the next read.
  int64_t buffer_offset = 0, read_offset = 0;
  bool at_end = false;  // the host file's end, or Ctrl-Z in a text file
  bool utf8 = false;    // a text file read as UTF-8, or text written in UTF-8
  bool bom = false;     // a text file read begins with a byte order mark
  // What ends a line written (an output), or the first line of a file read (an input).
  std::string_view line_end = "\r\n";
  // An input whose form (utf8, bom, line_end) its read is still finding.
  DosTextFormScanPtr form_scan;
  std::string output;
  // Output: the hidden file written, the name it takes at close, and whether a write failed
  // (then it never takes the name).
  std::string temp_host, final_host;
  bool write_failed = false;
  // An output for a new name (DosOpenNew): it takes the name only while no file holds it, and
  // `name_taken` says that one did at the close.
  bool exclusive = false;
  bool name_taken = false;
};

std::vector<std::unique_ptr<OpenFile>> g_files;  // handle n is entry n - 1
// A UTF-8 line's bytes on their way to code page 437, in one buffer that keeps its capacity.
std::string g_utf8_line;

bool IsReadMode(DosOpenMode mode) {
  return mode == DosOpenMode::kInput || mode == DosOpenMode::kBinary;
}

void TakeForm(OpenFile& file, const DosTextForm& form) {
  file.utf8 = form.encoding != DosTextEncoding::kCp437;
  file.bom = form.encoding == DosTextEncoding::kUtf8Bom;
  file.line_end = form.line_end;
  file.form_scan.reset();
}

// The file's form, found by a pass of its own when its read has not met the end yet (in a buffer
// of its own: the file's holds what is still to read).
OpenFile& Formed(OpenFile& file) {
  if (file.form_scan) {
    // Before the first block the read has not passed a byte order mark yet.
    const bool nothing_read = file.input_end == 0 && !file.at_end;
    const auto buffer = std::make_unique<char[]>(kBufferBytes);
    TakeForm(file, DosDetectTextForm(file.fd, buffer.get(), kBufferBytes));
    if (nothing_read && file.bom) {
      (void)lseek(file.fd, 3, SEEK_SET);
      file.buffer_offset = file.read_offset = 3;
    }
  }
  return file;
}

OpenFile* FileOf(int handle) {
  if (handle < 1 || static_cast<std::size_t>(handle) > g_files.size()) return nullptr;
  return g_files[static_cast<std::size_t>(handle - 1)].get();
}

int AddFile(std::unique_ptr<OpenFile> file) {
  for (std::size_t i = 0; i < g_files.size(); ++i) {
    if (!g_files[i]) {
      g_files[i] = std::move(file);
      return static_cast<int>(i + 1);
    }
  }
  g_files.push_back(std::move(file));
  return static_cast<int>(g_files.size());
}

// Writes what waits in the output buffer, in one write call unless the host takes less; returns
// 0 or the error number. What a failed append wrote of the buffer is cut off again where nobody
// else has appended since, so that no torn line stays for the next writer to continue.
int FlushOutput(OpenFile& file) {
  std::size_t done = 0;
  int error = 0;
  off_t append_start = file.mode == DosOpenMode::kAppend ? lseek(file.fd, 0, SEEK_END) : -1;
  while (done < file.output.size()) {
    ssize_t written = write(file.fd, file.output.data() + done, file.output.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = DosErrorFromErrno(written < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  if (error != 0) {
    file.write_failed = true;
    struct stat info;
    if (append_start >= 0 && done > 0 && fstat(file.fd, &info) == 0 &&
        info.st_size == append_start + static_cast<off_t>(done)) {
      // The failure is reported either way; a cut that fails too leaves the partial bytes.
      [[maybe_unused]] const int cut = ftruncate(file.fd, append_start);
    }
  }
  file.output.clear();
  return error;
}

// Makes a byte available, reading the next buffer when this one is used up; false at the end.
bool Refill(OpenFile& file) {
  if (file.at_end) return false;
  if (file.input_pos < file.input_end) return true;
  while (true) {
    // A request to end is served between blocks, also inside a huge line.
    PlatformServeDuringWork();
    ssize_t got = read(file.fd, file.input.get(), file.input_bytes);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) DosRaise(DosErrorFromErrno(errno), file.dos_path);
    if (got <= 0) {
      file.at_end = true;
      if (got == 0 && file.form_scan) TakeForm(file, DosTextFormScanEnd(*file.form_scan, file.fd));
      return false;
    }
    file.input_pos = 0;
    file.input_end = static_cast<std::size_t>(got);
    file.buffer_offset = file.read_offset;
    file.read_offset += got;
    if (file.form_scan)
      file.input_pos =
          DosTextFormScanBlock(*file.form_scan, std::string_view(file.input.get(), file.input_end));
    // A block that held nothing but the byte order mark leaves no byte: the next block has one.
    if (file.input_pos < file.input_end) return true;
  }
}

// Refill with its common case, a byte waiting in the buffer, answered in line.
inline bool Fill(OpenFile& file) {
  return (!file.at_end && file.input_pos < file.input_end) || Refill(file);
}

// The next byte without taking it; -1 at the end. Ctrl-Z is the end of a text file.
inline int Peek(OpenFile& file) {
  if (!Fill(file)) return -1;
  char c = file.input[file.input_pos];
  if (c == kCtrlZ && file.mode == DosOpenMode::kInput) {
    file.at_end = true;
    return -1;
  }
  return static_cast<unsigned char>(c);
}

// Takes a line end (CR LF, LF or CR) when one comes next.
void SkipLineEnd(OpenFile& file) {
  int c = Peek(file);
  if (c != '\r' && c != '\n') return;
  ++file.input_pos;
  if (c == '\r' && Peek(file) == '\n') ++file.input_pos;
}

// The bytes that end a piece of text, for each kind of file: each stop byte repeated over a word,
// so that a scan tests eight bytes at once for all of them, as a block search does, and as a table
// for the bytes behind the last whole word. In a text file Ctrl-Z ends it too. There are always
// four repeated stops (the first one again where a kind has fewer), so that a scan makes the same
// four tests for every kind.
struct StopBytes {
  static constexpr std::size_t kRepeated = 4;
  struct Kind {
    std::array<bool, 256> is_stop{};
    std::array<uint64_t, kRepeated> repeated{};
  };
  Kind in_text, in_binary;
};

constexpr StopBytes StopsAt(std::string_view stops) {
  if (stops.empty() || stops.size() + 1 > StopBytes::kRepeated) throw "one to three stop bytes";
  StopBytes table;
  auto fill = [stops](StopBytes::Kind& kind, bool with_ctrl_z) {
    const std::size_t count = stops.size() + (with_ctrl_z ? 1 : 0);
    for (std::size_t i = 0; i < StopBytes::kRepeated; ++i) {
      const std::size_t n = i < count ? i : 0;
      const auto c = static_cast<unsigned char>(n < stops.size() ? stops[n] : kCtrlZ);
      kind.is_stop[c] = true;
      kind.repeated[i] = 0x0101010101010101u * c;
    }
  };
  fill(table.in_binary, false);
  fill(table.in_text, true);
  return table;
}

constexpr StopBytes kLineEnd = StopsAt("\r\n"), kQuote = StopsAt("\""),
                    kFieldEnd = StopsAt(",\r\n");

static_assert(std::endian::native == std::endian::little, "the word scan counts from the low byte");

// The first stop byte in [begin, end), or end: sixteen bytes at a time compared with each stop
// byte at once where the processor has SSE2, else eight at a time, where a word's zero bytes
// after XOR with a repeated stop byte are its stops (the lowest byte the test marks is always a
// true one).
const char* FindStop(const char* begin, const char* end, const StopBytes::Kind& stops) {
  const char* at = begin;
#if defined(__SSE2__)
  __m128i repeated[StopBytes::kRepeated];
  for (std::size_t i = 0; i < StopBytes::kRepeated; ++i)
    repeated[i] = _mm_set1_epi8(static_cast<char>(stops.repeated[i] & 0xFF));
  for (; end - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i found = _mm_cmpeq_epi8(block, repeated[0]);
    for (std::size_t i = 1; i < StopBytes::kRepeated; ++i)
      found = _mm_or_si128(found, _mm_cmpeq_epi8(block, repeated[i]));
    if (const int mask = _mm_movemask_epi8(found); mask != 0)
      return at + std::countr_zero(static_cast<unsigned>(mask));
  }
#endif
  constexpr uint64_t kLow = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  for (; end - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    uint64_t found = 0;
    for (std::size_t i = 0; i < StopBytes::kRepeated; ++i) {
      const uint64_t x = word ^ stops.repeated[i];
      found |= (x - kLow) & ~x & kHigh;
    }
    if (found != 0) return at + std::countr_zero(found) / 8;
  }
  while (at < end && !stops.is_stop[static_cast<unsigned char>(*at)]) ++at;
  return at;
}

// Takes bytes up to (not including) the first stop, or up to the end, appending the first
// kDosMaxLineBytes of them to `out` (when given; what it held before `out_start` does not count)
// and skipping the rest; returns the byte that stopped it, -1 at the end.
int TakeUntil(OpenFile& file, const StopBytes& stops, std::string* out, std::size_t out_start = 0) {
  const StopBytes::Kind& kind = file.mode == DosOpenMode::kInput ? stops.in_text : stops.in_binary;
  while (Fill(file)) {
    const char* begin = file.input.get() + file.input_pos;
    const char* end = file.input.get() + file.input_end;
    const char* stop = FindStop(begin, end, kind);
    if (out != nullptr) {
      const std::size_t taken = std::min(out->size() - out_start, kDosMaxLineBytes);
      out->append(begin,
                  std::min(static_cast<std::size_t>(stop - begin), kDosMaxLineBytes - taken));
    }
    file.input_pos += static_cast<std::size_t>(stop - begin);
    if (stop < end) return Peek(file);
  }
  return -1;
}

// The next line when it ends in the buffer with the whole of its line end: its bytes are
// [begin, stop), and the line after it begins at buffer position `next`. A line that runs past
// the buffer, ends at Ctrl-Z, or ends in a CR that is the buffer's last byte, is left to
// TakeUntil and SkipLineEnd.
struct BufferedLine {
  const char* begin = nullptr;
  const char* stop = nullptr;
  std::size_t next = 0;
};

bool LineInBuffer(const OpenFile& file, BufferedLine& line) {
  if (file.at_end) return false;
  const char* const buffer = file.input.get();
  const char* const end = buffer + file.input_end;
  line.begin = buffer + file.input_pos;
  line.stop = FindStop(line.begin, end,
                       file.mode == DosOpenMode::kInput ? kLineEnd.in_text : kLineEnd.in_binary);
  if (line.stop == end || *line.stop == kCtrlZ) return false;
  const char* after = line.stop + 1;
  if (*line.stop == '\r') {
    if (after == end) return false;
    if (*after == '\n') ++after;
  }
  line.next = static_cast<std::size_t>(after - buffer);
  return true;
}

// Takes the next line and its line end, appending the first kDosMaxLineBytes of the line's bytes
// to `out` when given.
void TakeLine(OpenFile& file, std::string* out) {
  BufferedLine line;
  if (!LineInBuffer(file, line)) {
    TakeUntil(file, kLineEnd, out, out == nullptr ? 0 : out->size());
    SkipLineEnd(file);
    return;
  }
  if (out != nullptr)
    out->append(line.begin,
                std::min(static_cast<std::size_t>(line.stop - line.begin), kDosMaxLineBytes));
  file.input_pos = line.next;
}

// A read operation's file, or null after raising the error it meets. Every read first serves a
// request to end, so that no loop over a long file keeps the program from ending.
OpenFile* ReadableFile(int handle) {
  PlatformServeEndRequest();
  OpenFile* file = FileOf(handle);
  if (file == nullptr) {
    DosRaise(dos_error::kInputPastEnd, "");
    return nullptr;
  }
  if (!IsReadMode(file->mode)) {
    DosRaise(dos_error::kPathFileAccess, file->dos_path);
    return nullptr;
  }
  if (Peek(*file) < 0) {
    DosRaise(dos_error::kInputPastEnd, file->dos_path);
    return nullptr;
  }
  return file;
}

// Opens a host file for reading or appending, without ever waiting for a FIFO or a device: only an
// ordinary file opens, a FIFO, a device, a socket or a directory fails. Sets `error` when it fails.
int OpenExisting(const std::string& host, int flags, OpenFile& file, int& error) {
  int fd = open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = DosErrorFromErrno(errno);
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    error = dos_error::kPathFileAccess;
    return -1;
  }
  // O_NONBLOCK means nothing for an ordinary file, so it may stay.
  if (IsReadMode(file.mode)) {
    file.input_bytes = static_cast<std::size_t>(
        std::clamp<off_t>(info.st_size + 1, kSmallBufferBytes, kBufferBytes));
    file.input.reset(new char[file.input_bytes]);
  }
  return fd;
}

bool IsOrdinaryOrMissing(const std::string& host) {
  struct stat info;
  return stat(host.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)fsync(fd);
  close(fd);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the hidden files ".NAME.<pid>-<n>.tmp" in `dir` (ending in "/") that a process killed
// while saving left behind: those whose process is gone.
void RemoveStaleTempFiles(const std::string& dir) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  bool removed = false;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.size() < 8 || name[0] != '.' || !name.ends_with(".tmp")) continue;
    const std::size_t dash = name.rfind('-');
    if (dash == std::string_view::npos) continue;
    const std::size_t dot = name.rfind('.', dash);
    if (dot == std::string_view::npos || dot == 0) continue;
    const std::string_view pid_text = name.substr(dot + 1, dash - dot - 1);
    const std::string_view count_text = name.substr(dash + 1, name.size() - 4 - dash - 1);
    if (!AllDigits(pid_text) || !AllDigits(count_text)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(pid_text)));
    if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    removed = unlinkat(dirfd(listing), entry->d_name, 0) == 0 || removed;
  }
  closedir(listing);
  if (removed) DosListingChanged(dir.size() > 1 ? dir.substr(0, dir.size() - 1) : dir);
}

// Opens the hidden file an output is written to, beside the file it will replace (a link stays:
// the file it names is replaced). A new file gets the mode the host gives new files,
// a replacing one the mode of the old.
int OpenTempFile(const DosResolved& place, OpenFile& file, int& error) {
  file.final_host = place.host;
  struct stat old_info;
  // A new name's file replaces nothing: a file under the name makes its close fail instead.
  bool replaces = !file.exclusive && stat(place.host.c_str(), &old_info) == 0;
  // A file that could not be written over is not replaced either.
  if (replaces && access(place.host.c_str(), W_OK) != 0) {
    error = DosErrorFromErrno(errno);
    return -1;
  }
  if (replaces) {
    if (char* target = realpath(place.host.c_str(), nullptr)) {
      file.final_host = target;
      std::free(target);
    }
  }
  std::string dir = file.final_host.substr(0, file.final_host.rfind('/') + 1);
  std::string name = file.final_host.substr(dir.size());
  RemoveStaleTempFiles(dir);
  static unsigned counter = 0;
  while (true) {
    file.temp_host = dir + "." + name + "." + std::to_string(getpid()) + "-" +
                     std::to_string(++counter) + ".tmp";
    int fd = open(file.temp_host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = DosErrorFromErrno(errno);
      file.temp_host.clear();
      return -1;
    }
    if (replaces) (void)fchmod(fd, old_info.st_mode & 07777);
    return fd;
  }
}

int OpenHostFile(const DosResolved& place, OpenFile& file, int& error) {
  switch (file.mode) {
    case DosOpenMode::kInput:
    case DosOpenMode::kBinary:
      return OpenExisting(place.host, O_RDONLY, file, error);
    case DosOpenMode::kAppend:
      return OpenExisting(place.host, O_WRONLY | O_CREAT | O_APPEND, file, error);
    case DosOpenMode::kOutput:
      break;
  }
  // An output replaces an ordinary file only: a FIFO or a device would swallow it. A new name's
  // output replaces nothing, and finds the name held at its close.
  if (!file.exclusive && !IsOrdinaryOrMissing(place.host)) {
    error = dos_error::kPathFileAccess;
    return -1;
  }
  return OpenTempFile(place, file, error);
}

// Gives the complete hidden file the name only while no entry holds it, as one step, so that of
// two saves under one new name exactly one takes it. Returns 0, EEXIST when the name is held, or
// the errno of a failure. A file system without the exclusive rename links the file under the
// name; one without hard links either (the browser's) can only look before it renames.
int TakeNewName(const std::string& temp, const std::string& name) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  if (link(temp.c_str(), name.c_str()) == 0) {
    unlink(temp.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  // Any other failure of the link may be the file system's own (no hard links): the rename
  // reports a real one.
  struct stat info;
  if (lstat(name.c_str(), &info) == 0) return EEXIST;
  return rename(temp.c_str(), name.c_str()) == 0 ? 0 : errno;
}

// Closes an output's hidden file and gives it the file's name when every write went through;
// otherwise removes it, leaving the old file as it was. Returns 0 or the error number.
int FinishTempFile(OpenFile& file, int error) {
  if (error == 0 && file.write_failed) error = dos_error::kDiskFull;
  if (error == 0 && fsync(file.fd) != 0) error = DosErrorFromErrno(errno);
  if (close(file.fd) != 0 && error == 0) error = DosErrorFromErrno(errno);
  file.fd = -1;
  // The name may have been given to a FIFO or a device since the open.
  if (error == 0 && !file.exclusive && !IsOrdinaryOrMissing(file.final_host))
    error = dos_error::kPathFileAccess;
  if (error == 0 && file.exclusive) {
    const int taken = TakeNewName(file.temp_host, file.final_host);
    file.name_taken = taken == EEXIST;
    if (taken != 0 && !file.name_taken) error = DosErrorFromErrno(taken);
  } else if (error == 0 && rename(file.temp_host.c_str(), file.final_host.c_str()) != 0) {
    error = DosErrorFromErrno(errno);
  }
  const std::string dir = file.final_host.substr(0, file.final_host.rfind('/'));
  // The new name is on the disk only once its directory is.
  if (error == 0) SyncDirectory(dir.empty() ? "/" : dir);
  DosListingChanged(dir);
  if (error != 0 || file.name_taken) unlink(file.temp_host.c_str());
  return error;
}

}  // namespace

namespace {

// `form_from_read`: an input whose text form its one pass finds; `exclusive`: a new name's output.
int Open(std::string_view dos_path, DosOpenMode mode, bool form_from_read, bool exclusive) {
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->exclusive = exclusive;
  file->dos_path = std::string(dos_path);
  if (DosIsPrinter(dos_path)) {
    if (IsReadMode(mode)) {
      DosRaise(dos_error::kPathFileAccess, dos_path);
      return 0;
    }
    file->is_printer = true;
    if (int error = DosPrinterOpen(file->printer)) {
      DosRaise(error, dos_path);
      return 0;
    }
    return AddFile(std::move(file));
  }

  DosResolved place = DosResolve(dos_path, false);
  int error = place.error;
  // Whatever holds a new name, a directory too, is found at the close.
  if (error == 0 && place.exists && place.is_directory && !exclusive)
    error = dos_error::kPathFileAccess;
  if (error == 0 && place.last.find_first_of("*?") != std::string::npos)
    error = dos_error::kBadFileName;
  if (error == 0 && !place.exists) {
    if (IsReadMode(mode))
      error = dos_error::kFileNotFound;
    else if (DosNewFileName(place.last).empty())
      error = dos_error::kBadFileName;
  }
  if (error == 0) file->fd = OpenHostFile(place, *file, error);
  if (file->fd >= 0 && mode == DosOpenMode::kInput) {
    DosTextForm form;
    DosTextFormScanPtr scan;
    if (!form_from_read) {
      TakeForm(*file, DosDetectTextForm(file->fd, file->input.get(), file->input_bytes));
    } else if (DosKnownTextForm(file->fd, file->input.get(), file->input_bytes, form, scan)) {
      TakeForm(*file, form);
    } else {
      file->form_scan = std::move(scan);  // the read skips a byte order mark itself
    }
    if (file->bom) {
      (void)lseek(file->fd, 3, SEEK_SET);
      file->buffer_offset = file->read_offset = 3;
    }
  }
  if (file->fd >= 0 && !place.exists) DosListingChanged(place.host_dir);
  if (error != 0) {
    DosRaise(error, dos_path);
    return 0;
  }
  return AddFile(std::move(file));
}

// Closes the handle; whether a new name's file found the name taken.
bool Close(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return false;
  std::unique_ptr<OpenFile> owned = std::move(g_files[static_cast<std::size_t>(handle - 1)]);
  int error = file->fd >= 0 ? FlushOutput(*file) : 0;
  if (!file->temp_host.empty())
    error = FinishTempFile(*file, error);
  else if (file->fd >= 0 && close(file->fd) != 0 && error == 0 && !IsReadMode(file->mode))
    error = DosErrorFromErrno(errno);
  if (file->is_printer) error = DosPrinterPrint(file->printer, file->printer_job, file->utf8);
  if (error != 0) DosRaise(error, file->dos_path);
  return file->name_taken;
}

}  // namespace

int DosOpen(std::string_view dos_path, DosOpenMode mode) {
  return Open(dos_path, mode, false, false);
}

int DosOpenForOnePass(std::string_view dos_path) {
  return Open(dos_path, DosOpenMode::kInput, true, false);
}

int DosOpenNew(std::string_view dos_path) {
  return Open(dos_path, DosOpenMode::kOutput, false, true);
}

void DosClose(int handle) {
  Close(handle);
}

bool DosCloseNew(int handle) {
  return !Close(handle);
}

bool DosEof(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr || !IsReadMode(file->mode)) return true;
  return Peek(*file) < 0;
}

namespace {

// The bytes a UTF-8 sequence led by `lead` takes, 1 for a byte that leads none.
std::size_t SequenceBytes(unsigned char lead) {
  if ((lead >> 5) == 6) return 2;
  if ((lead >> 4) == 14) return 3;
  if ((lead >> 3) == 30) return 4;
  return 1;
}

// A UTF-8 line cut at the longest a line may be loses the start of the character the cut split,
// so that a copy of it holds whole characters and reads back as UTF-8.
void DropSplitCharacter(std::string& bytes) {
  std::size_t start = bytes.size();
  while (start > 0 && bytes.size() - start < 3 && (bytes[start - 1] & 0xC0) == 0x80) --start;
  if (start == 0) return;
  --start;
  if (start + SequenceBytes(static_cast<unsigned char>(bytes[start])) > bytes.size())
    bytes.resize(start);
}

}  // namespace

void DosAppendLine(int handle, std::string& text) {
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return;
  if (!Formed(*file).utf8) {
    TakeLine(*file, &text);
    return;
  }
  // A UTF-8 line that ends in the buffer is decoded where it lies.
  if (BufferedLine line; LineInBuffer(*file, line)) {
    DosAppendUtf8AsCp437(
        text,
        std::string_view(line.begin, std::min(static_cast<std::size_t>(line.stop - line.begin),
                                              kDosMaxLineBytes)));
    file->input_pos = line.next;
    return;
  }
  g_utf8_line.clear();
  TakeUntil(*file, kLineEnd, &g_utf8_line);
  SkipLineEnd(*file);
  DosAppendUtf8AsCp437(text, g_utf8_line);
}

std::string DosReadLine(int handle) {
  std::string line;
  DosAppendLine(handle, line);
  return line;
}

void DosReadSourceLine(int handle, std::string& source) {
  source.clear();
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return;
  TakeLine(*file, &source);
  if (source.size() == kDosMaxLineBytes && Formed(*file).utf8) DropSplitCharacter(source);
}

bool DosNextBufferedSourceLine(int handle, std::string_view& line) {
  OpenFile* file = FileOf(handle);
  BufferedLine buffered;
  if (PlatformEndRequested() || file == nullptr || !IsReadMode(file->mode) ||
      !LineInBuffer(*file, buffered))
    return false;
  const auto bytes = static_cast<std::size_t>(buffered.stop - buffered.begin);
  if (bytes >= kDosMaxLineBytes) return false;
  line = std::string_view(buffered.begin, bytes);
  file->input_pos = buffered.next;
  return true;
}

bool DosNextSourceLine(int handle, std::string_view& line, std::string& storage) {
  if (DosNextBufferedSourceLine(handle, line)) return true;
  if (DosEof(handle)) return false;
  DosReadSourceLine(handle, storage);
  line = storage;
  return true;
}

void DosSkipLine(int handle) {
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return;
  TakeLine(*file, nullptr);
}

std::string DosReadField(int handle) {
  std::string field;
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return field;
  while (Peek(*file) == ' ') ++file->input_pos;
  if (Peek(*file) == '"') {
    ++file->input_pos;
    if (TakeUntil(*file, kQuote, &field) == '"') ++file->input_pos;
    while (Peek(*file) == ' ') ++file->input_pos;
    if (Peek(*file) == ',')
      ++file->input_pos;
    else
      SkipLineEnd(*file);
    return Formed(*file).utf8 ? DosUtf8ToCp437(field) : field;
  }
  if (TakeUntil(*file, kFieldEnd, &field) == ',')
    ++file->input_pos;
  else
    SkipLineEnd(*file);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return Formed(*file).utf8 ? DosUtf8ToCp437(field) : field;
}

std::string DosReadUpTo(int handle, std::size_t max_bytes) {
  std::string bytes;
  OpenFile* file = FileOf(handle);
  if (file == nullptr || !IsReadMode(file->mode)) {
    DosRaise(file == nullptr ? dos_error::kInputPastEnd : dos_error::kPathFileAccess,
             file == nullptr ? "" : file->dos_path);
    return bytes;
  }
  while (bytes.size() < max_bytes && Fill(*file)) {
    std::size_t take = std::min(max_bytes - bytes.size(), file->input_end - file->input_pos);
    bytes.append(file->input.get() + file->input_pos, take);
    file->input_pos += take;
  }
  return bytes;
}

std::string DosReadBytes(int handle, std::size_t count) {
  std::string bytes = DosReadUpTo(handle, count);
  const OpenFile* file = FileOf(handle);
  if (bytes.size() < count && file != nullptr && IsReadMode(file->mode))
    DosRaise(dos_error::kInputPastEnd, file->dos_path);
  return bytes;
}

namespace {

// Writes `bytes`, converted to UTF-8 from code page 437 when the handle writes UTF-8 and they are
// not a library's own bytes, and then the line end when `end_line`, both in the buffer before it
// goes to the host, so that a line shorter than the buffer reaches the file in one write call with
// its line end.
void Write(int handle, std::string_view bytes, bool source_bytes, bool end_line) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return;  // a failed open under the trap: its error is already recorded
  if (IsReadMode(file->mode)) {
    DosRaise(dos_error::kPathFileAccess, file->dos_path);
    return;
  }
  std::string& out = file->is_printer ? file->printer_job : file->output;
  if (file->utf8 && !source_bytes)
    out.append(DosCp437ToUtf8(bytes));
  else
    out.append(bytes);
  if (end_line) out.append(file->line_end);
  if (!file->is_printer && file->output.size() >= kBufferBytes) {
    if (int error = FlushOutput(*file)) DosRaise(error, file->dos_path);
  }
}

}  // namespace

void DosWrite(int handle, std::string_view bytes) {
  Write(handle, bytes, false, false);
}

void DosWriteLine(int handle, std::string_view line) {
  Write(handle, line, false, true);
}

void DosWriteSourceLine(int handle, std::string_view source_line) {
  Write(handle, source_line, true, true);
}

DosFileStamp DosStampOf(int handle) {
  const OpenFile* file = FileOf(handle);
  struct stat info;
  if (file == nullptr || file->fd < 0 || fstat(file->fd, &info) != 0) return DosFileStamp{};
  auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  DosFileStamp stamp{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
                     static_cast<int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
  struct statfs file_system;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  stamp.settled = fstatfs(file->fd, &file_system) == 0 &&
                  std::max(stamp.modified_ns, stamp.changed_ns) <
                      ns(now) - DosTimeStepNs(static_cast<uint64_t>(file_system.f_type));
  return stamp;
}

int64_t DosNextLineOffset(int handle) {
  const OpenFile* file = FileOf(handle);
  return file == nullptr ? -1 : file->buffer_offset + static_cast<int64_t>(file->input_pos);
}

int64_t DosLineOffset(int handle, std::string_view buffered_line) {
  const OpenFile* file = FileOf(handle);
  return file == nullptr ? -1 : file->buffer_offset + (buffered_line.data() - file->input.get());
}

void DosSeekLine(int handle, int64_t offset) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr || !IsReadMode(file->mode)) return;
  Formed(*file);  // the form's own pass, if any, reads the blocks in their order
  if (lseek(file->fd, offset, SEEK_SET) < 0) return;
  file->buffer_offset = file->read_offset = offset;
  file->input_pos = file->input_end = 0;
  file->at_end = false;
}

bool DosIsUtf8(int handle) {
  OpenFile* file = FileOf(handle);
  return file != nullptr && Formed(*file).utf8;
}

void DosWriteLike(int handle, int source) {
  OpenFile* file = FileOf(handle);
  OpenFile* model = FileOf(source);
  if (file == nullptr || IsReadMode(file->mode) || model == nullptr || !IsReadMode(model->mode))
    return;
  Formed(*model);
  file->utf8 = model->utf8;
  // A printer's lines end as a printer expects them, and no byte order mark goes to paper.
  if (file->is_printer) return;
  file->line_end = model->line_end;
  struct stat info;
  const bool empty = file->output.empty() && (file->mode == DosOpenMode::kOutput ||
                                              (fstat(file->fd, &info) == 0 && info.st_size == 0));
  if (model->bom && empty) file->output.append("\xEF\xBB\xBF");
}

void DosAbandonFiles() {
  for (std::unique_ptr<OpenFile>& file : g_files) {
    if (!file) continue;
    if (file->fd >= 0) {
      FlushOutput(*file);
      close(file->fd);
    }
    if (file->printer.fd >= 0) close(file->printer.fd);
    // An output not closed is not complete: the old file stays.
    if (!file->temp_host.empty()) unlink(file->temp_host.c_str());
    file.reset();
  }
  g_files.clear();
}
