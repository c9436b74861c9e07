// The worksheet built from a validated library: each chosen record read once with the program's
// library reader, in file order, and made into a numbered item of the sheet and of the key.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "library/library.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "ui/basics.h"
#include "worksheet/worksheet.h"

namespace {

// A line as the sheet prints it: cut after kSheetLineLimit_chars characters, ending in "…".
std::string WithinLineLimit(std::string text) {
  int characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    if (++characters > kSheetLineLimit_chars) {
      text.resize(at);
      return text + "…";
    }
  }
  return text;
}

// The question lines and answer lines of one record as learning takes them (blanks removed, the
// question up to the last separator), in UTF-8.
struct RecordTexts {
  std::vector<std::string> questions, answers;
};

RecordTexts ReadRecordTexts(LibraryReader& reader, std::string_view entry) {
  RecordTexts texts;
  std::vector<std::string> lines;  // the lines between "(" and ")"
  int separator = -1;
  SkipLibraryLinesBefore(reader, RecordStartLine(entry));
  const int end_line = RecordEndLine(entry);
  while (reader.number < end_line && NextLibraryLine(reader)) {
    if (reader.number == RecordStartLine(entry) || reader.number == end_line) continue;
    if (reader.kind == LineKind::kSeparator) separator = static_cast<int>(lines.size());
    lines.push_back(WithinLineLimit(reader.utf8
                                        ? TrimBlanks(reader.source)
                                        : Cp437ToUtf8(TrimBlanks(LibraryLineText(reader)))));
  }
  for (int at = 0; at < static_cast<int>(lines.size()); ++at) {
    if (at < separator) texts.questions.push_back(lines[static_cast<std::size_t>(at)]);
    if (at > separator) texts.answers.push_back(lines[static_cast<std::size_t>(at)]);
  }
  return texts;
}

// The choices with only those listed records whose first question line is still the one listed
// with them; the same choices when no lines are listed.
WorksheetChoices WithUnchangedRecords(std::string_view dos_path, const WorksheetChoices& choices) {
  if (!choices.only_listed || choices.listed_questions.size() != choices.listed_records.size())
    return choices;
  WorksheetChoices checked = choices;
  checked.listed_records.clear();
  checked.listed_questions.clear();
  std::vector<std::size_t> by_record(choices.listed_records.size());
  for (std::size_t at = 0; at < by_record.size(); ++at) by_record[at] = at;
  std::sort(by_record.begin(), by_record.end(), [&](std::size_t a, std::size_t b) {
    return choices.listed_records[a] < choices.listed_records[b];
  });
  LibraryReader reader = OpenLibraryReader(dos_path);
  int read_record = 0;
  RecordTexts texts;
  for (std::size_t at : by_record) {
    const int record = choices.listed_records[at];
    if (record < 1 || record > RecordCount) continue;
    if (record != read_record)
      texts = ReadRecordTexts(reader, RecordIndex[static_cast<std::size_t>(record)]);
    read_record = record;
    const std::string listed = WithinLineLimit(TrimBlanks(choices.listed_questions[at]));
    if (!texts.questions.empty() && texts.questions[0] == listed)
      checked.listed_records.push_back(record);
  }
  CloseLibraryReader(reader);
  return checked;
}

}  // namespace

std::string BuildWorksheet(std::string_view dos_path, const WorksheetChoices& choices,
                           Worksheet& sheet) {
  sheet = Worksheet{};
  sheet.title = choices.title.empty() ? (LibraryIsUtf8 ? TrimBlanks(GlobalQuestionSource)
                                                       : Cp437ToUtf8(TrimBlanks(GlobalQuestion)))
                                      : choices.title;
  sheet.shuffled = choices.shuffle;
  sheet.seed = choices.seed;
  DosArmErrorTrap();
  const WorksheetChoices checked = WithUnchangedRecords(dos_path, choices);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0)
    return Cp437ToUtf8(DosErrorText(dos_error));
  const std::vector<int> records = ChooseSheetRecords(RecordCount, checked);

  // The records are read in file order, each once, and put in the sheet's order.
  std::vector<std::size_t> by_line(records.size());
  for (std::size_t at = 0; at < by_line.size(); ++at) by_line[at] = at;
  std::sort(by_line.begin(), by_line.end(),
            [&](std::size_t a, std::size_t b) { return records[a] < records[b]; });
  std::vector<RecordTexts> texts(records.size());
  DosArmErrorTrap();
  LibraryReader reader = OpenLibraryReader(dos_path);
  for (std::size_t at : by_line)
    texts[at] = ReadRecordTexts(reader, RecordIndex[static_cast<std::size_t>(records[at])]);
  CloseLibraryReader(reader);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0)
    return Cp437ToUtf8(DosErrorText(dos_error));

  for (std::size_t at = 0; at < records.size(); ++at) {
    const std::vector<std::string>& asked =
        choices.reversed ? texts[at].answers : texts[at].questions;
    const std::vector<std::string>& expected =
        choices.reversed ? texts[at].questions : texts[at].answers;
    SheetItem item{static_cast<int>(at) + 1, records[at], {}};
    for (const std::string& line : asked) item.lines.push_back({SheetLineKind::kQuestion, line});
    const std::size_t rules = choices.every_answer ? std::max<std::size_t>(expected.size(), 1) : 1;
    for (std::size_t rule = 0; rule < rules; ++rule)
      item.lines.push_back({SheetLineKind::kRule, ""});
    sheet.items.push_back(item);
    if (!choices.answer_key) continue;
    item.lines.clear();
    for (const std::string& line : expected) item.lines.push_back({SheetLineKind::kAnswer, line});
    sheet.key.push_back(std::move(item));
  }
  return "";
}

std::string SheetPageText(bool key, int page, int page_count) {
  return std::string(key ? "Lösungen, " : "") + "Seite " + std::to_string(page) + " von " +
         std::to_string(page_count);
}

std::string SheetSeedText(const Worksheet& sheet) {
  return sheet.shuffled ? "Mischung " + std::to_string(sheet.seed) : "";
}
