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

int Usage(const std::string& complaint) {
  std::fprintf(stderr, "lernox export: %s\nusage: lernox export [--to tsv] LIBRARY OUTPUT\n",
               complaint.c_str());
  return kExitUnreadable;
}

}  // namespace

int ExportCommand(const std::vector<std::string>& words) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--to" || words[i].rfind("--to=", 0) == 0) {
      const std::string value =
          words[i] == "--to" ? (i + 1 < words.size() ? words[++i] : "") : words[i].substr(5);
      if (value != "tsv") return Usage("--to kennt nur tsv");
    } else if (words[i].rfind("--", 0) == 0) {
      return Usage("unbekannte Option " + words[i]);
    } else {
      paths.push_back(words[i]);
    }
  }
  if (paths.size() != 2) return Usage("LIBRARY und OUTPUT angeben");
  const std::string& library = paths[0];
  const std::string& output = paths[1];
  if (SameHostFile(library, output)) return Usage("LIBRARY und OUTPUT sind dieselbe Datei");

  const LibraryVerdict verdict = JudgeLibrary(library);
  if (!verdict.message.empty()) {
    std::fprintf(stderr, "%s\n", VerdictLine(library, verdict).c_str());
    return verdict.unreadable ? kExitUnreadable : kExitFault;
  }
  std::vector<std::string> warnings;
  DosArmErrorTrap();
  const std::string text = ExportRecords(DosPathOfHost(library), warnings);
  if (const int dos_error = DosDisarmErrorTrap(); dos_error != 0) {
    std::fprintf(stderr, "%s: %s\n", library.c_str(), Cp437ToUtf8(DosErrorText(dos_error)).c_str());
    return kExitUnreadable;
  }
  for (const std::string& warning : warnings)
    std::fprintf(stderr, "%s: Warnung: %s\n", library.c_str(), warning.c_str());
  if (const std::string error = ReplaceHostFile(output, text, nullptr); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("%s: OK, %d %s\n", output.c_str(), verdict.record_count,
              verdict.record_count == 1 ? "Frage" : "Fragen");
  return kExitOk;
}
