// BuildRecordIndex: the last pass of the validation, one "start end mark" entry per record, with
// the 500-byte reserve of text storage.
#include <new>
#include <string>

#include "library/library.h"
#include "platform/platform.h"

namespace {
constexpr int64_t kStorageReserve_bytes = 500;
}

bool BuildRecordIndex(std::string_view full_path, int record_count) {
  bool shortage = false;
  try {
    RecordIndex.clear();
    RecordIndex.resize(static_cast<std::size_t>(record_count) + 1);
  } catch (const std::bad_alloc&) {
    shortage = true;
  }

  if (!shortage) {
    int handle = DosOpen(full_path, DosOpenMode::kInput);
    int line_number = 1, record = 1;
    int64_t used_bytes = 0;
    while (!shortage && !DosEof(handle)) {
      char marker = LineMarker(DosReadLine(handle));
      // A validated library has as many end lines as start lines, but a start line can still
      // follow the last end line when an earlier record lacks its start; such lines have no entry.
      if ((marker == '(' || marker == ')') && record <= record_count) {
        std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
        std::size_t size_before = entry.size();
        try {
          if (marker == '(') {
            entry = std::to_string(line_number) + " ";
          } else {
            entry += std::to_string(line_number) + " 0";
            ++record;
          }
        } catch (const std::bad_alloc&) {
          shortage = true;
        }
        used_bytes += static_cast<int64_t>(entry.size()) - static_cast<int64_t>(size_before);
        if (RecordIndexStorageLimit_bytes - used_bytes < kStorageReserve_bytes) shortage = true;
      }
      ++line_number;
    }
    DosClose(handle);
  }

  return !shortage;
}
