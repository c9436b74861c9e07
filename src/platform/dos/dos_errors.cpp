// Run-time errors of the DOS services: their German texts, the error trap, the mapping from host
// errors and the fatal error report that stops the program.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/dos_host.h"
#include "platform/platform.h"
#include "platform/vga.h"

namespace {

// Turns error numbers into German texts and decides what a raised error does. Without an armed
// trap DosRaise goes to DosFatalError, which reports and ends the program; with one, the first
// error is held until DosDisarmErrorTrap returns it. The texts are in code page 437, so the screen
// takes them as they are and standard error gets them converted to UTF-8.
struct ErrorText {
  int number;
  std::string_view text;
};

constexpr ErrorText kErrorTexts[] = {
    {dos_error::kDeviceTimeout, "Zeitüberschreitung am Gerät"_cp},
    {dos_error::kFileNotFound, "Datei nicht gefunden"_cp},
    {dos_error::kDeviceIo, "Ein-/Ausgabefehler am Gerät"_cp},
    {dos_error::kDiskFull, "Datenträger voll"_cp},
    {dos_error::kInputPastEnd, "Eingabe nach Dateiende"_cp},
    {dos_error::kBadFileName, "Unzulässiger Dateiname"_cp},
    {dos_error::kDeviceUnavailable, "Gerät nicht verfügbar"_cp},
    {dos_error::kPermissionDenied, "Zugriff verweigert"_cp},
    {dos_error::kDiskNotReady, "Laufwerk nicht bereit"_cp},
    {dos_error::kPathFileAccess, "Pfad-/Dateizugriffsfehler"_cp},
    {dos_error::kPathNotFound, "Pfad nicht gefunden"_cp},
};

bool g_trap_armed = false;
// 0 stands for no error so far.
int g_trapped_error = 0;

// write may take only part of the bytes, so the loop goes on with the rest. An interrupted call is
// repeated; any other failure drops what is left, as there is nowhere to report it.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

std::string_view DosErrorText(int error_number) {
  for (const ErrorText& entry : kErrorTexts)
    if (entry.number == error_number) return entry.text;
  return "Unbekannter Fehler"_cp;
}

// Traps do not nest: arming again forgets an error not yet fetched.
void DosArmErrorTrap() {
  g_trap_armed = true;
  g_trapped_error = 0;
}

int DosDisarmErrorTrap() {
  g_trap_armed = false;
  int first = g_trapped_error;
  g_trapped_error = 0;
  return first;
}

void DosRaise(int error_number, std::string_view dos_path) {
  if (!g_trap_armed) DosFatalError(error_number, dos_path);
  // Only the first error counts, as later ones may merely follow from it: after a missing path and
  // then a device error, disarming returns the missing path. DosRaise returns here, so its caller
  // must cope with the failure.
  if (g_trapped_error == 0) g_trapped_error = error_number;
}

// Call this only after a failure: no value maps to "no error", and even 0 comes out as kDeviceIo.
int DosErrorFromErrno(int host_errno) {
  switch (host_errno) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return dos_error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos_error::kDiskFull;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return dos_error::kBadFileName;
    case EISDIR:
      return dos_error::kPathFileAccess;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return dos_error::kDeviceUnavailable;
    case ETIMEDOUT:
      return dos_error::kDeviceTimeout;
    default:
      return dos_error::kDeviceIo;
  }
}

void DosFatalError(int error_number, std::string_view dos_path) {
  // The path may belong to an open file, which goes now: what was written before the failure
  // reaches the disk whole, and the report itself writes no file.
  std::string path_line = std::string("Pfad: ") + std::string(dos_path);
  DosAbandonFiles();
  // A closed window or a signal while the report waits ends the run as a key does.
  PlatformMarkFailed();
  std::string headline = std::string("Laufzeitfehler ") + std::to_string(error_number) + ": ";
  headline += DosErrorText(error_number);
  std::string message(std::string_view("Programmabbruch. Bitte eine Taste drücken."_cp));

  std::string report = Cp437ToUtf8(headline) + "\n" + Cp437ToUtf8(path_line) + "\n";
  WriteAll(STDERR_FILENO, report);

  SetScreenMode(ScreenMode::kText);
  TextPrint(headline);
  TextPrint(path_line);
  TextPrint("");
  TextPrint(message);
  WaitSecondsOrKey(0);
  KeyboardPoll();
  PlatformExit(1);
}
