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
  int handle = DosOpen(full_path, DosOpenMode::kInput);
  if (append_flag == 1) DosWriteLike(append_handle, handle);
  int line_number = 1, slot = 1;
  // The lines before the record are passed over without being built.
  for (; line_number < start_line && !DosEof(handle); ++line_number) DosSkipLine(handle);
  std::string source;
  while (!DosEof(handle)) {
    std::string line = DosReadLine(handle, source);
    if (line_number > end_line) break;
    if (line_number >= start_line) {
      std::string trimmed_source = TrimBlanks(source);
      if (append_flag == 1) DosWriteSourceLine(append_handle, trimmed_source);
      // An index entry of a file changed since its validation may span more lines than a record
      // can hold; what does not fit is not kept.
      if (slot <= kRecordBufferSlots) {
        buffer[static_cast<std::size_t>(slot)] = TrimBlanks(line);
        source_buffer[static_cast<std::size_t>(slot)] = std::move(trimmed_source);
      }
      ++slot;
    }
    ++line_number;
  }
  DosClose(handle);
  if (append_flag == 1) DosClose(append_handle);
}
