// The directory listing behind the file dialog's list: the entries of one directory search,
// directories framed as ◄NAME►.
#include "files/internal/files_internal.h"
#include "platform/platform.h"

// Entries fill names from index 1 and the count is returned, so index 0 stays as the caller left
// it. Both searches write into find_record, so each name is copied out before DosFindNext replaces
// it.
int ListDirectory(std::string_view pattern, uint16_t attribute_mask, DirectoryListing& names) {
  std::array<uint8_t, kFindRecordBytes> find_record{};
  DosSetDiskTransferArea(find_record.data());
  const int upper_bound = static_cast<int>(names.size()) - 1;
  int count = 0;
  int result = DosFindFirst(pattern, attribute_mask);
  // With 10 slots upper_bound is 9, and the last entry stored is names[9]; further matches are
  // dropped.
  while (result == 0 && count < upper_bound) {
    size_t end = kFindNameOffset;
    while (end < kFindRecordBytes && find_record[end] != 0) ++end;
    std::string name(reinterpret_cast<const char*>(find_record.data()) + kFindNameOffset,
                     end - kFindNameOffset);
    if ((find_record[kFindAttributeOffset] & kDirectoryAttribute) != 0)
      name = kDirectoryOpen + name + kDirectoryClose;
    names[static_cast<size_t>(++count)] = name;
    result = DosFindNext();
  }
  return count;
}

bool IsDirectoryEntry(std::string_view entry) {
  return !entry.empty() && (entry.front() == kDirectoryOpen || entry.back() == kDirectoryClose);
}
