// The parts of a record index entry "start end mark" and the setting of its mark. Entries that a
// faulty or partly built index leaves short read as line 0 and mark 0.
#include <charconv>

#include "library/library.h"

namespace {
int ParseLineNumber(std::string_view digits) {
  int number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size() ? number : 0;
}
}  // namespace

int RecordStartLine(std::string_view entry) {
  return ParseLineNumber(entry.substr(0, entry.find(' ')));
}

int RecordEndLine(std::string_view entry) {
  std::size_t first_blank = entry.find(' ');
  if (first_blank == std::string_view::npos || entry.size() < first_blank + 3) return 0;
  return ParseLineNumber(entry.substr(first_blank + 1, entry.size() - 2 - (first_blank + 1)));
}

char RecordMark(std::string_view entry) {
  return entry.empty() ? '\0' : entry.back();
}

void SetRecordMark(int record, char mark) {
  if (record < 1 || static_cast<std::size_t>(record) >= RecordIndex.size()) return;
  std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
  if (!entry.empty()) entry.back() = mark;
}
