// BuildRecordIndex: the index of a validated library, one "start end mark" entry per record, made
// from the start and end lines its validation pass noted, with the 500-byte reserve of text
// storage.
#include <new>
#include <string>

#include "library/library.h"

namespace {
constexpr int64_t kStorageReserve_bytes = 500;
}

bool BuildRecordIndex(const std::vector<RecordMarkerLine>& markers, int record_count) {
  try {
    RecordIndex.clear();
    RecordIndex.resize(static_cast<std::size_t>(record_count) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }

  int record = 1;
  int64_t used_bytes = 0;
  for (const RecordMarkerLine& marker : markers) {
    // A validated library has as many end lines as start lines, but a start line can still
    // follow the last end line when an earlier record lacks its start; such lines have no entry.
    if (record > record_count) continue;
    std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
    const std::size_t size_before = entry.size();
    try {
      if (marker.kind == LineKind::kStart) {
        entry = std::to_string(marker.number) + " ";
      } else {
        entry += std::to_string(marker.number) + " 0";
        ++record;
      }
    } catch (const std::bad_alloc&) {
      return false;
    }
    used_bytes += static_cast<int64_t>(entry.size()) - static_cast<int64_t>(size_before);
    if (RecordIndexStorageLimit_bytes - used_bytes < kStorageReserve_bytes) return false;
  }
  return true;
}
