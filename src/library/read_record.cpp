// ReadRecord: the lines of one record read from the library file into the record buffer, in both
// their forms, and on request appended to a second file, each with the blanks at both ends removed.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

void ReadRecord(std::string_view full_path, int start_line, int end_line, RecordSlots& buffer,
                RecordSlots& source_buffer, int append_flag, std::string_view append_path) {
  for (int slot = 1; slot <= kRecordBufferSlots; ++slot) {
    buffer[static_cast<std::size_t>(slot)].clear();
    source_buffer[static_cast<std::size_t>(slot)].clear();
  }

  int append_handle = 0;
  if (append_flag == 1) append_handle = DosOpen(append_path, DosOpenMode::kAppend);
  LibraryReader reader = OpenLibraryReader(full_path);
  if (append_flag == 1) DosWriteLike(append_handle, reader.handle);
  // The lines before the record are passed over without being built.
  SkipLibraryLinesBefore(reader, start_line);
  int slot = 1;
  while (reader.number < end_line && NextLibraryLine(reader)) {
    std::string trimmed_source = TrimBlanks(reader.source);
    if (append_flag == 1) DosWriteSourceLine(append_handle, trimmed_source);
    // An index entry of a file changed since its validation may span more lines than a record
    // can hold; what does not fit is not kept.
    if (slot <= kRecordBufferSlots) {
      buffer[static_cast<std::size_t>(slot)] = TrimBlanks(LibraryLineText(reader));
      source_buffer[static_cast<std::size_t>(slot)] = std::move(trimmed_source);
    }
    ++slot;
  }
  CloseLibraryReader(reader);
  if (append_flag == 1) DosClose(append_handle);
}
