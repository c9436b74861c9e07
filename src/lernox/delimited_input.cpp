// ReadDelimited: comma- and tab-separated lists through libcsv, which knows the quoting rules of
// spreadsheets (quoted cells holding the delimiter, line breaks and doubled quotes). Each row
// remembers the line of the input it begins on, so that messages name the line an editor shows.
#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lernox/lernox_tool.h"

namespace {

struct RowCollector {
  InputTable* table = nullptr;
  InputRow row;
  bool row_open = false;
};

void OnCell(void* cell, std::size_t size, void* data) {
  auto* collector = static_cast<RowCollector*>(data);
  collector->row.cells.emplace_back(static_cast<const char*>(cell), size);
}

void OnRowEnd(int /*terminator*/, void* data) {
  auto* collector = static_cast<RowCollector*>(data);
  collector->table->rows.push_back(std::move(collector->row));
  collector->row = InputRow{};
  collector->row_open = false;
}

// Only the blank counts as space around an unquoted cell: a tab may be the delimiter.
int IsBlank(unsigned char c) {
  return c == ' ' ? 1 : 0;
}

bool IsLineEndOnly(std::string_view line) {
  return line.find_first_not_of("\r\n") == std::string_view::npos;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The header lines of a flash-card program's text export ("#separator:tab", "#html:false",
// "#deck column:3"): they may change the delimiter, refuse HTML, and claim columns for other
// purposes, which the default question and answer columns then pass over.
std::string ReadHeaderLine(std::string_view line, char& delimiter, std::vector<int>& claimed) {
  const std::size_t colon = line.find(':');
  const std::string key = Lower(line.substr(1, colon - 1));
  std::string value(line.substr(colon + 1));
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
  const std::string lower_value = Lower(value);
  if (key == "separator") {
    if (lower_value == "tab")
      delimiter = '\t';
    else if (lower_value == "comma")
      delimiter = ',';
    else if (lower_value == "semicolon")
      delimiter = ';';
    else if (lower_value == "pipe")
      delimiter = '|';
    else if (lower_value == "space")
      delimiter = ' ';
    else if (value.size() == 1)
      delimiter = value[0];
    else
      return "unbekanntes Trennzeichen \"" + value + "\"";
  } else if (key == "html" && lower_value == "true") {
    return "die Liste enthält HTML; als reinen Text exportieren (ohne HTML)";
  } else if (key.size() > 7 && key.compare(key.size() - 7, 7, " column") == 0) {
    claimed.push_back(std::atoi(value.c_str()));
  }
  return "";
}

bool IsHeaderLine(std::string_view line) {
  if (line.size() < 3 || line[0] != '#') return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  for (char c : line.substr(1, colon - 1))
    if (!std::isalpha(static_cast<unsigned char>(c)) && c != ' ') return false;
  return true;
}

}  // namespace

std::string ReadDelimited(std::string_view bytes, char delimiter, InputTable& table) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::vector<int> claimed;
  int line_number = 1;
  std::size_t pos = 0;
  // Header lines come first, and only in tab-separated exports.
  while (delimiter == '\t' && pos < bytes.size()) {
    const std::size_t end = bytes.find('\n', pos);
    const std::string_view line =
        bytes.substr(pos, end == std::string_view::npos ? bytes.size() - pos : end + 1 - pos);
    if (!IsHeaderLine(line)) break;
    const std::string error = ReadHeaderLine(line, delimiter, claimed);
    if (!error.empty()) return "Zeile " + std::to_string(line_number) + ": " + error;
    pos += line.size();
    ++line_number;
  }
  for (int column = 1; table.default_columns.size() < 2; ++column)
    if (std::find(claimed.begin(), claimed.end(), column) == claimed.end())
      table.default_columns.push_back(column);

  csv_parser parser;
  if (csv_init(&parser, CSV_APPEND_NULL) != 0) return "kein Speicher für den CSV-Leser";
  csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
  csv_set_space_func(&parser, IsBlank);
  RowCollector collector;
  collector.table = &table;
  std::string error;
  // Fed one line at a time, so that each row knows the line it begins on.
  while (pos < bytes.size() && error.empty()) {
    const std::size_t end = bytes.find('\n', pos);
    const std::string_view line =
        bytes.substr(pos, end == std::string_view::npos ? bytes.size() - pos : end + 1 - pos);
    if (!collector.row_open && !IsLineEndOnly(line)) {
      collector.row.line_number = line_number;
      collector.row_open = true;
    }
    if (csv_parse(&parser, line.data(), line.size(), OnCell, OnRowEnd, &collector) != line.size())
      error = csv_strerror(csv_error(&parser));
    pos += line.size();
    ++line_number;
  }
  if (error.empty()) csv_fini(&parser, OnCell, OnRowEnd, &collector);
  csv_free(&parser);
  if (!error.empty()) return "Zeile " + std::to_string(line_number - 1) + ": " + error;
  return "";
}
