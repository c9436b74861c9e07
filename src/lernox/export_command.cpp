// `lernox export`: a library as tab-separated text for a spreadsheet or a flash-card program, one
// record a line: its question lines in the first cell, its answers divided by "; " in the second.
// The library goes through the program's validation first, and its records are taken as learning
// takes them: blanks removed, the question up to the last separator.
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "ui/basics.h"

namespace {

// A cell of tab-separated text: quoted, with its quotes doubled, when it holds a tab, a line break
// or a quote, or would be read as a header line.
std::string TsvCell(const std::string& text, bool first_in_line) {
  if (text.find_first_of("\t\r\n\"") == std::string::npos &&
      !(first_in_line && !text.empty() && text[0] == '#'))
    return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string Joined(const RecordSlots& texts, int first, int last, std::string_view between) {
  std::string joined;
  for (int slot = first; slot <= last; ++slot) {
    if (slot > first) joined += between;
    joined += texts[static_cast<std::size_t>(slot)];
  }
  return joined;
}

// The records of a validated library as lines of tab-separated text, in one pass of the library
// reader over the file.
std::string ExportRecords(const std::string& dos_path, std::vector<std::string>& warnings) {
  std::string text;
  // The lines of a record as learning holds them, and the same lines in UTF-8: a UTF-8 library's
  // own bytes, a code page 437 library's converted.
  RecordSlots slots, texts;
  LibraryReader reader = OpenLibraryReader(dos_path);
  const bool utf8 = DosIsUtf8(reader.handle);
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
          utf8 ? TrimBlanks(reader.source) : Cp437ToUtf8(TrimBlanks(LibraryLineText(reader)));
    }
    int separator_slot = 0, end_slot = 0;
    FindRecordMarkers(slots, separator_slot, end_slot);
    for (int answer = separator_slot + 1; answer < end_slot; ++answer)
      if (texts[static_cast<std::size_t>(answer)].find(';') != std::string::npos)
        warnings.push_back("Datensatz " + std::to_string(record) + ": die Antwort \"" +
                           texts[static_cast<std::size_t>(answer)] +
                           "\" enthält \";\" und wird beim Import zu mehreren Antworten");
    text += TsvCell(Joined(texts, 2, separator_slot - 1, "\n"), true) + "\t" +
            TsvCell(Joined(texts, separator_slot + 1, end_slot - 1, "; "), false) + "\n";
  }
  CloseLibraryReader(reader);
  return text;
}

constexpr std::string_view kExportHelp =
    "Schreibt eine Bibliothek als Tabelle: je Datensatz eine Zeile, die Fragezeilen in der\n"
    "ersten Zelle, die Antworten, durch \"; \" getrennt, in der zweiten.\n"
    "  --to tsv   Tabulator zwischen den Zellen (die Vorgabe)\n";

}  // namespace

const std::string_view kExportUsage = "lernox export [--to tsv] [--] LIBRARY OUTPUT\n";

int ExportCommand(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {"--to"});
  if (read.help) return PrintHelp(kExportUsage, kExportHelp);
  if (!read.error.empty()) return UsageError("export", kExportUsage, read.error);
  for (const auto& [name, value] : read.options)
    if (value != "tsv") return UsageError("export", kExportUsage, "--to kennt nur tsv");
  if (read.operands.size() != 2)
    return UsageError("export", kExportUsage, "LIBRARY und OUTPUT angeben");
  const std::string& library = read.operands[0];
  const std::string& output = read.operands[1];
  if (SameHostFile(library, output))
    return UsageError("export", kExportUsage, "LIBRARY und OUTPUT sind dieselbe Datei");

  HostInput input;
  const std::string open_error = OpenHostInput(library, input);
  const LibraryVerdict verdict = JudgeHostInput(input, open_error);
  if (!verdict.message.empty()) {
    CloseHostInput(input);
    std::fprintf(stderr, "%s\n", VerdictLine(library, verdict).c_str());
    return verdict.unreadable ? kExitUnreadable : kExitFault;
  }
  std::vector<std::string> warnings;
  DosArmErrorTrap();
  const std::string text = ExportRecords(DosPathOfHostInput(input), warnings);
  CloseHostInput(input);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0) {
    std::fprintf(stderr, "%s: %s\n", library.c_str(), Cp437ToUtf8(DosErrorText(dos_error)).c_str());
    return kExitUnreadable;
  }
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "%s: Warnung: %s\n", library.c_str(), warning.c_str());
  if (const std::string error = ReplaceHostFile(output, text, nullptr); !error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", output.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("%s: OK, %d %s\n", output.c_str(), verdict.record_count,
              verdict.record_count == 1 ? "Frage" : "Fragen");
  return kExitOk;
}
