// The one reader of the library format: the lines of a library file in one pass, each with its
// number, its kind ("(", "#", ")" or text), its code page 437 form and its bytes as the file holds
// them. The validator, the record index, reading a record and the mirror all read through it.
#include <string>

#include "library/library.h"
#include "platform/platform.h"

LineKind LibraryLineKind(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return LineKind::kText;
  if (line.find_last_not_of(' ') != first) return LineKind::kText;
  switch (line[first]) {
    case '(':
      return LineKind::kStart;
    case '#':
      return LineKind::kSeparator;
    case ')':
      return LineKind::kEnd;
    default:
      return LineKind::kText;
  }
}

LibraryReader OpenLibraryReader(std::string_view full_path) {
  LibraryReader reader;
  reader.handle = DosOpen(full_path, DosOpenMode::kInput);
  return reader;
}

bool NextLibraryLine(LibraryReader& reader) {
  if (DosEof(reader.handle)) return false;
  reader.text = DosReadLine(reader.handle, reader.source);
  reader.kind = LibraryLineKind(reader.text);
  ++reader.number;
  return true;
}

void SkipLibraryLinesBefore(LibraryReader& reader, int number) {
  while (reader.number + 1 < number && !DosEof(reader.handle)) {
    DosSkipLine(reader.handle);
    ++reader.number;
  }
}

void CloseLibraryReader(LibraryReader& reader) {
  DosClose(reader.handle);
  reader.handle = 0;
}
