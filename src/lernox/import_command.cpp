// `lernox import`: a word list (CSV, tab-separated text, KVTML) as a library file, checked by the
// program's own validation before it takes the place of the output. A delimited list is read as
// it comes, in pieces, and the library is written as it grows, so that a list of any size takes
// little memory.
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"

namespace {

constexpr std::string_view kImportHelp =
    "Macht aus einer Wortliste (CSV, Text mit Tabulatoren, KVTML) eine Bibliothek; sie wird\n"
    "geprüft, bevor sie AUSGABE.BIB ersetzt.\n"
    "  --from FORMAT         csv, tsv oder kvtml, wenn die Endung es nicht sagt\n"
    "  --columns Q,A...      die Spalte der Frage und die der Antworten: Nummern von 1 an,\n"
    "                        oder in KVTML die Sprachen (--columns de,en)\n"
    "  --title TEXT          die globale Frage (sonst der Titel der Liste oder ihr Name)\n"
    "  --separator C         das Trennzeichen: tab, semicolon, comma, pipe, space oder ein\n"
    "                        Zeichen (sonst die Kopfzeile #separator: oder geraten)\n"
    "  --input-encoding ENC  die Kodierung der Liste (latin1, cp850, cp437, jeder Name von\n"
    "                        iconv); sonst UTF-8, UTF-16 mit BOM oder Windows-1252\n"
    "  --encoding ENC        die Bibliothek in utf-8 (die Vorgabe) oder cp437\n";

// A KVTML file is read whole; more than this is no word list.
constexpr std::size_t kMaxKvtmlBytes = std::size_t{64} << 20;
// The library is written out in pieces of about this size.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;
// Also the size of the sample at the start of a text from which ReadTextInput tells its layout.
constexpr std::size_t kReadBytes = std::size_t{1} << 16;

// csv and tsv are both kText, as the separator comes from the option or the list itself. kUnknown
// makes ImportCommand look at the extension.
enum class InputFormat { kUnknown, kText, kKvtml };

// The extension in lower case without its dot: "Liste.CSV" gives "csv". A dot in a folder's name
// does not count, so "a.b/liste" gives "".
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
  // A dot at the very start belongs to the name, so ".liste" stays whole. Only the last extension
  // goes: "woerter.de.csv" gives "woerter.de".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// A name without an extension is taken for text; an unknown extension is left to --from.
InputFormat FormatOfExtension(const std::string& extension) {
  if (extension.empty() || extension == "csv" || extension == "tsv" || extension == "txt" ||
      extension == "tab")
    return InputFormat::kText;
  if (extension == "kvtml" || extension == "xml") return InputFormat::kKvtml;
  return InputFormat::kUnknown;
}

// Changes A to Z alone; the bytes of an umlaut in UTF-8 stay as they are.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return text;
}

// "2,3", "1,2,4" or "de,en": the question column, then the answer columns, each a number from 1
// or the name of a column (a KVTML language, a name of "#columns:").
std::string ResolveColumns(const std::string& text, const std::vector<std::string>& names,
                           std::vector<int>& columns) {
  columns.clear();
  // The bound is "<=" so that a comma at the end yields an empty word, which is then refused: "1,"
  // is an error, not one column.
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    pos = end + 1;
    // At most three digits keep std::stoi in range. "0" and longer numbers are tried as names
    // instead. Whether the list has a column of that number is not checked here.
    if (!word.empty() && word.size() <= 3 &&
        word.find_first_not_of("0123456789") == std::string::npos && std::stoi(word) >= 1) {
      columns.push_back(std::stoi(word));
      continue;
    }
    int found = 0;
    // The first of several equal names wins. The index becomes a number from 1, the same form the
    // typed numbers have.
    for (std::size_t i = 0; i < names.size() && found == 0; ++i)
      if (!word.empty() && Lower(names[i]) == Lower(word)) found = static_cast<int>(i) + 1;
    if (found == 0) {
      std::string known;
      for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
      return "--columns: \"" + word + "\" ist weder eine Nummer noch eine Spalte der Liste" +
             (known.empty() ? "" : " (" + known + ")");
    }
    columns.push_back(found);
  }
  // One question and at least one answer; ChooseColumns relies on the first element being there.
  if (columns.size() < 2) return "--columns braucht Spalten wie 1,2";
  return "";
}

std::string SeparatorName(char separator) {
  if (separator == '\t') return "Tab";
  if (separator == ' ') return "Leerzeichen";
  return std::string(1, separator);
}

// The written library, judged as the program would load it.
std::string AcceptLibrary(const std::string& written_path) {
  // CommitHostOutput calls this with the path of the closed temporary file, before the rename. A
  // message returned here stops the rename, so an older library at the target stays as it was.
  const LibraryVerdict verdict = JudgeLibrary(written_path);
  return verdict.message.empty() ? ""
                                 : "die Bibliothek besteht die Prüfung nicht: " + verdict.message;
}

// The state of one import, which ImportCommand fills from the options and the reading functions
// complete from the list. The input is closed by ImportCommand; the output is committed or
// abandoned in RunImport.
struct ImportRun {
  std::string input_name, output_name;
  std::string columns_text;  // --columns as given, resolved once the columns' names are known
  ImportChoices choices;
  bool title_given = false;
  TextLayout layout;  // a separator named by --separator
  TextEncoding encoding;
  bool encoding_given = false;
  HostInput input;
  HostOutput output;
  LibraryBuilder builder;
  // The first failed write. Reading does not stop for it; RunImport reports it at the end and
  // abandons the output.
  std::string write_error;
};

// What the builder has made so far goes to the output while no row has failed.
void TakeBytes(ImportRun& run, bool all) {
  std::string& bytes = run.builder.built.bytes;
  // A single fault means that RunImport will abandon the output, so from then on nothing more is
  // written.
  if (!run.builder.built.faults.empty() || !run.write_error.empty()) return;
  // Pieces below kWriteBytes wait for more rows; the last call, with all set, writes whatever is
  // left.
  if (!all && bytes.size() < kWriteBytes) return;
  run.write_error = WriteHostOutput(run.output, bytes);
  // The bytes are in the output now; leaving them here would write them a second time with the
  // next piece.
  bytes.clear();
}

// --columns replaces the defaults as a whole. With "3,1,2" column 3 is the question and columns 1
// and 2 are the answers. The error returned is one of usage, not of the list.
std::string ChooseColumns(ImportRun& run, const std::vector<int>& defaults,
                          const std::vector<std::string>& names) {
  std::vector<int> columns = defaults;
  if (!run.columns_text.empty())
    if (std::string error = ResolveColumns(run.columns_text, names, columns); !error.empty())
      return error;
  run.choices.question_column = columns[0];
  run.choices.answer_columns.assign(columns.begin() + 1, columns.end());
  return "";
}

// A KVTML file: read whole (it is XML), in its encoding.
std::string ReadKvtmlInput(ImportRun& run, std::string& usage_error) {
  // Two kinds of failure leave this function: a fault of the file is returned, a wrong --columns
  // goes into usage_error with "" returned. RunImport has to look at both.
  std::string bytes, utf8;
  if (std::string error = ReadWholeHostInput(run.input, kMaxKvtmlBytes, bytes); !error.empty())
    return error;
  if (!run.encoding_given) run.encoding = TextEncodingOf(bytes);
  if (std::string error = MixedEncodingRefusal(run.encoding); !error.empty()) return error;
  if (std::string error = DecodeWholeText(bytes, run.encoding, utf8); !error.empty()) return error;
  bytes.clear();
  InputTable table;
  if (std::string error = ReadKvtml(utf8, table); !error.empty()) return error;
  for (const std::string& note : table.notes)
    std::fprintf(stderr, "%s: Hinweis: %s\n", run.input_name.c_str(), note.c_str());
  // Only now, because names such as "de,en" can be resolved only against the languages the file
  // lists.
  usage_error = ChooseColumns(run, table.default_columns, table.column_locales);
  if (!usage_error.empty()) return "";
  run.choices.row_word = table.row_word;
  run.choices.skip_incomplete = table.skip_incomplete;
  if (!run.title_given)
    run.choices.title = table.title.empty() ? BaseName(run.input_name) : table.title;
  // The columns, the title and the row rules must be in the choices by now, as the builder is
  // started with them.
  StartLibrary(run.builder, run.choices);
  for (const InputRow& row : table.rows) {
    AddRow(run.builder, row);
    // Called after every row, so that the finished bytes do not pile up until the end of the
    // table.
    TakeBytes(run, false);
    if (run.builder.full || FaultsFull(run.builder)) break;
  }
  return "";
}

// A delimited text: its start tells the header lines and the separator, then it is read again
// from its beginning, piece by piece.
std::string ReadTextInput(ImportRun& run, std::string& usage_error) {
  if (!run.encoding_given) {
    if (std::string error = DetectTextEncoding(run.input, run.encoding); !error.empty())
      return error;
    if (std::string error = MixedEncodingRefusal(run.encoding); !error.empty()) return error;
  }
  std::string start, error;
  {
    // This decoder serves the sample alone. The full pass below opens another, so that no state
    // left from the sample reaches it.
    TextDecoder decoder;
    if (error = OpenTextDecoder(decoder, run.encoding); !error.empty()) return error;
    std::string chunk(kReadBytes, '\0');
    const std::size_t got = ReadHostInput(run.input, chunk.data(), chunk.size(), error);
    // A read shorter than the buffer has reached the end of the list. A list of exactly 65536
    // bytes fills the buffer and counts as not whole, which costs nothing but the knowledge that
    // it ends there.
    const bool whole = got < chunk.size() && error.empty();
    if (error.empty())
      error = DecodeText(decoder, std::string_view(chunk).substr(0, got), whole, start);
    CloseTextDecoder(decoder);
    if (error.empty()) error = ReadTextLayout(start, whole, run.layout);
    if (!error.empty()) return error;
  }
  bool one_answer_a_cell = false;
  const std::vector<int> defaults = DefaultTextColumns(run.layout, one_answer_a_cell);
  usage_error = ChooseColumns(run, defaults, run.layout.column_names);
  if (!usage_error.empty()) return "";
  // Columns named by the user switch this off, even when they equal the defaults.
  run.choices.one_answer_a_cell = one_answer_a_cell && run.columns_text.empty();
  run.choices.html = run.layout.html;
  if (!run.title_given) run.choices.title = BaseName(run.input_name);
  StartLibrary(run.builder, run.choices);

  // The sample has moved the file position; without going back, the rows at the start would be
  // missing from the library.
  if (!RewindHostInput(run.input, error)) return error;
  TextDecoder decoder;
  DelimitedReader reader;
  if (error = OpenTextDecoder(decoder, run.encoding); !error.empty()) return error;
  // The reader hands over each row through this callback, which holds run by reference, so run
  // must outlive the reader. Rows go straight to the builder and are not collected.
  error = StartDelimited(reader, run.layout, [&run](const InputRow& row) {
    AddRow(run.builder, row);
    TakeBytes(run, false);
  });
  std::string chunk(kReadBytes, '\0'), utf8;
  // Once a record does not fit, or more rows have failed than are named, the rest of the list is
  // not read.
  while (error.empty() && !run.builder.full && !FaultsFull(run.builder)) {
    // A result of 0 means the end of the list or an error, so the error is checked before the 0 is
    // taken for the end.
    const std::size_t got = ReadHostInput(run.input, chunk.data(), chunk.size(), error);
    if (!error.empty()) break;
    utf8.clear();
    // The end is known only from an empty read. That empty piece still goes through the decoder
    // with the last flag set, and what it yields is fed to the reader before the loop ends.
    error = DecodeText(decoder, std::string_view(chunk).substr(0, got), got == 0, utf8);
    if (error.empty()) error = FeedDelimited(reader, utf8);
    if (got == 0) break;
  }
  // Reached after an error too, but then the earlier error is the one returned, being the cause.
  const std::string finish_error = FinishDelimited(reader);
  CloseTextDecoder(decoder);
  return error.empty() ? finish_error : error;
}

// Opens both files, has the list read, and then decides between commit and abandon. Each return
// after the output is open must have done one of the two, or the temporary file stays behind.
int RunImport(ImportRun& run, InputFormat format) {
  if (std::string error = OpenHostInput(run.input_name, run.input); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", run.input_name.c_str(), error.c_str());
    return kExitUnreadable;
  }
  // Opened before the list is read, since the library is written while it grows. The target itself
  // is untouched until the commit.
  if (std::string error = OpenHostOutput(run.output_name, run.output); !error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", run.output_name.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::string usage_error;
  const std::string error = format == InputFormat::kKvtml ? ReadKvtmlInput(run, usage_error)
                                                          : ReadTextInput(run, usage_error);
  // Both kinds of error drop the output. A usage error goes first and is answered with the usage
  // text instead of a complaint about the list.
  if (!usage_error.empty() || !error.empty()) {
    AbandonHostOutput(run.output);
    if (!usage_error.empty()) return UsageError("import", kImportUsage, usage_error);
    std::fprintf(stderr, "%s: %s\n%s: nicht geschrieben\n", run.input_name.c_str(), error.c_str(),
                 run.output_name.c_str());
    return kExitFault;
  }
  // Must come before the faults are judged and the last bytes taken, as it completes what the
  // builder has made.
  FinishLibrary(run.builder);
  const BuiltLibrary& built = run.builder.built;
  const char* input = run.input_name.c_str();
  const char* output = run.output_name.c_str();
  for (const std::string& warning : built.warnings)
    std::fprintf(stderr, "%s: Warnung: %s\n", input, warning.c_str());
  // Warnings alone do not stop the library; one fault does, and all the named faults are shown,
  // not just the first.
  if (!built.faults.empty()) {
    AbandonHostOutput(run.output);
    for (const std::string& fault : built.faults)
      std::fprintf(stderr, "%s: %s\n", input, fault.c_str());
    std::fprintf(stderr, "%s: nicht geschrieben\n", output);
    return kExitFault;
  }
  // Writes the rest that never reached kWriteBytes; for a small list that is the whole library.
  TakeBytes(run, true);
  std::string write_error = run.write_error;
  // CommitHostOutput removes the temporary file itself when it fails, so only the other branch
  // abandons. A library refused by AcceptLibrary also arrives here as write_error and ends with
  // kExitUnreadable.
  if (write_error.empty())
    write_error = CommitHostOutput(run.output, AcceptLibrary);
  else
    AbandonHostOutput(run.output);
  if (!write_error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", output, write_error.c_str());
    return kExitUnreadable;
  }
  // What was found rather than named: the separator, an encoding other than UTF-8.
  std::string found;
  // A separator from --separator or from the list's own header is not repeated, only a guessed
  // one, since that is what the user should check.
  if (format == InputFormat::kText && run.layout.separator_from == SeparatorSource::kGuessed)
    found = "Trennzeichen " + SeparatorName(run.layout.separator);
  if (run.encoding.guessed && run.encoding.name != "UTF-8")
    found += (found.empty() ? "" : ", ") + ShownEncodingName(run.encoding);
  std::printf("%s: OK, %d %s%s\n", output, built.record_count,
              built.record_count == 1 ? "Frage" : "Fragen",
              found.empty() ? "" : (" (" + found + ")").c_str());
  if (built.dropped.images > 0 || built.dropped.sounds > 0)
    std::fprintf(stderr, "%s: Hinweis: weggelassen %d %s und %d %s\n", input, built.dropped.images,
                 built.dropped.images == 1 ? "Bild" : "Bilder", built.dropped.sounds,
                 built.dropped.sounds == 1 ? "Ton" : "Töne");
  // The library is in place by now and was reported as OK, but rows are missing from it; the exit
  // status tells a calling script so.
  if (!built.left_out.empty()) {
    std::fprintf(stderr, "%s: %s\n", input, built.left_out.c_str());
    return kExitFault;
  }
  return kExitOk;
}

}  // namespace

// Checks all words before RunImport opens a file, so that a usage error leaves no trace at the
// output.
int ImportCommand(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(
      words, {"--from", "--columns", "--title", "--encoding", "--input-encoding", "--separator"});
  if (read.help) return PrintHelp(kImportUsage, kImportHelp);
  auto usage = [](const std::string& complaint) {
    return UsageError("import", kImportUsage, complaint);
  };
  if (!read.error.empty()) return usage(read.error);
  InputFormat format = InputFormat::kUnknown;
  ImportRun run;
  for (const auto& [word, value] : read.options) {
    if (word == "--from") {
      // The value is refused here rather than falling back to the extension; once set, the format
      // outranks the extension below.
      if (value != "csv" && value != "tsv" && value != "kvtml")
        return usage("--from kennt csv, tsv und kvtml, nicht " + value);
      format = value == "kvtml" ? InputFormat::kKvtml : InputFormat::kText;
    } else if (word == "--columns") {
      run.columns_text = value;
    } else if (word == "--title") {
      run.choices.title = value;
      run.title_given = true;
    } else if (word == "--separator") {
      // SeparatorNamed stores the character in the layout itself; the next line marks it as
      // chosen, which also keeps it out of the closing message.
      if (!SeparatorNamed(value, run.layout.separator))
        return usage("--separator kennt tab, semicolon, comma, pipe, space oder ein Zeichen");
      run.layout.separator_from = SeparatorSource::kOption;
    } else if (word == "--input-encoding") {
      run.encoding = TextEncoding{value, false};
      run.encoding_given = true;
    } else if (Lower(value) == "utf-8") {
      // Of the six words given to ReadCommandWords only --encoding is left for this branch and the
      // two after it.
      run.choices.encoding = LibraryEncoding::kUtf8;
    } else if (Lower(value) == "cp437") {
      run.choices.encoding = LibraryEncoding::kCp437;
    } else {
      return usage("--encoding kennt utf-8 und cp437, nicht " + value +
                   " (die Kodierung der Liste nennt --input-encoding)");
    }
  }
  if (read.operands.size() != 2) return usage("LISTE und AUSGABE.BIB angeben");
  run.input_name = read.operands[0];
  run.output_name = read.operands[1];
  if (format == InputFormat::kUnknown) format = FormatOfExtension(Extension(run.input_name));
  if (format == InputFormat::kUnknown)
    return usage("das Format von " + run.input_name + " ist nicht zu erkennen; --from angeben");
  // Compares device and inode, so another spelling, a symlink or a hard link to the list is found
  // too. An output that does not exist yet is never the same file.
  if (SameHostFile(run.input_name, run.output_name))
    return usage("LISTE und AUSGABE.BIB sind dieselbe Datei");
  if (!run.encoding_given) run.encoding = TextEncoding{};
  if (run.encoding_given) {
    // Opened only to try the name given to --input-encoding: an unknown one becomes a usage error
    // now, before the output is opened.
    TextDecoder probe;
    const std::string error = OpenTextDecoder(probe, run.encoding);
    CloseTextDecoder(probe);
    if (!error.empty()) return usage(error);
  }
  const int status = RunImport(run, format);
  // The one place that closes the list, whichever way RunImport returned.
  CloseHostInput(run.input);
  return status;
}
