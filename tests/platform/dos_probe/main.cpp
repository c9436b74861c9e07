// A small program that ends in the fatal error report: it appends a line to LX_PROBE_WRITTEN,
// then reads input fields from the DOS path LX_PROBE_PATH until one fails.
#include <cstdlib>
#include <string>

#include "platform/platform.h"

int main() {
  PlatformStart();
  const char* path = std::getenv("LX_PROBE_PATH");
  const char* written = std::getenv("LX_PROBE_WRITTEN");
  if (path == nullptr) PlatformExit(2);
  // An open output file whose lines must be on disk after the report.
  int log = written != nullptr ? DosOpen(written, DosOpenMode::kAppend) : 0;
  if (log != 0) DosWriteLine(log, "vor dem Fehler");
  int handle = DosOpen(path, DosOpenMode::kInput);
  while (true) {
    std::string field = DosReadField(handle);
    if (log != 0) DosWriteLine(log, field);
  }
}
