// The one reader of the library format: the lines of a library file in one pass, each with its
// number, its kind ("(", "#", ")" or text), its code page 437 form and its bytes as the file holds
// them. Every reader of a library goes through it: the validation, reading a record, printing,
// the mirror's copy, the error library, and the command-line program's check, export and
// worksheet.
#include <string>

#include "library/internal/library_internal.h"
#include "platform/platform.h"

LineKind LibraryLineKind(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at == line.size()) return LineKind::kText;
  const char marker = line[at];
  while (++at < line.size())
    if (line[at] != ' ') return LineKind::kText;
  switch (marker) {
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

namespace {

bool IsMarker(char c) {
  return c == '(' || c == '#' || c == ')';
}

// The kind of a line read, found from its source bytes where they decide it: a UTF-8 line's code
// page 437 form holds its ASCII bytes in their order and adds only what its other characters
// become, so a line with an ASCII byte other than a blank and a marker, or with two markers, is
// text whatever the rest becomes; only the other lines of a UTF-8 library are decoded for it.
LineKind KindOfLineRead(LibraryReader& reader) {
  if (reader.utf8_known && !reader.utf8) return LibraryLineKind(reader.source);
  int markers = 0;
  bool beyond_ascii = false;
  for (const char c : reader.source) {
    if (c == ' ') continue;
    if (static_cast<unsigned char>(c) >= 0x80) {
      beyond_ascii = true;
    } else if (!IsMarker(c) || ++markers == 2) {
      return LineKind::kText;
    }
  }
  // Read either way, a line of blanks and at most one marker alone has the same kind.
  return LibraryLineKind(beyond_ascii && LibraryReaderIsUtf8(reader) ? LibraryLineText(reader)
                                                                     : reader.source);
}

// Counts the line just read and finds its kind.
void TakeLineRead(LibraryReader& reader) {
  reader.decoded = false;
  ++reader.number;
  reader.kind = KindOfLineRead(reader);
}

}  // namespace

LibraryReader OpenLibraryReader(std::string_view full_path) {
  LibraryReader reader;
  reader.handle = DosOpen(full_path, DosOpenMode::kInput);
  LibraryReaderIsUtf8(reader);
  return reader;
}

LibraryReader OpenLibraryReaderForOnePass(std::string_view full_path) {
  LibraryReader reader;
  reader.handle = DosOpenForOnePass(full_path);
  return reader;
}

bool LibraryReaderIsUtf8(LibraryReader& reader) {
  if (!reader.utf8_known) {
    reader.utf8 = DosIsUtf8(reader.handle);
    reader.utf8_known = true;
  }
  return reader.utf8;
}

bool NextLibraryLine(LibraryReader& reader) {
  if (!DosNextSourceLine(reader.handle, reader.source, reader.source_storage)) return false;
  TakeLineRead(reader);
  return true;
}

bool NextBufferedLibraryLine(LibraryReader& reader) {
  if (!DosNextBufferedSourceLine(reader.handle, reader.source)) return false;
  TakeLineRead(reader);
  return true;
}

std::string_view LibraryLineText(LibraryReader& reader) {
  if (!LibraryReaderIsUtf8(reader)) return reader.source;
  if (!reader.decoded) {
    reader.decoded_text = DosUtf8ToCp437(reader.source);
    reader.decoded = true;
  }
  return reader.decoded_text;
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
