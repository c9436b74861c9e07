// PrintLibrary: the library file line by line to the printer, with every failure on the way
// caught and reported once at the end, and what the print command said about it in the run log.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {
constexpr std::string_view kPrinter = "LPT1";
}

void PrintLibrary(std::string_view full_path) {
  ShowInfoLine("INFO: Sende Bibliotheksdatei an Drucker LPT1...", 0, 1);
  // A printer that is off, out of paper or missing, or a file that cannot be read, must not stop
  // the program: the print runs to the end and the user hears of it once.
  DosArmErrorTrap();
  const int printer = DosOpen(kPrinter, DosOpenMode::kOutput);
  LibraryReader reader = OpenLibraryReader(full_path);
  // The printer gets the library's own bytes, and knows whether they are UTF-8.
  DosWriteLike(printer, reader.handle);
  while (NextLibraryLine(reader)) DosWriteSourceLine(printer, reader.source);
  CloseLibraryReader(reader);
  DosClose(printer);
  if (DosDisarmErrorTrap() != 0) {
    // The message line has no room for why: the print command's first line says it.
    const std::string message = DosPrinterMessage();
    if (!message.empty()) AppendLogLine("Drucker: " + message);
    SpeakerBell();
    ShowErrorLine("ERROR: Drucker LPT1 nicht bereit oder ausgeschaltet !");
  }
}
