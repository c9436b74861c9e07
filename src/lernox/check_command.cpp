// `lernox check FILE...`: each library through the validation the program runs when it loads one,
// with its verdict on one line.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "ui/basics.h"

LibraryVerdict JudgeLibrary(const std::string& host_path) {
  LibraryVerdict verdict;
  const std::string dos_path = DosPathOfHost(host_path);
  // A file that cannot be read ends the window with the fatal report; here it is a verdict.
  DosArmErrorTrap();
  const LibraryFault fault = CheckLibrary(dos_path);
  const int dos_error = DosDisarmErrorTrap();
  if (dos_error != 0) {
    verdict.unreadable = true;
    verdict.message = Cp437ToUtf8(DosErrorText(dos_error));
    return verdict;
  }
  verdict.unreadable = FileExists(dos_path) == 0;
  verdict.message = Cp437ToUtf8(fault.message);
  verdict.record = fault.record;
  verdict.line = fault.line;
  verdict.record_count = RecordCount;
  return verdict;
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
  if (words.empty()) {
    std::fputs("usage: lernox check FILE...\n", stderr);
    return kExitUnreadable;
  }
  int status = kExitOk;
  for (const std::string& name : words) {
    const LibraryVerdict verdict = JudgeLibrary(name);
    std::printf("%s\n", VerdictLine(name, verdict).c_str());
    status = std::max(status, verdict.unreadable        ? kExitUnreadable
                              : verdict.message.empty() ? kExitOk
                                                        : kExitFault);
  }
  return status;
}
