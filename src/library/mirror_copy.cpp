// MirrorCopy: writes a library with the question and the answer line of every record exchanged.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

void MirrorCopy(std::string_view source_path, std::string_view target_path) {
  const int source = DosOpen(source_path, DosOpenMode::kInput);
  const int target = DosOpen(target_path, DosOpenMode::kOutput);
  if (DosIsUtf8(source)) DosWriteUtf8(target);  // the copy keeps the library's encoding
  int counter = 0;
  int start_line = 0;
  std::string start_slot, question_slot, separator_slot, answer_slot, end_slot;
  while (!DosEof(source)) {
    const std::string line = DosReadLine(source);
    ++counter;
    if (counter == 1) {
      DosWriteLine(target, line);
      continue;
    }
    // Each test stands on its own: the slots are filled by position within the record, so a
    // question or answer that begins with a marker is copied like any other line.
    const std::string trimmed = TrimBlanks(line);
    if (trimmed == "(") {
      start_slot = trimmed;
      start_line = counter;
    }
    if (counter == start_line + 1) question_slot = trimmed;
    if (trimmed == "#") separator_slot = trimmed;
    if (counter == start_line + 3) answer_slot = trimmed;
    if (trimmed == ")") {
      end_slot = trimmed;
      for (const std::string* slot :
           {&start_slot, &answer_slot, &separator_slot, &question_slot, &end_slot}) {
        DosWriteLine(target, *slot);
      }
      start_slot.clear();
      question_slot.clear();
      separator_slot.clear();
      answer_slot.clear();
      end_slot.clear();
    }
  }
  DosClose(source);
  DosClose(target);
}
