// ReadRecord: the lines of one record read from the library file into the record buffer, in both
// their forms, each with the blanks at both ends removed.
#include <algorithm>
#include <string>
#include <utility>

#include "library/internal/library_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

bool GoToKeptStartLine(LibraryReader& reader, std::string_view full_path, int start_line) {
  if (RecordStarts.lines.empty() || RecordStarts.full_path != full_path) return false;
  const auto place = std::lower_bound(
      RecordStarts.lines.begin(), RecordStarts.lines.end(), start_line,
      [](const std::pair<int, int64_t>& kept, int line) { return kept.first < line; });
  if (place == RecordStarts.lines.end() || place->first != start_line ||
      !(DosStampOf(reader.handle) == RecordStarts.stamp))
    return false;
  DosSeekLine(reader.handle, place->second);
  reader.number = start_line - 1;
  return true;
}

}  // namespace

void ReadRecord(std::string_view full_path, int start_line, int end_line, RecordSlots& buffer,
                RecordSlots& source_buffer) {
  for (int slot = 1; slot <= kRecordBufferSlots; ++slot) {
    buffer[static_cast<std::size_t>(slot)].clear();
    source_buffer[static_cast<std::size_t>(slot)].clear();
  }

  LibraryReader reader = OpenLibraryReader(full_path);
  // A start line whose place the validation kept is gone to at once; otherwise the lines before
  // the record are passed over without being built.
  if (!GoToKeptStartLine(reader, full_path, start_line)) SkipLibraryLinesBefore(reader, start_line);
  int slot = 1;
  while (reader.number < end_line && NextLibraryLine(reader)) {
    // An index entry of a file changed since its validation may span more lines than a record
    // can hold; what does not fit is not kept.
    if (slot <= kRecordBufferSlots) {
      buffer[static_cast<std::size_t>(slot)] = TrimBlanks(LibraryLineText(reader));
      source_buffer[static_cast<std::size_t>(slot)] = TrimBlanks(reader.source);
    }
    ++slot;
  }
  CloseLibraryReader(reader);
}
