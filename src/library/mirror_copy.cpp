// MirrorCopy: writes a library with the question and the answer line of every record exchanged,
// each line as its bytes stand in the library, in the library's own text form.
#include <string>

#include "library/internal/library_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

// A slot of the five-line record: the line's code page 437 form decides, its source is written.
struct Slot {
  std::string line, source;
};

}  // namespace

bool MirrorCopy(std::string_view source_path, std::string_view target_path) {
  LibraryReader reader = OpenLibraryReader(source_path);
  const int target = DosOpenNew(target_path);
  DosWriteLike(target, reader.handle);
  int start_line = 0;
  Slot start_slot, question_slot, separator_slot, answer_slot, end_slot;
  while (NextLibraryLine(reader)) {
    const int number = reader.number;
    if (number == 1) {
      DosWriteSourceLine(target, reader.source);
      continue;
    }
    // Each test stands on its own: the slots are filled by position within the record, so a
    // question or answer that begins with a marker is copied like any other line.
    const Slot trimmed{TrimBlanks(LibraryLineText(reader)), TrimBlanks(reader.source)};
    if (reader.kind == LineKind::kStart) {
      start_slot = trimmed;
      start_line = number;
    }
    if (number == start_line + 1) question_slot = trimmed;
    if (reader.kind == LineKind::kSeparator) separator_slot = trimmed;
    if (number == start_line + 3) answer_slot = trimmed;
    if (reader.kind == LineKind::kEnd) {
      end_slot = trimmed;
      for (Slot* slot : {&start_slot, &answer_slot, &separator_slot, &question_slot, &end_slot}) {
        DosWriteSourceLine(target, slot->source);
        *slot = Slot{};
      }
    }
  }
  CloseLibraryReader(reader);
  return DosCloseNew(target);
}
