// The printer "LPT1": by default the host print system (`lp` takes the text on its standard
// input when the file is closed, in UTF-8); LX_PRINTER names another command ("|command args") or
// a file, which receive the bytes unchanged: a library's own bytes, in its own encoding.
#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <string>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_settings.h"

bool DosIsPrinter(std::string_view dos_path) {
  std::string name = DosUpper(dos_path);
  return name == "LPT1" || name == "LPT1:";
}

int DosPrinterOpen(int& fd, std::vector<std::string>& command) {
  const std::string target = CurrentHostSettings().printer.value_or("");
  command.clear();
  fd = -1;
  if (target.empty()) {
    command.push_back("lp");
    return 0;
  }
  if (target[0] == '|') {
    command = HostCommandWords(std::string_view(target).substr(1));
    return command.empty() ? dos_error::kDeviceUnavailable : 0;
  }
  fd = open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  return fd < 0 ? dos_error::kDeviceUnavailable : 0;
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

int DosPrinterPrint(const std::vector<std::string>& command, const std::string& bytes, bool utf8) {
  const bool print_system =
      !CurrentHostSettings().printer.has_value() || CurrentHostSettings().printer->empty();
  const std::string text = print_system && !utf8 ? PrintSystemText(bytes) : bytes;
  int status = DosRunHostProgram(command, true, &text, true);
  if (status < 0) return dos_error::kDeviceUnavailable;
  return status == 0 ? 0 : dos_error::kDeviceIo;
}
