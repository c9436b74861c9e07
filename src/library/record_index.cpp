// BuildRecordIndex: the index of a validated library, one "start end mark" entry per record, made
// from the start and end lines its validation pass noted, with the 500-byte reserve of text
// storage.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "library/internal/library_internal.h"

namespace {
constexpr int64_t kStorageReserve_bytes = 500;
}

bool BuildRecordIndex(const std::vector<RecordMarkerLine>& markers, int record_count) {
  // The entries keep their storage from the last library: loading one again allocates nothing.
  try {
    RecordIndex.resize(static_cast<std::size_t>(record_count) + 1);
    for (std::string& entry : RecordIndex) entry.clear();
  } catch (const std::bad_alloc&) {
    return false;
  }

  int record = 1;
  int64_t used_bytes = 0;
  // The entry of `record` so far, written into its string once it is whole (or when indexing
  // stops), so that each entry takes one assignment.
  char text[48];
  std::size_t length = 0;
  for (const RecordMarkerLine& marker : markers) {
    // A validated library has as many end lines as start lines, but a start line can still
    // follow the last end line when an earlier record lacks its start; such lines have no entry.
    if (record > record_count) continue;
    const bool start = marker.kind == LineKind::kStart;
    const std::size_t length_before = length;
    // A start line begins the entry anew; an end line completes it.
    char* at = std::to_chars(start ? text : text + length, std::end(text) - 2, marker.number).ptr;
    *at++ = ' ';
    if (!start) *at++ = '0';
    length = static_cast<std::size_t>(at - text);
    used_bytes += static_cast<int64_t>(length) - static_cast<int64_t>(length_before);
    std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
    const bool stops = RecordIndexStorageLimit_bytes - used_bytes < kStorageReserve_bytes;
    if (!start || stops) {
      try {
        entry.assign(text, length);
      } catch (const std::bad_alloc&) {
        return false;
      }
    }
    if (stops) return false;
    if (!start) {
      ++record;
      length = 0;
    }
  }
  return true;
}
