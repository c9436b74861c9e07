// The library builder: the rows of an input, one after another, as a library file that passes the
// program's checks. The title becomes the global question; each row a record whose question lines
// fit the learning screen's 78 characters, whose answers are the alternatives of its answer cells.
// A cell is taken as it shows: HTML as a browser shows it, composed (Unicode NFC) so that a
// decomposed umlaut is the umlaut code page 437 has. The format's limits are kept, no character
// becomes a byte the format reads as structure, and a row that cannot become a record is named.
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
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

// The cell composed: NFC, which leaves ASCII as it is.
std::string Composed(std::string_view cell) {
  if (std::all_of(cell.begin(), cell.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(cell);
  utf8proc_uint8_t* composed = nullptr;
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(cell.data()),
                   static_cast<utf8proc_ssize_t>(cell.size()), &composed,
                   static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
  if (length < 0) return std::string(cell);  // not UTF-8: refused by the caller
  std::string text(reinterpret_cast<const char*>(composed), static_cast<std::size_t>(length));
  std::free(composed);
  return text;
}

// The text of a cell as it shows: without sound references, HTML as a browser shows it, composed.
std::string ShownCell(std::string_view cell, bool html, HtmlDropped& dropped) {
  std::string text = WithoutSoundReferences(cell, dropped);
  if (html || LooksLikeHtml(text)) text = HtmlFieldText(text, dropped);
  return Composed(text);
}

// The same for one character outside ASCII, without making its text: one, or the length of its
// transliteration (nothing for a combining mark, which composes with the letter before it or is
// dropped), or one for the "?" of a character without one.
std::size_t CharacterWidth(char32_t code_point) {
  if (UnicodeToCp437(code_point) >= 0) return 1;
  return TransliterationOf(code_point).value_or("?").size();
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

// The answers: every alternative of the cells, divided by ";" (unless a cell is one answer) or a
// line break, each once.
std::vector<std::string> Answers(const std::vector<std::string>& cells, bool one_answer_a_cell) {
  std::vector<std::string> answers;
  for (const std::string& cell : cells)
    for (const std::string& line : CellLines(cell)) {
      for (std::size_t pos = 0; pos <= line.size();) {
        std::size_t end = one_answer_a_cell ? std::string::npos : line.find(';', pos);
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

// Bytes that a reader of the file takes as structure: the line ends, and Ctrl-Z, which ends a
// DOS text file.
bool IsStructureByte(int byte) {
  return byte == '\n' || byte == '\r' || byte == 0x1A || byte == 0;
}

// The characters whose code page 437 byte is structure, written as what looks like them: the
// note, the circle and the arrow of the IBM glyphs at CR, LF and Ctrl-Z.
struct StructureTransliteration {
  char32_t code_point;
  std::string_view text;  // code page 437
};
constexpr StructureTransliteration kStructureTransliterations[] = {
    {0x266A, "\x0E"},  // ♪ as ♫
    {0x25D9, "\x08"},  // ◙ as ◘
    {0x2192, "->"},    // →
};

// The text in the library's encoding. On failure `refusal` says which character and why; a
// character written as another is noted in `changed`.
bool Encode(std::string_view utf8, LibraryEncoding encoding, std::string& out, std::string& refusal,
            std::string* changed = nullptr) {
  if (encoding == LibraryEncoding::kUtf8) {
    out.append(utf8);
    return true;
  }
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t start = pos;
    const char32_t code_point = DecodeUtf8(utf8, pos);
    const std::string character(utf8.substr(start, pos - start));
    const int byte = UnicodeToCp437(code_point);
    if (byte < 0) {
      refusal = "\"" + character + "\" gibt es in Codepage 437 nicht; --encoding utf-8 behält es";
      return false;
    }
    if (!IsStructureByte(byte) || code_point < 0x20) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    const auto* transliteration =
        std::find_if(std::begin(kStructureTransliterations), std::end(kStructureTransliterations),
                     [&](const StructureTransliteration& t) { return t.code_point == code_point; });
    if (transliteration == std::end(kStructureTransliterations)) {
      refusal =
          "\"" + character +
          "\" wäre in Codepage 437 ein Byte, das die Zeile beendet; --encoding utf-8 behält es";
      return false;
    }
    out.append(transliteration->text);
    if (changed != nullptr && changed->empty())
      *changed = "\"" + character + "\" als \"" + Cp437ToUtf8(transliteration->text) +
                 "\" geschrieben: in Codepage 437 wäre es " +
                 (byte == 0x1A ? "das Dateiende Strg-Z" : "ein Zeilenende");
  }
  return true;
}

// What the window reads a line of the library as: a UTF-8 line in code page 437, where invisible
// characters (a zero-width space, a byte order mark) are nothing.
LineKind KindAsRead(std::string_view utf8) {
  return LibraryLineKind(DosUtf8ToCp437(utf8));
}

void AddFault(LibraryBuilder& builder, std::string text) {
  std::vector<std::string>& faults = builder.built.faults;
  if (faults.size() < kFaultsShown)
    faults.push_back(std::move(text));
  else if (faults.size() == kFaultsShown)
    faults.push_back("... und weitere");
}

std::string LineEnd(const LibraryBuilder& builder) {
  return builder.choices.encoding == LibraryEncoding::kCp437 ? "\r\n" : "\n";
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
      char32_t code_point = 0;
      if (ascii)
        ++pos;
      else
        code_point = DecodeUtf8(text, pos);
      // A blank after at most 78 characters ends a piece that fits.
      if (text[at] == ' ' && width <= kScreenLineCharacters) blank = at;
      width += ascii ? 1 : CharacterWidth(code_point);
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

bool FaultsFull(const LibraryBuilder& builder) {
  return builder.built.faults.size() > kFaultsShown;
}

void StartLibrary(LibraryBuilder& builder, const ImportChoices& choices) {
  builder = LibraryBuilder{};
  builder.choices = choices;
  BuiltLibrary& built = builder.built;
  std::string title = TrimBlanks(Composed(choices.title));
  std::replace_if(
      title.begin(), title.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  std::string refusal;
  if (title.empty()) {
    AddFault(builder, "der Titel (die globale Frage) ist leer; --title angeben");
  } else if (!IsWellFormedUtf8(title)) {
    AddFault(builder, "der Titel ist kein gültiges UTF-8");
  } else if (const std::string shown = DosUtf8ToCp437(title);
             shown.empty() || LibraryLineKind(shown.substr(0, 1)) != LineKind::kText) {
    AddFault(builder,
             "der Titel (die globale Frage) darf nicht mit (, ) oder # beginnen; --title angeben");
  } else if (!Encode(title, choices.encoding, built.bytes, refusal)) {
    AddFault(builder, "der Titel: " + refusal);
  }
  built.bytes += LineEnd(builder);
  builder.line_count = 1;
}

void AddRow(LibraryBuilder& builder, const InputRow& row) {
  BuiltLibrary& built = builder.built;
  const ImportChoices& choices = builder.choices;
  if (builder.full) return;
  const std::string name = choices.row_word + " " + std::to_string(row.line_number);
  std::vector<std::string> answer_cells;
  for (int column : choices.answer_columns) answer_cells.push_back(Cell(row, column));
  std::string question_cell = Cell(row, choices.question_column);
  bool valid_text = IsWellFormedUtf8(question_cell);
  for (const std::string& cell : answer_cells) valid_text = valid_text && IsWellFormedUtf8(cell);
  if (!valid_text) {
    AddFault(builder, name + ": kein gültiges UTF-8 (die Liste in UTF-8 speichern)");
    return;
  }
  question_cell = ShownCell(question_cell, choices.html, built.dropped);
  for (std::string& cell : answer_cells) cell = ShownCell(cell, choices.html, built.dropped);
  const std::vector<std::string> question = QuestionLines(question_cell);
  const std::vector<std::string> answers = Answers(answer_cells, choices.one_answer_a_cell);
  if (question.empty() && answers.empty()) return;  // an empty row of a spreadsheet
  if (question.empty() || answers.empty()) {
    const std::string what = question.empty() ? "die Frage fehlt" : "die Antwort fehlt";
    if (choices.skip_incomplete)
      built.warnings.push_back(name + ": " + what + "; übergangen");
    else
      AddFault(builder, name + ": " + what);
    return;
  }
  if (question.size() > kMaxQuestionLines) {
    AddFault(builder, name + ": die Frage hat " + std::to_string(question.size()) +
                          " Zeilen zu 78 Zeichen, eine Bibliothek erlaubt 14");
    return;
  }
  if (answers.size() > kMaxAnswerLines) {
    AddFault(builder, name + ": mehr als 254 Antworten, mehr erlaubt eine Bibliothek nicht");
    return;
  }
  const std::string line_end = LineEnd(builder);
  std::string record = "(" + line_end;
  std::vector<std::string_view> parts(question.begin(), question.end());
  parts.emplace_back("#");
  parts.insert(parts.end(), answers.begin(), answers.end());
  std::string refusal, changed;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool is_separator = i == question.size();
    if (!is_separator && KindAsRead(parts[i]) != LineKind::kText) {
      AddFault(builder, name + ": die Zeile \"" + std::string(parts[i]) +
                            "\" wäre in einer Bibliothek ein Datensatzzeichen");
      return;
    }
    if (!Encode(parts[i], choices.encoding, record, refusal, &changed)) {
      AddFault(builder, name + ": " + refusal);
      return;
    }
    record += line_end;
  }
  record += ")" + line_end;
  const int record_lines = static_cast<int>(question.size() + answers.size()) + 3;
  if (builder.line_count + record_lines > kMaxLibraryLines) {
    builder.full = true;
    builder.first_left_out = name;
    return;
  }
  if (!changed.empty()) built.warnings.push_back(name + ": " + changed);
  for (const std::string& answer : answers)
    if (ScreenWidth(answer) > kAnswerCharacters)
      built.warnings.push_back(name + ": die Antwort \"" + answer +
                               "\" ist länger als die 69 Zeichen, die man eintippen kann");
  built.bytes += record;
  builder.line_count += record_lines;
  ++built.record_count;
}

void FinishLibrary(LibraryBuilder& builder) {
  BuiltLibrary& built = builder.built;
  if (builder.full)
    built.left_out = builder.first_left_out +
                     " und alle danach: nicht übernommen, die Bibliothek hätte sonst mehr als "
                     "32766 Zeilen";
  if (built.faults.empty() && built.record_count == 0 && built.left_out.empty())
    AddFault(builder, "keine Zeile mit Frage und Antwort gefunden");
}

BuiltLibrary BuildLibrary(const InputTable& table, const ImportChoices& choices) {
  LibraryBuilder builder;
  StartLibrary(builder, choices);
  for (const InputRow& row : table.rows) AddRow(builder, row);
  FinishLibrary(builder);
  return std::move(builder.built);
}
