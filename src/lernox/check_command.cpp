// `lernox check FILE...`: each library through the validation the program runs when it loads one,
// with its verdict on one line that names the line of the fault.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "ui/basics.h"

const std::string_view kCheckUsage = "lernox check [--] DATEI...\n";

namespace {

constexpr std::string_view kCheckHelp =
    "Prüft jede Bibliothek wie LERNOX-PRO beim Laden und gibt je Datei eine Zeile aus:\n"
    "\"OK, N Fragen\" oder den ersten Fehler mit seiner Zeile und seinem Datensatz.\n"
    "Rückgabe: 0 alle in Ordnung, 1 ein Fehler, 2 eine Datei nicht lesbar.\n";

// The line a fault about the whole structure is found on: for starts and ends not equally many the
// last start or end line, the one that has no partner; for no record at all the last line.
int LineOfStructureFault(const std::string& dos_path, int record_count) {
  int last_start = 0, last_end = 0, starts = 0, ends = 0;
  LibraryReader reader = OpenLibraryReader(dos_path);
  while (reader.number <= kMaxLibraryLines && NextLibraryLine(reader)) {
    if (reader.kind == LineKind::kStart) last_start = reader.number, ++starts;
    if (reader.kind == LineKind::kEnd) last_end = reader.number, ++ends;
  }
  const int line_count = reader.number;
  CloseLibraryReader(reader);
  if (record_count == 0 && starts == 0) return line_count;
  return starts > ends ? last_start : last_end;
}

}  // namespace

LibraryVerdict JudgeHostInput(const HostInput& input, const std::string& open_error) {
  LibraryVerdict verdict;
  // A file that is not there has the window's message; the inputs' drive names nothing so.
  const std::string dos_path =
      input.fd >= 0 ? DosPathOfHostInput(input) : std::string(1, kInputDrive) + ":\\FEHLT";
  if (input.fd < 0 && !input.missing) {
    verdict.unreadable = true;
    verdict.message = open_error;
    return verdict;
  }
  // The listing of the inputs' drive changes with every descriptor.
  DosReset();
  // A file that cannot be read ends the window with the fatal report; here it is a verdict.
  DosArmErrorTrap();
  const LibraryFault fault = CheckAndLoadLibrary(dos_path);
  int line = fault.line;
  if (!fault.message.empty() && line == 0 && input.fd >= 0)
    if (fault.message.find("Anzahl"_cp) != std::string::npos ||
        fault.message.find("Keine Fragen"_cp) != std::string::npos)
      line = LineOfStructureFault(dos_path, RecordCount);
  const int dos_error = DosDisarmErrorTrap();
  if (dos_error != 0) {
    verdict.unreadable = true;
    verdict.message = Cp437ToUtf8(DosErrorText(dos_error));
    return verdict;
  }
  verdict.unreadable = input.fd < 0;
  verdict.message = Cp437ToUtf8(fault.message);
  verdict.record = fault.record;
  verdict.line = line;
  verdict.record_count = RecordCount;
  return verdict;
}

LibraryVerdict JudgeLibrary(const std::string& host_path) {
  HostInput input;
  const std::string error = OpenHostInput(host_path, input);
  LibraryVerdict verdict = JudgeHostInput(input, error);
  CloseHostInput(input);
  return verdict;
}

int OpenCheckedLibrary(const std::string& path, HostInput& input, LibraryVerdict& verdict) {
  const std::string open_error = OpenHostInput(path, input);
  verdict = JudgeHostInput(input, open_error);
  if (verdict.message.empty()) return kExitOk;
  CloseHostInput(input);
  std::fprintf(stderr, "%s\n", VerdictLine(path, verdict).c_str());
  return verdict.unreadable ? kExitUnreadable : kExitFault;
}

std::string VerdictLine(const std::string& name, const LibraryVerdict& verdict) {
  std::string line = name + ": ";
  if (verdict.message.empty()) {
    line += "OK, " + std::to_string(verdict.record_count) +
            (verdict.record_count == 1 ? " Frage" : " Fragen");
    return line;
  }
  if (verdict.line > 0) line += "Zeile " + std::to_string(verdict.line);
  if (verdict.line > 0 && verdict.record > 0) line += ", ";
  if (verdict.record > 0) line += "Datensatz " + std::to_string(verdict.record);
  if (verdict.line > 0 || verdict.record > 0) line += ": ";
  return line + verdict.message;
}

int CheckCommand(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {});
  if (read.help) return PrintHelp(kCheckUsage, kCheckHelp);
  if (!read.error.empty()) return UsageError("check", kCheckUsage, read.error);
  if (read.operands.empty()) return UsageError("check", kCheckUsage, "DATEI angeben");
  int status = kExitOk;
  for (const std::string& name : read.operands) {
    const LibraryVerdict verdict = JudgeLibrary(name);
    std::printf("%s\n", VerdictLine(name, verdict).c_str());
    status = std::max(status, verdict.unreadable        ? kExitUnreadable
                              : verdict.message.empty() ? kExitOk
                                                        : kExitFault);
  }
  return status;
}
