// ReadRecord: the lines of one record read from the library file into the record buffer, in both
// their forms, each with the blanks at both ends removed.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

void ReadRecord(std::string_view full_path, int start_line, int end_line, RecordSlots& buffer,
                RecordSlots& source_buffer) {
  for (int slot = 1; slot <= kRecordBufferSlots; ++slot) {
    buffer[static_cast<std::size_t>(slot)].clear();
    source_buffer[static_cast<std::size_t>(slot)].clear();
  }

  LibraryReader reader = OpenLibraryReader(full_path);
  // The lines before the record are passed over without being built.
  SkipLibraryLinesBefore(reader, start_line);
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
