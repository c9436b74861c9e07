// The printer "LPT1": by default the host print system (`lp` takes the text on its standard
// input when the file is closed, in UTF-8); LX_PRINTER names another command ("|command args") or
// a file, which receive the bytes unchanged: a library's own bytes, in its own encoding. A job
// that has not gone out after a minute is given up as a printer that does not answer.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_program.h"
#include "platform/internal/host_settings.h"

namespace {
constexpr int kPrintTimeLimitMs = 60000;
std::string g_printer_message;

// The first line a print command wrote, which names its failure ("lp: Error - No default
// destination."); the terminal the program may have been started from never sees it.
std::string FirstLine(const std::string& output) {
  const std::size_t end = output.find_first_of("\r\n");
  return Utf8ToCp437(output.substr(0, end));
}
}  // namespace

std::string DosPrinterMessage() {
  return g_printer_message;
}

bool DosIsPrinter(std::string_view dos_path) {
  std::string name = DosUpper(dos_path);
  return name == "LPT1" || name == "LPT1:";
}

int DosPrinterOpen(DosPrinterTarget& printer) {
  const std::string target = CurrentHostSettings().printer.value_or("");
  std::vector<std::string>& command = printer.command;
  command.clear();
  printer.fd = -1;
  if (target.empty()) {
    command.push_back("lp");
    return 0;
  }
  if (target[0] == '|') {
    command = HostCommandWords(std::string_view(target).substr(1));
    return command.empty() ? dos_error::kDeviceUnavailable : 0;
  }
  // Never waiting at the open: a FIFO nobody reads fails at once, as a directory does.
  printer.fd =
      open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (printer.fd < 0) return dos_error::kDeviceUnavailable;
  struct stat info;
  if (fstat(printer.fd, &info) != 0 ||
      !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    close(printer.fd);
    printer.fd = -1;
    return dos_error::kDeviceUnavailable;
  }
  return 0;
}

namespace {

// A DOS printer took code page 437; a print queue of today takes UTF-8. Control codes (line ends,
// form feeds) are the printer's and stay as they are.
std::string PrintSystemText(const std::string& bytes) {
  std::string text;
  for (const char& byte : bytes) {
    if (static_cast<unsigned char>(byte) < 0x80)
      text.push_back(byte);
    else
      text += Cp437ToUtf8(std::string_view(&byte, 1));
  }
  return text;
}

}  // namespace

int DosPrinterPrint(DosPrinterTarget& printer, const std::string& bytes, bool utf8) {
  g_printer_message.clear();
  if (printer.fd >= 0) {
    int error = WriteWhileServing(printer.fd, bytes, kPrintTimeLimitMs);
    if (close(printer.fd) != 0 && error == 0) error = errno;
    printer.fd = -1;
    if (error == 0) return 0;
    return error == ETIMEDOUT ? dos_error::kDeviceTimeout : dos_error::kDeviceIo;
  }
  const bool print_system =
      !CurrentHostSettings().printer.has_value() || CurrentHostSettings().printer->empty();
  const std::string text = print_system && !utf8 ? PrintSystemText(bytes) : bytes;
  std::string output;
  const HostProgramOutcome outcome =
      RunHostProgram({printer.command, true, &text, &output, kPrintTimeLimitMs});
  g_printer_message = FirstLine(output);
  switch (outcome.end) {
    case HostProgramEnd::kExited:
      return outcome.exit_status == 0 ? 0 : dos_error::kDeviceIo;
    case HostProgramEnd::kNotStarted:
      return dos_error::kDeviceUnavailable;
    case HostProgramEnd::kTimedOut:
      return dos_error::kDeviceTimeout;
    case HostProgramEnd::kSignalled:
    case HostProgramEnd::kStopped:
      break;
  }
  return dos_error::kDeviceIo;
}
