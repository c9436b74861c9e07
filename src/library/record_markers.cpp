// FindRecordMarkers: where the last separator and the last end line of the record in the record
// buffer stand; a record with two separators is answered after the later one.
#include "library/library.h"

void FindRecordMarkers(const RecordSlots& buffer, int& separator_slot, int& end_slot) {
  separator_slot = 0;
  end_slot = 0;
  for (int slot = 1; slot <= kRecordBufferSlots; ++slot) {
    const LineKind kind = LibraryLineKind(buffer[static_cast<std::size_t>(slot)]);
    if (kind == LineKind::kSeparator) separator_slot = slot;
    if (kind == LineKind::kEnd) end_slot = slot;
  }
}
