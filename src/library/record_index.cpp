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
  for (const RecordMarkerLine& marker : markers) {
    // A validated library has as many end lines as start lines, but a start line can still
    // follow the last end line when an earlier record lacks its start; such lines have no entry.
    if (record > record_count) continue;
    std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
    const std::size_t size_before = entry.size();
    // The number and what follows it, written in place, go in with one call.
    char text[24];
    char* const digits_end = std::to_chars(text, std::end(text) - 2, marker.number).ptr;
    const bool start = marker.kind == LineKind::kStart;
    const std::string_view after = start ? " " : " 0";
    char* const text_end = std::copy(after.begin(), after.end(), digits_end);
    const std::string_view part(text, static_cast<std::size_t>(text_end - text));
    try {
      if (start) {
        entry.assign(part);
      } else {
        entry.append(part);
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
