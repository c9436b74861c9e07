// WriteErrorLibrary: the records a round leaves unlearned, after the global question, as a new
// library file.
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/basics.h"

namespace {

// The orders that end only when every record carries its mark: there the records answered wrong
// at least once are the errors, since every mark is "1" when such a round ends.
bool EndsOnMarks(std::string_view mode) {
  const int number = QuestionModeNumber(mode);
  return number == 4 || number == 5;
}

}  // namespace

bool WriteErrorLibrary(std::string_view path) {
  const bool by_wrong_answers = EndsOnMarks(Settings[kQuestionMode]);
  LibraryReader reader = OpenLibraryReader(LibraryLocation.full_path);
  // One output, so that the new library appears under its name only once it is complete, and in
  // the text form of the library it comes from, with its lines' own bytes.
  const int handle = DosOpenNew(path);
  DosWriteLike(handle, reader.handle);
  DosWriteSourceLine(handle, GlobalQuestionSource);
  // The records lie in file order, so one pass over the library copies the lines of every error
  // record as the reading passes them, each without the blanks at its ends.
  for (int n = 1; n <= RecordCount; ++n) {
    const std::string& entry = RecordIndex[static_cast<size_t>(n)];
    const bool is_error = by_wrong_answers ? AnsweredWrongInRound[static_cast<size_t>(n)] == 1
                                           : RecordMark(entry) == '0';
    if (!is_error) continue;
    SkipLibraryLinesBefore(reader, RecordStartLine(entry));
    const int end_line = RecordEndLine(entry);
    while (reader.number < end_line && NextLibraryLine(reader))
      DosWriteSourceLine(handle, TrimBlanks(reader.source));
  }
  CloseLibraryReader(reader);
  return DosCloseNew(handle);
}
