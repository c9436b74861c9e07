// CheckLibrary and ValidateLibrary: the checks of a library file in up to five passes over it; the
// first fault leaves the library faulty, and the program shows it on the message line.
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "ui/ui.h"

namespace {

LibraryFault Fault(std::string_view message, int dx = 10) {
  LibraryStatus = kLibraryFaulty;
  return LibraryFault{std::string(message), dx};
}

LibraryFault RecordFault(std::string_view before, int record, std::string_view after) {
  std::string message(before);
  message += WithLeadingBlank(record);
  message += after;
  LibraryFault fault = Fault(message);
  fault.record = record;
  return fault;
}

// The number of lines, counted up to one more than a library may have.
int CountLines(std::string_view full_path) {
  int handle = DosOpen(full_path, DosOpenMode::kInput);
  int count = 0;
  while (count <= kMaxLibraryLines && !DosEof(handle)) {
    DosReadLine(handle);
    ++count;
  }
  DosClose(handle);
  return count;
}

// The global question in both its forms, and the library's encoding with it.
void ReadGlobalQuestion(std::string_view full_path) {
  int handle = DosOpen(full_path, DosOpenMode::kInput);
  GlobalQuestion = DosReadLine(handle, GlobalQuestionSource);
  LibraryIsUtf8 = DosIsUtf8(handle);
  DosClose(handle);
}

// The structure pass: walks the records by the line numbers of the last start, separator and end
// line. Returns the number of the failed check (0 when all passed) and counts the records.
int CheckRecordStructure(std::string_view full_path, int& record_count) {
  int handle = DosOpen(full_path, DosOpenMode::kInput);
  int line_number = 1, start_line = 0, separator_line = 0, end_line = 0, end_count = 0;
  bool separator_seen = false;
  int failed_check = 0;
  record_count = 0;
  while (failed_check == 0 && line_number <= kMaxLibraryLines && !DosEof(handle)) {
    char marker = LineMarker(DosReadLine(handle));
    if (marker == '(') {
      ++record_count;
      start_line = line_number;
    } else if (marker == '#') {
      separator_seen = true;
      separator_line = line_number;
      if (line_number - start_line > 2) MultiLineFlag = 1;
      if (line_number - start_line > 15) failed_check = 6;
    } else if (marker == ')') {
      ++end_count;
      end_line = line_number;
      if (!separator_seen) failed_check = 7;
      separator_seen = false;
    }
    if (failed_check != 0) break;
    if (start_line + 1 == separator_line) {
      failed_check = 8;
    } else {
      if (end_line - separator_line > 2) MultiLineFlag = 1;
      if (end_line - separator_line > 255) {
        failed_check = 9;
      } else if (separator_line + 1 == end_line) {
        failed_check = 10;
      }
    }
    ++line_number;
  }
  DosClose(handle);
  if (failed_check == 0 && record_count != end_count) failed_check = 11;
  if (failed_check == 0 && record_count == 0) failed_check = 12;
  return failed_check;
}

}  // namespace

LibraryFault CheckLibrary(std::string_view full_path) {
  LibraryStatus = kLibraryValid;
  MultiLineFlag = 0;

  if (FileExists(full_path) == 0)
    return Fault("ERROR: Zuerst die Bibliothek mit 'Bibliothek Editieren' anlegen !"_cp, 9);
  int line_count = CountLines(full_path);
  if (line_count == 0) return Fault("ERROR: Bibliothek ist vermutlich leer ?"_cp);
  if (line_count > kMaxLibraryLines)
    return Fault("ERROR: Bibliothek hat mehr wie 32768 Zeilen !"_cp);
  ReadGlobalQuestion(full_path);
  if (TrimBlanks(GlobalQuestion).empty())
    return Fault("ERROR: Globale Frage ist nicht in der ersten Zeile !"_cp);
  // Not empty: it holds more than blanks.
  const char first_character = GlobalQuestion.front();
  if (first_character == '(' || first_character == ')' || first_character == '#')
    return Fault("ERROR: Globale Frage darf nicht mit (, ), oder # beginnen !"_cp);

  int record_count = 0;
  int failed_check = CheckRecordStructure(full_path, record_count);
  RecordCount = static_cast<int16_t>(record_count);
  switch (failed_check) {
    case 6:
      return RecordFault("ERROR: Frage in Datensatz:"_cp, record_count,
                         " hat mehr wie 14 Zeilen !"_cp);
    case 7:
      return RecordFault("ERROR: Datensatz:"_cp, record_count,
                         " hat keinen Frage-Antwort-Trenner # !"_cp);
    case 8:
      return RecordFault("ERROR: Keine Frage in Datensatz:"_cp, record_count, " gefunden !"_cp);
    case 9:
      return RecordFault("ERROR: Antwort in Datensatz:"_cp, record_count,
                         " hat mehr wie 254 Zeilen !"_cp);
    case 10:
      return RecordFault("ERROR: Keine Antwort in Datensatz:"_cp, record_count, " gefunden !"_cp);
    case 11:
      return Fault("ERROR: Anzahl (-Datensatzanfang und Datensatzende-) ungleich !"_cp);
    case 12:
      return Fault("ERROR: Keine Fragen/Antworten in der Bibliothek gefunden !"_cp);
    default:
      break;
  }
  if (!BuildRecordIndex(full_path, record_count))
    return Fault("ERROR: Zu wenig Arbeitsspeicher zum Laden der Bibliothek !"_cp);
  return LibraryFault{};
}

void ValidateLibrary(std::string_view full_path) {
  const LibraryFault fault = CheckLibrary(full_path);
  if (!fault.message.empty()) ShowErrorLine(fault.message, 4, fault.dx);
}
