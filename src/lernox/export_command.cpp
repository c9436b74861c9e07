// `lernox export`: a library as a table for a spreadsheet or a flash-card program (tab-separated
// or CSV) or as KVTML, one record a row: its question lines in the first cell, each answer in a
// cell of its own. The table's header lines name the separator and the columns, so that
// `lernox import` makes the same library of it again. The library goes through the program's
// validation first, and its records are taken as learning takes them: blanks removed, the
// question up to the last separator.
#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "ui/basics.h"

const std::string_view kExportUsage =
    "lernox export [--to tsv|csv|kvtml] [--] BIBLIOTHEK AUSGABE\n";

namespace {

constexpr std::string_view kExportHelp =
    "Schreibt eine Bibliothek als Tabelle oder KVTML: je Datensatz eine Zeile, die\n"
    "Fragezeilen in der ersten Zelle, jede Antwort in einer eigenen. lernox import macht\n"
    "daraus dieselbe Bibliothek.\n"
    "  --to tsv     Tabulatoren zwischen den Zellen (die Vorgabe)\n"
    "  --to csv     Kommas zwischen den Zellen\n"
    "  --to kvtml   KVTML der KDE-Lernprogramme, die globale Frage als Titel\n";

enum class ExportFormat { kTsv, kCsv, kKvtml };

struct ExportedRecord {
  std::vector<std::string> question, answers;  // UTF-8
};

// A library line in UTF-8: a UTF-8 library's own bytes; a code page 437 line converted, its tab
// kept a tab (the page's glyph at 9 is what a screen shows, not what the file means).
std::string LineInUtf8(std::string_view line, bool utf8) {
  if (utf8) return std::string(line);
  std::string text;
  std::size_t start = 0;
  for (std::size_t tab = line.find('\t'); tab != std::string_view::npos;
       tab = line.find('\t', start)) {
    text += Cp437ToUtf8(line.substr(start, tab - start)) + "\t";
    start = tab + 1;
  }
  return text + Cp437ToUtf8(line.substr(start));
}

// The records of a validated library, in one pass of the library reader over the file.
std::vector<ExportedRecord> ReadRecords(const std::string& dos_path) {
  std::vector<ExportedRecord> records;
  // The lines of a record as learning holds them, and the same lines in UTF-8.
  RecordSlots slots, texts;
  LibraryReader reader = OpenLibraryReader(dos_path);
  for (int record = 1; record <= RecordCount; ++record) {
    const std::string& entry = RecordIndex[static_cast<std::size_t>(record)];
    for (int slot = 1; slot <= kRecordBufferSlots; ++slot) {
      slots[static_cast<std::size_t>(slot)].clear();
      texts[static_cast<std::size_t>(slot)].clear();
    }
    SkipLibraryLinesBefore(reader, RecordStartLine(entry));
    for (int slot = 1; reader.number < RecordEndLine(entry) && NextLibraryLine(reader); ++slot) {
      if (slot > kRecordBufferSlots) continue;
      slots[static_cast<std::size_t>(slot)] = TrimBlanks(LibraryLineText(reader));
      texts[static_cast<std::size_t>(slot)] =
          LineInUtf8(reader.utf8 ? TrimBlanks(reader.source) : TrimBlanks(LibraryLineText(reader)),
                     reader.utf8);
    }
    int separator_slot = 0, end_slot = 0;
    FindRecordMarkers(slots, separator_slot, end_slot);
    ExportedRecord exported;
    for (int slot = 2; slot < separator_slot; ++slot)
      exported.question.push_back(texts[static_cast<std::size_t>(slot)]);
    for (int slot = separator_slot + 1; slot < end_slot; ++slot)
      exported.answers.push_back(texts[static_cast<std::size_t>(slot)]);
    records.push_back(std::move(exported));
  }
  CloseLibraryReader(reader);
  return records;
}

// A cell of delimited text: quoted, its quotes doubled, when it holds the separator, a line break
// or a quote, or begins with "#" (which would read as a header line at the top).
std::string DelimitedCell(const std::string& text, char separator) {
  const char specials[] = {separator, '\r', '\n', '"', '\0'};
  if (text.find_first_of(specials) == std::string::npos && !text.starts_with('#')) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Joined(const std::vector<std::string>& lines, std::string_view between) {
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += between;
    joined += lines[i];
  }
  return joined;
}

std::string DelimitedText(const std::vector<ExportedRecord>& records, char separator) {
  std::size_t most_answers = 1;
  for (const ExportedRecord& record : records)
    most_answers = std::max(most_answers, record.answers.size());
  const std::string between(1, separator);
  std::string text = std::string("#separator:") + (separator == '\t' ? "tab" : "comma") +
                     "\n#html:false\n#columns:Frage";
  for (std::size_t i = 1; i <= most_answers; ++i)
    text += between + "Antwort" + (i > 1 ? " " + std::to_string(i) : "");
  text += "\n";
  for (const ExportedRecord& record : records) {
    text += DelimitedCell(Joined(record.question, "\n"), separator);
    for (const std::string& answer : record.answers)
      text += between + DelimitedCell(answer, separator);
    text += "\n";
  }
  return text;
}

std::string KvtmlText(const std::vector<ExportedRecord>& records, const std::string& title) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("kvtml");
  root.append_attribute("version") = "2.0";
  pugi::xml_node information = root.append_child("information");
  information.append_child("generator").text() = "lernox";
  information.append_child("title").text() = title.c_str();
  pugi::xml_node identifiers = root.append_child("identifiers");
  int identifier_id = 0;
  for (const char* name : {"Frage", "Antwort"}) {
    pugi::xml_node identifier = identifiers.append_child("identifier");
    identifier.append_attribute("id") = identifier_id++;
    identifier.append_child("name").text() = name;
  }
  pugi::xml_node entries = root.append_child("entries");
  int id = 0;
  for (const ExportedRecord& record : records) {
    pugi::xml_node entry = entries.append_child("entry");
    entry.append_attribute("id") = id++;
    int language = 0;
    for (const std::vector<std::string>* lines : {&record.question, &record.answers}) {
      pugi::xml_node translation = entry.append_child("translation");
      translation.append_attribute("id") = language++;
      translation.append_child("text").text() = Joined(*lines, "\n").c_str();
    }
  }
  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

}  // namespace

int ExportCommand(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {"--to"});
  if (read.help) return PrintHelp(kExportUsage, kExportHelp);
  if (!read.error.empty()) return UsageError("export", kExportUsage, read.error);
  ExportFormat format = ExportFormat::kTsv;
  for (const auto& [name, value] : read.options) {
    if (value == "tsv")
      format = ExportFormat::kTsv;
    else if (value == "csv")
      format = ExportFormat::kCsv;
    else if (value == "kvtml")
      format = ExportFormat::kKvtml;
    else
      return UsageError("export", kExportUsage, "--to kennt tsv, csv und kvtml, nicht " + value);
  }
  if (read.operands.size() != 2)
    return UsageError("export", kExportUsage, "BIBLIOTHEK und AUSGABE angeben");
  const std::string& library = read.operands[0];
  const std::string& output = read.operands[1];
  if (SameHostFile(library, output))
    return UsageError("export", kExportUsage, "BIBLIOTHEK und AUSGABE sind dieselbe Datei");

  HostInput input;
  LibraryVerdict verdict;
  if (const int status = OpenCheckedLibrary(library, input, verdict); status != kExitOk)
    return status;
  DosArmErrorTrap();
  const std::vector<ExportedRecord> records = ReadRecords(DosPathOfHostInput(input));
  CloseHostInput(input);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0) {
    std::fprintf(stderr, "%s: %s\n", library.c_str(), Cp437ToUtf8(DosErrorText(dos_error)).c_str());
    return kExitUnreadable;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string name = "Datensatz " + std::to_string(i + 1) + ": ";
    for (const std::string& answer : records[i].answers) {
      if (answer.empty())
        std::fprintf(stderr,
                     "%s: Hinweis: %seine leere Antwortzeile, als leere Zelle geschrieben (ein "
                     "Import übergeht sie)\n",
                     library.c_str(), name.c_str());
      else if (format == ExportFormat::kKvtml && answer.find(';') != std::string::npos)
        std::fprintf(stderr,
                     "%s: Warnung: %sdie Antwort \"%s\" enthält \";\" und wird beim Import aus "
                     "KVTML zu mehreren Antworten\n",
                     library.c_str(), name.c_str(), answer.c_str());
    }
  }
  const std::string title = TrimBlanks(LineInUtf8(
      LibraryIsUtf8 ? std::string_view(GlobalQuestionSource) : std::string_view(GlobalQuestion),
      LibraryIsUtf8));
  const std::string text = format == ExportFormat::kKvtml
                               ? KvtmlText(records, title)
                               : DelimitedText(records, format == ExportFormat::kCsv ? ',' : '\t');
  if (const std::string error = ReplaceHostFile(output, text, nullptr); !error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", output.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("%s: OK, %d %s\n", output.c_str(), verdict.record_count,
              verdict.record_count == 1 ? "Frage" : "Fragen");
  return kExitOk;
}
