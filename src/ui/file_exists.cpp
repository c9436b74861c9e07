// FileExists: whether an ordinary file of a name is there, asked through find first.
// Directories, hidden and system files and every error of the search count as missing.
// NameTaken: whether a file or a directory has the name.
#include <array>
#include <cstdint>

#include "platform/dos.h"
#include "ui/basics.h"

namespace {

// Program-wide, since the search keeps writing to the transfer area it was given.
std::array<uint8_t, kFindRecordBytes> find_scratch{};

}  // namespace

int FileExists(std::string_view name) {
  find_scratch.fill(0);
  DosSetDiskTransferArea(find_scratch.data());
  return DosFindFirst(name, 0) == 0 ? -1 : 0;
}

bool NameTaken(std::string_view name) {
  find_scratch.fill(0);
  DosSetDiskTransferArea(find_scratch.data());
  return DosFindFirst(name, kDirectoryAttribute) == 0;
}
