// BuildLibrary: the rows of an input as a library file that passes the program's checks. The title
// becomes the global question; each row a record whose question lines fit the learning screen's
// 78 characters, whose answers are the alternatives of its answer cells; the format's limits are
// kept, and a row that cannot become a record is named.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "ui/basics.h"

namespace {

constexpr std::size_t kScreenLineCharacters = 78;
constexpr std::size_t kAnswerCharacters = 69;  // what the answer line lets a learner type
constexpr std::size_t kMaxQuestionLines = 14, kMaxAnswerLines = 254;
constexpr std::size_t kFaultsShown = 20;

// How many characters a text takes on the screen, where a character code page 437 lacks shows as
// its transliteration ("EUR" for "€").
std::size_t ScreenWidth(std::string_view utf8) {
  return DosUtf8ToCp437(utf8).size();
}

// Control characters (a tab from a cell among them) become blanks; line breaks divide lines.
std::vector<std::string> CellLines(std::string_view cell) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c);
    }
  }
  for (std::string& line : lines) line = TrimBlanks(line);
  return lines;
}

// The question: the cell's lines without empty ones at its ends, each wrapped to the screen.
std::vector<std::string> QuestionLines(std::string_view cell) {
  std::vector<std::string> lines = CellLines(cell);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  const auto first = std::find_if(lines.begin(), lines.end(), [](auto& l) { return !l.empty(); });
  lines.erase(lines.begin(), first);
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    std::vector<std::string> pieces = WrapQuestionLine(line);
    wrapped.insert(wrapped.end(), pieces.begin(), pieces.end());
  }
  return wrapped;
}

// The answers: every alternative of the cells, divided by ";" or a line break, each once.
std::vector<std::string> Answers(const std::vector<std::string>& cells) {
  std::vector<std::string> answers;
  for (const std::string& cell : cells)
    for (const std::string& line : CellLines(cell)) {
      for (std::size_t pos = 0; pos <= line.size();) {
        std::size_t end = line.find(';', pos);
        if (end == std::string::npos) end = line.size();
        std::string answer = TrimBlanks(std::string_view(line).substr(pos, end - pos));
        // One more than a record may have is enough to refuse it.
        if (answers.size() > kMaxAnswerLines) return answers;
        if (!answer.empty() && std::find(answers.begin(), answers.end(), answer) == answers.end())
          answers.push_back(std::move(answer));
        pos = end + 1;
      }
    }
  return answers;
}

// The text in the library's encoding; `missing` holds the first character code page 437 lacks.
bool Encode(std::string_view utf8, LibraryEncoding encoding, std::string& out,
            std::string& missing) {
  if (encoding == LibraryEncoding::kUtf8) {
    out.append(utf8);
    return true;
  }
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const int byte = UnicodeToCp437(DecodeUtf8(utf8, pos));
    if (byte < 0) {
      missing = std::string(utf8.substr(start, pos - start));
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

std::string Cell(const InputRow& row, int column) {
  const auto index = static_cast<std::size_t>(column - 1);
  return index < row.cells.size() ? row.cells[index] : std::string();
}

}  // namespace

std::vector<std::string> WrapQuestionLine(std::string_view line) {
  std::vector<std::string> pieces;
  const std::string text = TrimBlanks(line);
  // One pass: each piece is measured from its start, so that a line of any length costs its
  // length.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t width = 0, pos = start, blank = std::string::npos, cut = text.size();
    while (pos < text.size()) {
      const std::size_t at = pos;
      const bool ascii = static_cast<unsigned char>(text[pos]) < 0x80;
      if (ascii)
        ++pos;
      else
        DecodeUtf8(text, pos);
      // A blank after at most 78 characters ends a piece that fits.
      if (text[at] == ' ' && width <= kScreenLineCharacters) blank = at;
      width += ascii ? 1 : ScreenWidth(std::string_view(text).substr(at, pos - at));
      if (width > kScreenLineCharacters) {
        cut = blank != std::string::npos ? blank : at > start ? at : pos;
        break;
      }
    }
    pieces.push_back(TrimBlanks(std::string_view(text).substr(start, cut - start)));
    start = text.find_first_not_of(' ', cut);
    if (start == std::string::npos) break;
  }
  if (pieces.empty()) pieces.emplace_back();
  return pieces;
}

BuiltLibrary BuildLibrary(const InputTable& table, const ImportChoices& choices) {
  BuiltLibrary built;
  const std::string line_end = choices.encoding == LibraryEncoding::kCp437 ? "\r\n" : "\n";
  auto fault = [&](std::string text) {
    if (built.faults.size() < kFaultsShown)
      built.faults.push_back(std::move(text));
    else if (built.faults.size() == kFaultsShown)
      built.faults.push_back("... und weitere");
  };

  std::string title = TrimBlanks(choices.title);
  std::replace_if(
      title.begin(), title.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::string missing;
  if (title.empty()) {
    fault("der Titel (die globale Frage) ist leer; --title angeben");
  } else if (LibraryLineKind(title.substr(0, 1)) != LineKind::kText) {
    fault("der Titel (die globale Frage) darf nicht mit (, ) oder # beginnen; --title angeben");
  } else if (!IsWellFormedUtf8(title)) {
    fault("der Titel ist kein gültiges UTF-8");
  } else if (!Encode(title, choices.encoding, built.bytes, missing)) {
    fault("der Titel enthält \"" + missing +
          "\", das Codepage 437 nicht hat; --encoding utf-8 behält es");
  }
  built.bytes += line_end;
  int line_count = 1;

  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const InputRow& row = table.rows[r];
    const std::string name = table.row_word + " " + std::to_string(row.line_number);
    std::vector<std::string> answer_cells;
    for (int column : choices.answer_columns) answer_cells.push_back(Cell(row, column));
    const std::string question_cell = Cell(row, choices.question_column);
    bool valid_text = IsWellFormedUtf8(question_cell);
    for (const std::string& cell : answer_cells) valid_text = valid_text && IsWellFormedUtf8(cell);
    if (!valid_text) {
      fault(name + ": kein gültiges UTF-8 (die Liste in UTF-8 speichern)");
      continue;
    }
    const std::vector<std::string> question = QuestionLines(question_cell);
    const std::vector<std::string> answers = Answers(answer_cells);
    if (question.empty() && answers.empty()) continue;  // an empty row of a spreadsheet
    if (question.empty()) {
      fault(name + ": die Frage fehlt");
      continue;
    }
    if (answers.empty()) {
      fault(name + ": die Antwort fehlt");
      continue;
    }
    if (question.size() > kMaxQuestionLines) {
      fault(name + ": die Frage hat " + std::to_string(question.size()) +
            " Zeilen zu 78 Zeichen, eine Bibliothek erlaubt 14");
      continue;
    }
    if (answers.size() > kMaxAnswerLines) {
      fault(name + ": mehr als 254 Antworten, mehr erlaubt eine Bibliothek nicht");
      continue;
    }
    std::string record = "(" + line_end;
    std::vector<std::string_view> parts(question.begin(), question.end());
    parts.emplace_back("#");
    parts.insert(parts.end(), answers.begin(), answers.end());
    bool faulty = false;
    for (std::size_t i = 0; i < parts.size() && !faulty; ++i) {
      const bool is_separator = i == question.size();
      if (!is_separator && LibraryLineKind(parts[i]) != LineKind::kText) {
        fault(name + ": die Zeile \"" + std::string(parts[i]) +
              "\" wäre in einer Bibliothek ein Datensatzzeichen");
        faulty = true;
      } else if (!Encode(parts[i], choices.encoding, record, missing)) {
        fault(name + ": \"" + missing +
              "\" gibt es in Codepage 437 nicht; --encoding utf-8 behält es");
        faulty = true;
      }
      record += line_end;
    }
    if (faulty) continue;
    record += ")" + line_end;
    const int record_lines = static_cast<int>(question.size() + answers.size()) + 3;
    if (line_count + record_lines > kMaxLibraryLines) {
      const std::size_t left = table.rows.size() - r;
      built.left_out = name + (left > 1 ? " und die " + std::to_string(left - 1) + " danach" : "") +
                       ": nicht übernommen, die Bibliothek hätte sonst mehr als 32766 Zeilen";
      break;
    }
    for (const std::string& answer : answers)
      if (ScreenWidth(answer) > kAnswerCharacters)
        built.warnings.push_back(name + ": die Antwort \"" + answer +
                                 "\" ist länger als die 69 Zeichen, die man eintippen kann");
    built.bytes += record;
    line_count += record_lines;
    ++built.record_count;
  }
  if (built.faults.empty() && built.record_count == 0 && built.left_out.empty())
    fault("keine Zeile mit Frage und Antwort gefunden");
  return built;
}
