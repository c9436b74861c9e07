// CheckAndLoadLibrary and ValidateLibrary: the checks of a library file, made in one pass over its
// lines and decided in the order of the checks; the first fault leaves the library faulty, and the
// program shows it on the message line.
#include <string>
#include <vector>

#include "library/internal/library_internal.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

LibraryFault Fault(std::string_view message, int line = 0, int dx = 10) {
  LibraryStatus = kLibraryFaulty;
  LibraryFault fault{std::string(message), dx};
  fault.line = line;
  return fault;
}

LibraryFault RecordFault(std::string_view before, int record, std::string_view after, int line) {
  std::string message(before);
  message += WithLeadingBlank(record);
  message += after;
  LibraryFault fault = Fault(message, line);
  fault.record = record;
  return fault;
}

// The checks of a record's structure, in the order the walk makes them on each line.
enum class RecordCheck {
  kNone,
  kQuestionTooLong,  // more than 14 question lines
  kNoSeparator,      // an end without "#"
  kNoQuestion,       // "#" right after "("
  kAnswerTooLong,    // more than 254 answer lines
  kNoAnswer,         // ")" right after "#"
};

// The walk over the records by the line numbers of the last start, separator and end line. It
// stops at the first failed check; what it had counted then is what the library keeps.
struct RecordStructure {
  int start_line = 0, separator_line = 0, end_line = 0;
  int record_count = 0, end_count = 0;
  bool separator_seen = false;
  bool multi_line = false;
  RecordCheck failed_check = RecordCheck::kNone;
  int failed_line = 0;
};

void StepRecordStructure(RecordStructure& walk, int line_number, LineKind kind) {
  RecordCheck failed_check = RecordCheck::kNone;
  if (kind == LineKind::kStart) {
    ++walk.record_count;
    walk.start_line = line_number;
  } else if (kind == LineKind::kSeparator) {
    walk.separator_seen = true;
    walk.separator_line = line_number;
    if (line_number - walk.start_line > 2) walk.multi_line = true;
    if (line_number - walk.start_line > 15) failed_check = RecordCheck::kQuestionTooLong;
  } else if (kind == LineKind::kEnd) {
    ++walk.end_count;
    walk.end_line = line_number;
    if (!walk.separator_seen) failed_check = RecordCheck::kNoSeparator;
    walk.separator_seen = false;
  }
  if (failed_check == RecordCheck::kNone) {
    if (walk.start_line + 1 == walk.separator_line) {
      failed_check = RecordCheck::kNoQuestion;
    } else {
      if (walk.end_line - walk.separator_line > 2) walk.multi_line = true;
      if (walk.end_line - walk.separator_line > 255) {
        failed_check = RecordCheck::kAnswerTooLong;
      } else if (walk.separator_line + 1 == walk.end_line) {
        failed_check = RecordCheck::kNoAnswer;
      }
    }
  }
  walk.failed_check = failed_check;
  if (failed_check != RecordCheck::kNone) walk.failed_line = line_number;
}

}  // namespace

LibraryFault CheckAndLoadLibrary(std::string_view full_path) {
  LibraryStatus = kLibraryValid;
  MultiLineFlag = 0;

  if (!FileExists(full_path))
    return Fault("ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !"_cp, 0, 9);

  // One pass, up to one line more than a library may have; the checks are decided after it in
  // their order, so a fault of the structure does not hide that the file is too long.
  LibraryReader reader = OpenLibraryReaderForOnePass(full_path);
  std::string global_question, global_question_source;
  bool is_utf8 = false;
  RecordStructure walk;
  std::vector<RecordMarkerLine> markers;
  RecordStartPlaces starts{std::string(full_path), DosStampOf(reader.handle), {}};
  // Most lines lie whole in the file's buffer and are taken without a call that can wait.
  while (reader.number <= kMaxLibraryLines) {
    const bool buffered = NextBufferedLibraryLine(reader);
    const int64_t offset_before = buffered ? 0 : DosNextLineOffset(reader.handle);
    if (!buffered && !NextLibraryLine(reader)) break;
    if (reader.kind == LineKind::kStart)
      starts.lines.emplace_back(
          reader.number, buffered ? DosLineOffset(reader.handle, reader.source) : offset_before);
    if (reader.number == 1) global_question_source = reader.source;
    if (walk.failed_check == RecordCheck::kNone)
      StepRecordStructure(walk, reader.number, reader.kind);
    if (reader.kind == LineKind::kStart || reader.kind == LineKind::kEnd)
      markers.push_back({reader.number, reader.kind});
  }
  const int line_count = reader.number;
  // The pass has found the encoding; line 1 is decoded as it was read.
  if (line_count > 0 && line_count <= kMaxLibraryLines) {
    is_utf8 = LibraryReaderIsUtf8(reader);
    global_question = is_utf8 ? DosUtf8ToCp437(global_question_source) : global_question_source;
  }
  // The places hold while the file stays as the pass found it.
  const bool places_hold = starts.stamp.settled && DosStampOf(reader.handle) == starts.stamp;
  CloseLibraryReader(reader);

  if (line_count == 0) return Fault("ERROR: Bibliothek ist vermutlich leer ?"_cp);
  if (line_count > kMaxLibraryLines)
    return Fault("ERROR: Bibliothek hat mehr wie 32768 Zeilen !"_cp, line_count);
  GlobalQuestion = std::move(global_question);
  GlobalQuestionSource = std::move(global_question_source);
  LibraryIsUtf8 = is_utf8;
  if (TrimBlanks(GlobalQuestion).empty())
    return Fault("ERROR: Globale Frage ist nicht in der ersten Zeile !"_cp, 1);
  // Not empty: it holds more than blanks.
  const char first_character = GlobalQuestion.front();
  if (first_character == '(' || first_character == ')' || first_character == '#')
    return Fault("ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !"_cp, 1);

  if (walk.multi_line) MultiLineFlag = 1;
  const int record_count = walk.record_count;
  RecordCount = static_cast<int16_t>(record_count);
  const int line = walk.failed_line;
  switch (walk.failed_check) {
    case RecordCheck::kQuestionTooLong:
      return RecordFault("ERROR: Frage in Datensatz:"_cp, record_count,
                         " hat mehr wie 14 Zeilen !"_cp, line);
    case RecordCheck::kNoSeparator:
      return RecordFault("ERROR: Datensatz:"_cp, record_count,
                         " hat keinen Frage-Antwort-Trenner # !"_cp, line);
    case RecordCheck::kNoQuestion:
      return RecordFault("ERROR: Keine Frage in Datensatz:"_cp, record_count, " gefunden !"_cp,
                         line);
    case RecordCheck::kAnswerTooLong:
      return RecordFault("ERROR: Antwort in Datensatz:"_cp, record_count,
                         " hat mehr wie 254 Zeilen !"_cp, line);
    case RecordCheck::kNoAnswer:
      return RecordFault("ERROR: Keine Antwort in Datensatz:"_cp, record_count, " gefunden !"_cp,
                         line);
    case RecordCheck::kNone:
      break;
  }
  if (record_count != walk.end_count)
    return Fault("ERROR: Anzahl (-Datensatzanfang und Datensatzende-) ungleich !"_cp);
  if (record_count == 0)
    return Fault("ERROR: Keine Fragen/Antworten in der Bibliothek gefunden !"_cp);
  if (!BuildRecordIndex(markers, record_count))
    return Fault("ERROR: Zu wenig Arbeitsspeicher zum Laden der Bibliothek !"_cp);
  if (places_hold)
    RecordStarts = std::move(starts);
  else
    RecordStarts = RecordStartPlaces{};
  return LibraryFault{};
}

void ValidateLibrary(std::string_view full_path) {
  const LibraryFault fault = CheckAndLoadLibrary(full_path);
  if (!fault.message.empty()) ShowErrorLine(fault.message, 4, fault.dx);
}
