// Fuzz target: any bytes as a word list through the import's readers (delimited text with its
// header lines and guessed separator, fed in pieces of any size; KVTML) and the library builder.
// Two properties besides no crash, hang or out-of-bounds read: a library built without a fault
// passes the program's check with the builder's record count, and reads back with exactly one
// start, separator and end line a record.
//
// The first byte chooses: bit 0 KVTML or delimited text, bit 1 a code page 437 or UTF-8 library,
// bits 2 to 7 the size of the pieces the text is fed in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "memory_drive.h"
#include "platform/platform.h"
#include "support/fake_backend.h"

namespace {

const MemoryDrive& Drive() {
  static const MemoryDrive drive;  // this run's own, removed at exit
  return drive;
}

// The rows of a delimited text, its header read from its start and the rest fed in pieces.
bool ReadText(std::string_view utf8, std::size_t piece, InputTable& table, ImportChoices& choices) {
  TextLayout layout;
  if (!ReadTextLayout(utf8, true, layout).empty()) return false;
  DelimitedReader reader;
  if (!StartDelimited(reader, layout, [&](const InputRow& row) {
         table.rows.push_back(row);
       }).empty())
    return false;
  std::string error;
  for (std::size_t pos = 0; pos < utf8.size() && error.empty(); pos += piece)
    error = FeedDelimited(reader, utf8.substr(pos, piece));
  const std::string finish_error = FinishDelimited(reader);
  if (!error.empty() || !finish_error.empty()) return false;
  bool one_answer_a_cell = false;
  const std::vector<int> columns = DefaultTextColumns(layout, one_answer_a_cell);
  choices.question_column = columns[0];
  choices.answer_columns.assign(columns.begin() + 1, columns.end());
  choices.one_answer_a_cell = one_answer_a_cell;
  choices.html = layout.html;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const MemoryDrive& drive = Drive();
  FakeBackend backend;
  const uint8_t choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string utf8;
  if (!DecodeWholeText(bytes, TextEncodingOf(bytes), utf8).empty()) return 0;

  InputTable table;
  ImportChoices choices;
  choices.title = "Liste";
  choices.encoding = (choice & 2) != 0 ? LibraryEncoding::kCp437 : LibraryEncoding::kUtf8;
  if ((choice & 1) != 0) {
    if (!ReadKvtml(utf8, table).empty()) return 0;
    choices.row_word = table.row_word;
    choices.skip_incomplete = table.skip_incomplete;
  } else if (!ReadText(utf8, 1 + (choice >> 2), table, choices)) {
    return 0;
  }
  const BuiltLibrary built = BuildLibrary(table, choices);
  if (!built.faults.empty()) return 0;

  drive.Write("OUT.BIB", built.bytes);
  DosArmErrorTrap();
  const LibraryFault fault = CheckAndLoadLibrary("Z:\\OUT.BIB");
  if (DosDisarmErrorTrap() != 0 || !fault.message.empty() || RecordCount != built.record_count)
    abort();
  int starts = 0, separators = 0, ends = 0;
  DosArmErrorTrap();
  LibraryReader reader = OpenLibraryReader("Z:\\OUT.BIB");
  while (NextLibraryLine(reader)) {
    starts += reader.kind == LineKind::kStart;
    separators += reader.kind == LineKind::kSeparator;
    ends += reader.kind == LineKind::kEnd;
  }
  CloseLibraryReader(reader);
  if (DosDisarmErrorTrap() != 0) abort();
  if (starts != built.record_count || separators != built.record_count ||
      ends != built.record_count)
    abort();
  return 0;
}
