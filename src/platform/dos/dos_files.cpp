// Files through handles: opening for input, output, append and bytes, reading lines and input
// fields with the DOS text rules, the end-of-file test, writing lines ended by CR LF.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr char kCtrlZ = 0x1A;

struct OpenFile {
  int fd = -1;
  DosOpenMode mode = DosOpenMode::kInput;
  std::string dos_path;
  bool is_printer = false;
  std::vector<std::string> printer_command;  // a job for a command: bytes go out at close
  std::string printer_job;
  std::vector<char> input = std::vector<char>(kBufferBytes);
  std::size_t input_pos = 0, input_end = 0;
  bool at_end = false;  // the host file's end, or Ctrl-Z in a text file
  std::string output;
};

std::vector<std::unique_ptr<OpenFile>> g_files;  // handle n is entry n - 1

bool IsReadMode(DosOpenMode mode) {
  return mode == DosOpenMode::kInput || mode == DosOpenMode::kBinary;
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

int WriteError(const OpenFile& file, int host_errno) {
  return file.is_printer ? dos_error::kDeviceIo : DosErrorFromErrno(host_errno);
}

// Writes what waits in the output buffer; returns 0 or the error number.
int FlushOutput(OpenFile& file) {
  std::size_t done = 0;
  int error = 0;
  while (done < file.output.size()) {
    ssize_t written = write(file.fd, file.output.data() + done, file.output.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = WriteError(file, written < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  file.output.clear();
  return error;
}

// Makes a byte available; false at the end.
bool Fill(OpenFile& file) {
  if (file.at_end) return false;
  if (file.input_pos < file.input_end) return true;
  while (true) {
    ssize_t got = read(file.fd, file.input.data(), file.input.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) DosRaise(DosErrorFromErrno(errno), file.dos_path);
    if (got <= 0) {
      file.at_end = true;
      return false;
    }
    file.input_pos = 0;
    file.input_end = static_cast<std::size_t>(got);
    return true;
  }
}

// The next byte without taking it; -1 at the end. Ctrl-Z is the end of a text file.
int Peek(OpenFile& file) {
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

// Appends bytes up to (not including) the first of `stops`, or up to the end; returns the byte
// that stopped it, -1 at the end.
int TakeUntil(OpenFile& file, std::string_view stops, std::string& out) {
  bool text = file.mode == DosOpenMode::kInput;
  while (Fill(file)) {
    const char* begin = file.input.data() + file.input_pos;
    const char* end = file.input.data() + file.input_end;
    const char* stop = begin;
    while (stop < end && std::memchr(stops.data(), *stop, stops.size()) == nullptr &&
           !(text && *stop == kCtrlZ))
      ++stop;
    out.append(begin, stop);
    file.input_pos += static_cast<std::size_t>(stop - begin);
    if (stop < end) return Peek(file);
  }
  return -1;
}

// A read operation's file, or null after raising the error it meets.
OpenFile* ReadableFile(int handle) {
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

int OpenHostFile(const DosResolved& place, DosOpenMode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case DosOpenMode::kInput:
    case DosOpenMode::kBinary:
      flags |= O_RDONLY;
      break;
    case DosOpenMode::kOutput:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case DosOpenMode::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  return open(place.host.c_str(), flags, 0666);
}

}  // namespace

int DosOpen(std::string_view dos_path, DosOpenMode mode) {
  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->dos_path = std::string(dos_path);
  if (DosIsPrinter(dos_path)) {
    if (IsReadMode(mode)) {
      DosRaise(dos_error::kPathFileAccess, dos_path);
      return 0;
    }
    file->is_printer = true;
    if (int error = DosPrinterOpen(file->fd, file->printer_command)) {
      DosRaise(error, dos_path);
      return 0;
    }
    return AddFile(std::move(file));
  }

  DosResolved place = DosResolve(dos_path, false);
  int error = place.error;
  if (error == 0 && place.exists && place.is_directory) error = dos_error::kPathFileAccess;
  if (error == 0 && place.last.find_first_of("*?") != std::string::npos)
    error = dos_error::kBadFileName;
  if (error == 0 && !place.exists) {
    if (IsReadMode(mode))
      error = dos_error::kFileNotFound;
    else if (DosNewFileName(place.last).empty())
      error = dos_error::kBadFileName;
  }
  if (error == 0) {
    file->fd = OpenHostFile(place, mode);
    if (file->fd < 0) error = DosErrorFromErrno(errno);
  }
  if (error != 0) {
    DosRaise(error, dos_path);
    return 0;
  }
  return AddFile(std::move(file));
}

void DosClose(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return;
  std::unique_ptr<OpenFile> owned = std::move(g_files[static_cast<std::size_t>(handle - 1)]);
  int error = file->fd >= 0 ? FlushOutput(*file) : 0;
  if (file->fd >= 0 && close(file->fd) != 0 && error == 0 && !IsReadMode(file->mode))
    error = WriteError(*file, errno);
  if (error == 0 && !file->printer_command.empty())
    error = DosPrinterPrint(file->printer_command, file->printer_job);
  if (error != 0) DosRaise(error, file->dos_path);
}

bool DosEof(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr || !IsReadMode(file->mode)) return true;
  return Peek(*file) < 0;
}

std::string DosReadLine(int handle) {
  std::string line;
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return line;
  TakeUntil(*file, "\r\n", line);
  SkipLineEnd(*file);
  return line;
}

std::string DosReadField(int handle) {
  std::string field;
  OpenFile* file = ReadableFile(handle);
  if (file == nullptr) return field;
  while (Peek(*file) == ' ') ++file->input_pos;
  if (Peek(*file) == '"') {
    ++file->input_pos;
    if (TakeUntil(*file, "\"", field) == '"') ++file->input_pos;
    while (Peek(*file) == ' ') ++file->input_pos;
    if (Peek(*file) == ',')
      ++file->input_pos;
    else
      SkipLineEnd(*file);
    return field;
  }
  if (TakeUntil(*file, ",\r\n", field) == ',')
    ++file->input_pos;
  else
    SkipLineEnd(*file);
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

std::string DosReadBytes(int handle, std::size_t count) {
  std::string bytes;
  OpenFile* file = FileOf(handle);
  if (file == nullptr || !IsReadMode(file->mode)) {
    DosRaise(file == nullptr ? dos_error::kInputPastEnd : dos_error::kPathFileAccess,
             file == nullptr ? "" : file->dos_path);
    return bytes;
  }
  while (bytes.size() < count && Fill(*file)) {
    std::size_t take = std::min(count - bytes.size(), file->input_end - file->input_pos);
    bytes.append(file->input.data() + file->input_pos, take);
    file->input_pos += take;
  }
  if (bytes.size() < count) DosRaise(dos_error::kInputPastEnd, file->dos_path);
  return bytes;
}

void DosWrite(int handle, std::string_view bytes) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return;  // a failed open under the trap: its error is already recorded
  if (IsReadMode(file->mode)) {
    DosRaise(dos_error::kPathFileAccess, file->dos_path);
    return;
  }
  if (!file->printer_command.empty()) {
    file->printer_job.append(bytes);
    return;
  }
  file->output.append(bytes);
  if (file->output.size() >= kBufferBytes) {
    if (int error = FlushOutput(*file)) DosRaise(error, file->dos_path);
  }
}

void DosWriteLine(int handle, std::string_view line) {
  DosWrite(handle, line);
  DosWrite(handle, "\r\n");
}

void DosAbandonFiles() {
  for (std::unique_ptr<OpenFile>& file : g_files) {
    if (!file) continue;
    if (file->fd >= 0) {
      FlushOutput(*file);
      close(file->fd);
    }
    file.reset();
  }
  g_files.clear();
}
