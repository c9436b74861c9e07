// FileExists: whether an ordinary file of a name is there, asked through find first.
// Directories, hidden and system files and every error of the search count as missing.
// NameTaken: whether a file or a directory has the name.
#include <array>
#include <cstdint>

#include "platform/dos.h"
#include "ui/internal/ui_internal.h"

bool FileExists(std::string_view name) {
  FindScratch.fill(0);
  DosSetDiskTransferArea(FindScratch.data());
  return DosFindFirst(name, 0) == 0;
}

bool NameTaken(std::string_view name) {
  FindScratch.fill(0);
  DosSetDiskTransferArea(FindScratch.data());
  return DosFindFirst(name, kDirectoryAttribute) == 0;
}
