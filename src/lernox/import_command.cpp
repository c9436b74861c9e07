// `lernox import`: a word list (CSV, tab-separated text, KVTML) as a library file, checked by the
// program's own validation before it takes the place of the output.
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

// Until the lists are read as they come, more than this is refused.
constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

enum class InputFormat { kUnknown, kCsv, kTsv, kKvtml };

std::string Extension(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension;
}

// The input's name without folder and extension: the title when none is given.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

InputFormat FormatNamed(const std::string& name) {
  if (name == "csv") return InputFormat::kCsv;
  if (name == "tsv" || name == "txt" || name == "tab") return InputFormat::kTsv;
  if (name == "kvtml" || name == "xml") return InputFormat::kKvtml;
  return InputFormat::kUnknown;
}

// "2,3" or "1,2,4": question column, then the answer columns, each from 1.
bool ReadColumns(const std::string& text, std::vector<int>& columns) {
  columns.clear();
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string number = text.substr(pos, end - pos);
    if (number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) < 1)
      return false;
    columns.push_back(std::stoi(number));
    pos = end + 1;
  }
  return columns.size() >= 2;
}

// The written library, judged as the program would load it.
std::string AcceptLibrary(const std::string& written_path) {
  const LibraryVerdict verdict = JudgeLibrary(written_path);
  return verdict.message.empty() ? ""
                                 : "die Bibliothek besteht die Prüfung nicht: " + verdict.message;
}

constexpr std::string_view kImportHelp =
    "Macht aus einer Wortliste (CSV, Text mit Tabulatoren, KVTML) eine Bibliothek; sie wird\n"
    "geprüft, bevor sie OUTPUT.BIB ersetzt.\n"
    "  --from FORMAT     csv, tsv oder kvtml, wenn die Endung es nicht sagt\n"
    "  --columns Q,A...  die Spalte der Frage und die der Antworten (von 1 an)\n"
    "  --title TEXT      die globale Frage (sonst der Titel der Liste oder ihr Name)\n"
    "  --encoding ENC    die Bibliothek in utf-8 (die Vorgabe) oder cp437\n";

}  // namespace

const std::string_view kImportUsage =
    "lernox import [--from csv|tsv|kvtml] [--columns Q,A[,A...]] [--title TEXT]\n"
    "                     [--encoding utf-8|cp437] [--] INPUT OUTPUT.BIB\n";

int ImportCommand(const std::vector<std::string>& words) {
  const CommandWords read =
      ReadCommandWords(words, {"--from", "--columns", "--title", "--encoding"});
  if (read.help) return PrintHelp(kImportUsage, kImportHelp);
  auto usage = [](const std::string& complaint) {
    return UsageError("import", kImportUsage, complaint);
  };
  if (!read.error.empty()) return usage(read.error);
  InputFormat format = InputFormat::kUnknown;
  std::vector<int> columns;
  bool title_given = false;
  ImportChoices choices;
  for (const auto& [word, value] : read.options) {
    if (word == "--from") {
      format = FormatNamed(value);
      if (format == InputFormat::kUnknown || value == "txt" || value == "tab" || value == "xml")
        return usage("--from kennt csv, tsv und kvtml, nicht " + value);
    } else if (word == "--columns") {
      if (!ReadColumns(value, columns)) return usage("--columns braucht Spalten wie 1,2");
    } else if (word == "--title") {
      choices.title = value;
      title_given = true;
    } else if (value == "utf-8" || value == "UTF-8") {
      choices.encoding = LibraryEncoding::kUtf8;
    } else if (value == "cp437" || value == "CP437") {
      choices.encoding = LibraryEncoding::kCp437;
    } else {
      return usage("--encoding kennt utf-8 und cp437, nicht " + value);
    }
  }
  if (read.operands.size() != 2) return usage("INPUT und OUTPUT.BIB angeben");
  const std::string& input = read.operands[0];
  const std::string& output = read.operands[1];
  if (format == InputFormat::kUnknown) format = FormatNamed(Extension(input));
  if (format == InputFormat::kUnknown)
    return usage("das Format von " + input + " ist nicht zu erkennen; --from angeben");
  if (SameHostFile(input, output)) return usage("INPUT und OUTPUT.BIB sind dieselbe Datei");

  HostInput host_input;
  std::string bytes, error = OpenHostInput(input, host_input);
  if (error.empty()) error = ReadWholeHostInput(host_input, kMaxInputBytes, bytes);
  CloseHostInput(host_input);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitUnreadable;
  }
  InputTable table;
  error = format == InputFormat::kKvtml
              ? ReadKvtml(bytes, table)
              : ReadDelimited(bytes, format == InputFormat::kCsv ? ',' : '\t', table);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.c_str());
    return kExitFault;
  }
  if (columns.empty()) columns = table.default_columns;
  choices.question_column = columns[0];
  choices.answer_columns.assign(columns.begin() + 1, columns.end());
  if (!title_given) choices.title = table.title.empty() ? BaseName(input) : table.title;

  const BuiltLibrary built = BuildLibrary(table, choices);
  for (const std::string& warning : built.warnings)
    std::fprintf(stderr, "%s: Warnung: %s\n", input.c_str(), warning.c_str());
  if (!built.faults.empty()) {
    for (const std::string& fault : built.faults)
      std::fprintf(stderr, "%s: %s\n", input.c_str(), fault.c_str());
    std::fprintf(stderr, "%s: nicht geschrieben\n", output.c_str());
    return kExitFault;
  }
  error = ReplaceHostFile(output, built.bytes, AcceptLibrary);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", output.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("%s: OK, %d %s\n", output.c_str(), built.record_count,
              built.record_count == 1 ? "Frage" : "Fragen");
  if (!built.left_out.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), built.left_out.c_str());
    return kExitFault;
  }
  return kExitOk;
}
