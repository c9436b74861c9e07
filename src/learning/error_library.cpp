// WriteErrorLibrary: the records a round leaves unlearned, after the global question, as a new
// library file.
#include "learning/learning.h"
#include "platform/platform.h"
#include "settings/settings.h"

namespace {

// The orders that end only when every record carries its mark: there the records answered wrong
// at least once are the errors, since every mark is "1" when such a round ends.
bool EndsOnMarks(std::string_view mode) {
  const int number = QuestionModeNumber(mode);
  return number == 4 || number == 5;
}

}  // namespace

void WriteErrorLibrary(std::string_view path) {
  // The error library keeps the encoding of the library it comes from.
  const int library = DosOpen(LibraryLocation.full_path, DosOpenMode::kInput);
  const bool utf8 = DosIsUtf8(library);
  DosClose(library);
  const int handle = DosOpen(path, DosOpenMode::kOutput);
  if (utf8) DosWriteUtf8(handle);
  DosWriteLine(handle, GlobalQuestion);
  DosClose(handle);
  const bool by_wrong_answers = EndsOnMarks(Settings[setting::QuestionMode]);
  RecordSlots record;
  for (int n = 1; n <= RecordCount; ++n) {
    const std::string& entry = RecordIndex[static_cast<size_t>(n)];
    const bool is_error = by_wrong_answers ? AnsweredWrongInRound[static_cast<size_t>(n)] == 1
                                           : RecordMark(entry) == '0';
    if (is_error)
      ReadRecord(LibraryLocation.full_path, RecordStartLine(entry), RecordEndLine(entry), record, 1,
                 path);
  }
}
