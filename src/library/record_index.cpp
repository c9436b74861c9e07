// BuildRecordIndex: the index of a validated library, one "start end mark" entry per record, made
// from the start and end lines its validation pass noted, with the 500-byte reserve of text
// storage.
#include <charconv>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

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
    // The digits are written in place: an entry is short enough to need no allocation.
    char digits[16];
    const char* const digits_end = std::to_chars(digits, std::end(digits), marker.number).ptr;
    const std::string_view number(digits, static_cast<std::size_t>(digits_end - digits));
    try {
      if (marker.kind == LineKind::kStart) {
        entry.assign(number).push_back(' ');
      } else {
        entry.append(number).append(" 0");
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
