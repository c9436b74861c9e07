// The library of a class's most-missed records: each record's question and answer lines read
// from its library in the teacher's folder of lists through the program's own reader, built into
// a new library by the importer's builder.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "classroom/classroom.h"
#include "lernox/lernox_tool.h"
#include "worksheet/worksheet.h"

namespace {

// Groups the most-missed records by library file name, opens each library once and has it laid out
// as a worksheet with an answer key, and turns each question and its answers into one row of an
// import table. The new library is built from that one table. The first library that fails ends
// the run with a message, and `bytes` and `record_count` are written only on success.
constexpr std::size_t kMissedRecords = 50;

// The separator goes in only once something has been joined: "a" and "b" with "; " give "a; b". No
// line of that kind gives an empty text.
std::string JoinedLines(const std::vector<SheetLine>& lines, SheetLineKind kind,
                        std::string_view between) {
  std::string joined;
  for (const SheetLine& line : lines)
    if (line.kind == kind) joined += (joined.empty() ? "" : std::string(between)) + line.text;
  return joined;
}

}  // namespace

std::string BuildMissedLibrary(const ClassReport& report, const std::string& lists_folder,
                               std::string& bytes, int& record_count) {
  std::map<std::string, std::vector<int>> records_of;  // by library name
  for (const ClassRecord* record : MostMissedRecords(report, kMissedRecords))
    records_of[record->library].push_back(record->record);
  InputTable table;
  int row = 0;
  for (auto& [name, records] : records_of) {
    const std::string path = lists_folder + "/" + name;
    HostInput input;
    const std::string open_error = OpenHostInput(path, input);
    const LibraryVerdict verdict = JudgeHostInput(input, open_error);
    if (!verdict.message.empty()) {
      CloseHostInput(input);
      return VerdictLine(path, verdict);
    }
    WorksheetChoices choices;
    choices.only_listed = true;
    // Rows therefore run by library name and then record number, no longer by how often a record
    // was missed.
    std::sort(records.begin(), records.end());
    choices.listed_records = records;
    choices.answer_key = true;
    choices.every_answer = true;
    Worksheet sheet;
    const std::string error = BuildWorksheet(DosPathOfHostInput(input), choices, sheet);
    CloseHostInput(input);
    if (!error.empty()) return path + ": " + error;
    // Question and key entry are paired by position, so the shorter list sets the end.
    for (std::size_t i = 0; i < sheet.items.size() && i < sheet.key.size(); ++i) {
      InputRow input_row;
      // Counts on across libraries: after three rows from the first, the second starts at 4.
      input_row.line_number = ++row;
      input_row.cells = {JoinedLines(sheet.items[i].lines, SheetLineKind::kQuestion, "\n"),
                         JoinedLines(sheet.key[i].lines, SheetLineKind::kAnswer, "; ")};
      table.rows.push_back(std::move(input_row));
    }
  }
  if (table.rows.empty()) return "kein Datensatz wurde falsch beantwortet";
  ImportChoices choices;
  choices.title = "Die meistverfehlten Fragen der Klasse";
  const BuiltLibrary library = BuildLibrary(table, choices);
  if (!library.faults.empty()) return library.faults.front();
  bytes = library.bytes;
  record_count = library.record_count;
  return "";
}
