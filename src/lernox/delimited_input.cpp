// Delimited text (CSV of spreadsheets, tab-separated exports of flash-card programs) through
// libcsv, which knows the quoting rules of spreadsheets (quoted cells holding the separator, line
// breaks and doubled quotes). The header lines of flash-card exports ("#separator:tab",
// "#html:true", "#deck column:2") come first, in any order; without a separator named, the one
// that splits the first lines alike is taken. Each row remembers the line of the input it begins
// on, so that messages name the line an editor shows; the text is fed as it comes, a line at a
// time, and a row longer than any record could be is refused before it fills the memory.
#include <csv.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lernox/lernox_tool.h"

namespace {

constexpr char kSeparatorCandidates[] = {'\t', ';', ',', '|'};
constexpr int kSampleLines = 50;

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view WithoutLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

// The next line of text from pos, with its line end; empty at the end.
std::string_view LineAt(std::string_view text, std::size_t pos) {
  const std::size_t end = text.find('\n', pos);
  return text.substr(pos, end == std::string_view::npos ? text.size() - pos : end + 1 - pos);
}

// A header line of a flash-card export: "#key:value" with a key the exports write.
bool IsHeaderLine(std::string_view line) {
  if (line.size() < 3 || line[0] != '#') return false;
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string key = Lower(line.substr(1, colon - 1));
  for (std::string_view known : {"separator", "html", "tags", "columns", "notetype", "deck"})
    if (key == known) return true;
  return key.ends_with(" column") && key.size() > 7;
}

std::string ReadHeaderLine(std::string_view line, TextLayout& layout) {
  const std::size_t colon = line.find(':');
  const std::string key = Lower(line.substr(1, colon - 1));
  const std::string value(WithoutLineEnd(line.substr(colon + 1)));
  const std::string lower_value = Lower(value);
  if (key == "separator") {
    char separator = 0;
    if (!SeparatorNamed(value, separator))
      return "unbekanntes Trennzeichen \"" + value +
             "\"; comma, semicolon, tab, pipe, space oder ein Zeichen angeben";
    if (layout.separator_from != SeparatorSource::kOption) {
      layout.separator = separator;
      layout.separator_from = SeparatorSource::kHeader;
    }
  } else if (key == "html") {
    layout.html = lower_value == "true";
  } else if (key == "columns") {
    layout.column_names.clear();
    for (std::size_t pos = 0; pos <= value.size();) {
      std::size_t end = value.find(layout.separator != 0 ? layout.separator : '\t', pos);
      if (end == std::string::npos) end = value.size();
      layout.column_names.push_back(value.substr(pos, end - pos));
      pos = end + 1;
    }
  } else if (key.ends_with(" column")) {
    layout.claimed.push_back(std::atoi(value.c_str()));
  }
  return "";
}

struct CellCounter {
  std::vector<std::size_t> counts;
  std::size_t cells = 0;
  bool any_text = false;
};

void CountCell(void* /*cell*/, std::size_t size, void* data) {
  auto* counter = static_cast<CellCounter*>(data);
  ++counter->cells;
  counter->any_text = counter->any_text || size > 0;
}

void CountRow(int /*terminator*/, void* data) {
  auto* counter = static_cast<CellCounter*>(data);
  if (counter->any_text) counter->counts.push_back(counter->cells);
  counter->cells = 0;
  counter->any_text = false;
}

// Only the blank counts as space around an unquoted cell: a tab may be the separator.
int IsBlank(unsigned char c) {
  return c == ' ' ? 1 : 0;
}

// The cells of each row of `sample` with `separator` between them; a last row cut off by the end
// of the sample is left out.
std::vector<std::size_t> CellCounts(std::string_view sample, char separator, bool whole) {
  csv_parser parser;
  CellCounter counter;
  if (csv_init(&parser, 0) != 0) return {};
  csv_set_delim(&parser, static_cast<unsigned char>(separator));
  csv_set_space_func(&parser, IsBlank);
  csv_parse(&parser, sample.data(), sample.size(), CountCell, CountRow, &counter);
  if (whole) csv_fini(&parser, CountCell, CountRow, &counter);
  csv_free(&parser);
  return counter.counts;
}

// The sample with the ";" that ends an HTML entity ("&amp;", "&#220;") made a blank: it divides
// no cells.
std::string WithoutEntityEnds(std::string_view sample) {
  std::string text(sample);
  for (std::size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1)) {
    std::size_t end = amp + 1;
    while (end < text.size() && end - amp <= 32 &&
           (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '#'))
      ++end;
    if (end > amp + 1 && end < text.size() && text[end] == ';') text[end] = ' ';
  }
  return text;
}

char GuessSeparator(std::string_view sample, bool whole) {
  char best = ',';
  std::size_t best_split_rows = 0;
  const std::string without_entity_ends = WithoutEntityEnds(sample);
  for (char candidate : kSeparatorCandidates) {
    const std::vector<std::size_t> counts = CellCounts(
        candidate == ';' ? std::string_view(without_entity_ends) : sample, candidate, whole);
    if (counts.empty()) continue;
    if (counts.front() >= 2 &&
        std::all_of(counts.begin(), counts.end(), [&](std::size_t n) { return n == counts[0]; }))
      return candidate;
    const auto split_rows = static_cast<std::size_t>(
        std::count_if(counts.begin(), counts.end(), [](std::size_t n) { return n >= 2; }));
    if (split_rows > best_split_rows) {
      best = candidate;
      best_split_rows = split_rows;
    }
  }
  return best;
}

void OnCell(void* cell, std::size_t size, void* data) {
  auto* reader = static_cast<DelimitedReader*>(data);
  reader->row.cells.emplace_back(static_cast<const char*>(cell), size);
}

void OnRowEnd(int /*terminator*/, void* data) {
  auto* reader = static_cast<DelimitedReader*>(data);
  reader->row_open = false;
  reader->row_bytes = 0;
  reader->take_row(reader->row);
  reader->row = InputRow{};
}

bool IsLineEndOnly(std::string_view line) {
  return line.find_first_not_of("\r\n") == std::string_view::npos;
}

std::string FeedLine(DelimitedReader& reader, std::string_view line) {
  const int number = ++reader.line_number;
  if (number <= reader.layout.header_lines) return "";
  if (!reader.row_open && !IsLineEndOnly(line)) {
    reader.row.line_number = number;
    reader.row_open = true;
  }
  reader.row_bytes += line.size();
  if (reader.row_bytes > kMaxRowBytes)
    return "Zeile " + std::to_string(reader.row.line_number) + ": die Zeile ist länger als " +
           std::to_string(kMaxRowBytes >> 20) +
           " MiB, so lang ist kein Datensatz (fehlt ein schließendes Anführungszeichen?)";
  auto* parser = static_cast<csv_parser*>(reader.parser);
  if (csv_parse(parser, line.data(), line.size(), OnCell, OnRowEnd, &reader) != line.size())
    return "Zeile " + std::to_string(number) + ": " + csv_strerror(csv_error(parser));
  if (!reader.row_open) reader.row_bytes = 0;
  return "";
}

}  // namespace

bool SeparatorNamed(std::string_view name, char& separator) {
  const std::string lower = Lower(name);
  if (lower == "tab" || name == "\t")
    separator = '\t';
  else if (lower == "comma")
    separator = ',';
  else if (lower == "semicolon")
    separator = ';';
  else if (lower == "pipe")
    separator = '|';
  else if (lower == "space")
    separator = ' ';
  else if (name.size() == 1 && name[0] != '"' && name[0] != '\n' && name[0] != '\r')
    separator = name[0];
  else
    return false;
  return true;
}

std::string ReadTextLayout(std::string_view utf8_start, bool whole, TextLayout& layout) {
  std::size_t pos = 0;
  layout.header_lines = 0;
  while (pos < utf8_start.size()) {
    const std::string_view line = LineAt(utf8_start, pos);
    if (!IsHeaderLine(line) || (!whole && line.back() != '\n')) break;
    if (std::string error = ReadHeaderLine(line, layout); !error.empty())
      return "Zeile " + std::to_string(layout.header_lines + 1) + ": " + error;
    pos += line.size();
    ++layout.header_lines;
  }
  if (layout.separator == 0) {
    std::size_t end = pos;
    for (int i = 0; i < kSampleLines && end < utf8_start.size(); ++i)
      end += LineAt(utf8_start, end).size();
    layout.separator =
        GuessSeparator(utf8_start.substr(pos, end - pos), whole && end == utf8_start.size());
    layout.separator_from = SeparatorSource::kGuessed;
  }
  return "";
}

std::string StartDelimited(DelimitedReader& reader, const TextLayout& layout,
                           std::function<void(const InputRow&)> take_row) {
  reader.layout = layout;
  reader.take_row = std::move(take_row);
  auto* parser = new csv_parser;
  if (csv_init(parser, CSV_APPEND_NULL) != 0) {
    delete parser;
    return "kein Speicher für den CSV-Leser";
  }
  csv_set_delim(parser, static_cast<unsigned char>(layout.separator));
  csv_set_space_func(parser, IsBlank);
  reader.parser = parser;
  return "";
}

std::string FeedDelimited(DelimitedReader& reader, std::string_view utf8) {
  std::size_t pos = 0;
  if (!reader.partial_line.empty()) {
    const std::size_t end = utf8.find('\n');
    const std::size_t taken = end == std::string_view::npos ? utf8.size() : end + 1;
    reader.partial_line.append(utf8.substr(0, taken));
    pos = taken;
    if (end == std::string_view::npos) {
      if (reader.partial_line.size() > kMaxRowBytes) return FeedLine(reader, reader.partial_line);
      return "";
    }
    const std::string line = std::move(reader.partial_line);
    reader.partial_line.clear();
    if (std::string error = FeedLine(reader, line); !error.empty()) return error;
  }
  while (pos < utf8.size()) {
    const std::string_view line = LineAt(utf8, pos);
    if (line.back() != '\n') {
      reader.partial_line.assign(line);
      if (reader.partial_line.size() > kMaxRowBytes) return FeedLine(reader, line);
      return "";
    }
    if (std::string error = FeedLine(reader, line); !error.empty()) return error;
    pos += line.size();
  }
  return "";
}

std::string FinishDelimited(DelimitedReader& reader) {
  std::string error;
  if (!reader.partial_line.empty()) {
    const std::string line = std::move(reader.partial_line);
    reader.partial_line.clear();
    error = FeedLine(reader, line);
  }
  auto* parser = static_cast<csv_parser*>(reader.parser);
  if (parser != nullptr) {
    if (error.empty()) csv_fini(parser, OnCell, OnRowEnd, &reader);
    csv_free(parser);
    delete parser;
  }
  reader.parser = nullptr;
  return error;
}

std::vector<int> DefaultTextColumns(const TextLayout& layout, bool& one_answer_a_cell) {
  std::vector<int> columns;
  one_answer_a_cell = false;
  // An export of lernox names its columns: the question, then each answer.
  for (std::size_t i = 0; i < layout.column_names.size(); ++i)
    if (Lower(layout.column_names[i]) == "frage") columns.push_back(static_cast<int>(i) + 1);
  for (std::size_t i = 0; i < layout.column_names.size() && columns.size() == 1; ++i)
    if (Lower(layout.column_names[i]).starts_with("antwort"))
      for (std::size_t j = i; j < layout.column_names.size(); ++j)
        if (Lower(layout.column_names[j]).starts_with("antwort"))
          columns.push_back(static_cast<int>(j) + 1);
  if (columns.size() >= 2) {
    one_answer_a_cell = true;
    return columns;
  }
  // Otherwise the first two columns that the header lines claim for nothing else.
  columns.clear();
  for (int column = 1; columns.size() < 2; ++column)
    if (std::find(layout.claimed.begin(), layout.claimed.end(), column) == layout.claimed.end())
      columns.push_back(column);
  return columns;
}
