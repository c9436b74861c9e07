// `lernox verlauf`: the learning history of the installation directory LERNOX names as a short
// German summary and an HTML report with charts, which the desktop's browser opens.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "history/history.h"
#include "history/history_report.h"
#include "lernox/lernox_tool.h"
#include "platform/platform.h"

// Turns the command's words into choices, gathers the history files and the run log of the
// installation directory into one HistoryReport, prints its summary and writes it as HTML.
// HistoryCommand sets the order: the choices stand before the first history line is read,
// FinishReport runs after both history files and before the log's rounds are added, and the
// browser starts only once the page is written. A missing history file is no error; the report is
// made from what there is.
extern char** environ;

namespace {

constexpr std::string_view kHistoryHelp =
    "Zeigt den Lernverlauf (VERLAUF.CSV im Installationsverzeichnis, das LERNOX nennt):\n"
    "Lerntage, Runden, Antworten, richtig und Minuten, auch je Bibliothek, und schreibt\n"
    "einen Bericht mit Diagrammen als HTML, den der Browser des Desktops öffnet.\n"
    "  --seit DATUM          nur ab diesem Tag (2027-01-04 oder 04.01.2027)\n"
    "  --bibliothek DATEI    nur diese Bibliothek (ihr Pfad oder ihr Name)\n"
    "  --html DATEI          der Bericht (Vorgabe: VERLAUF.HTML im Installationsverzeichnis)\n"
    "  --nicht-oeffnen       den Bericht nicht im Browser öffnen\n";

constexpr std::string_view kNoOpenOption = "--nicht-oeffnen";
// A run log larger than this is not read: its rounds are the oldest, and few.
constexpr std::size_t kLogLimit_bytes = 256u << 20;

// 2027-01-04 or 04.01.2027 as 2027-01-04; empty when it is neither.
std::string DayOf(const std::string& text) {
  std::string day = text;
  // Only the places of the two dots are tested here: "04.01.2027" is cut into "2027", "01" and
  // "04" and joined as 2027-01-04. Whether that is a day is decided below.
  if (text.size() == 10 && text[2] == '.' && text[5] == '.')
    day = text.substr(6, 4) + "-" + text.substr(3, 2) + "-" + text.substr(0, 2);
  int64_t number = 0;
  // The day must come back from its number unchanged, so a text that parses but is spelt
  // differently from HistoryDayText's form gives the empty string.
  return HistoryDayNumber(day, number) && HistoryDayText(number) == day ? day : "";
}

// Today as the window's clock has it: LX_CLOCK's day where the tests set it, else the host's.
std::string Today() {
  if (const char* clock = std::getenv("LX_CLOCK"); clock != nullptr) {
    // Ten characters are the date, so a time may follow it. A value that does not begin with a
    // date falls through to the host's clock.
    const std::string day = DayOf(std::string(clock).substr(0, 10));
    if (!day.empty()) return day;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Reads one history file into the report; false when it is not there.
bool ReadInto(const std::string& path, HistoryReport& report) {
  HostInput input;
  // OpenHostInput returns an error text, so every failure to open counts as a missing file.
  if (!OpenHostInput(path, input).empty()) return false;
  HistoryReadCounts counts;
  ReadHistoryFile(
      DosPathOfHostInput(input), [&](const HistoryLine& line) { AddToReport(report, line); },
      counts);
  CloseHostInput(input);
  // Added, not assigned, because two history files are read into the same report.
  report.read.lines += counts.lines;
  report.read.skipped += counts.skipped;
  return true;
}

void ReadLogInto(const std::string& path, HistoryReport& report) {
  HostInput input;
  std::string bytes;
  // If the log cannot be opened, bytes stays empty and the rounds are read from an empty text.
  if (OpenHostInput(path, input).empty()) ReadWholeHostInput(input, kLogLimit_bytes, bytes);
  CloseHostInput(input);
  AddLogRounds(report, ReadLogRounds(bytes));
}

// The desktop's browser opens the report; the command does not wait for it.
void OpenInBrowser(const std::string& path) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Without an X11 or Wayland display nothing is started and nothing is said; a variable set to
  // the empty string counts as unset.
  if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser may outlive the command. With its streams on /dev/null it neither writes into the
  // command's output nor keeps a pipe open that someone reads to its end.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // argv wants writable characters, hence the copies; they must live until the spawn call has
  // returned.
  std::string program = "xdg-open", target = path;
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) != 0)
    std::fprintf(stderr, "lernox verlauf: xdg-open fehlt; der Bericht ist %s\n", path.c_str());
  posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

const std::string_view kHistoryUsage =
    "lernox verlauf [--seit DATUM] [--bibliothek DATEI] [--html DATEI] [--nicht-oeffnen]\n";

int HistoryCommand(const std::vector<std::string>& words) {
  std::vector<std::string> rest;
  bool open_report = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--") {
      // The "--" is passed on with the words after it, so ReadCommandWords still sees it, and a
      // later "--nicht-oeffnen" is not taken as the option.
      rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    if (words[i] == kNoOpenOption)
      open_report = false;
    else
      rest.push_back(words[i]);
  }
  const CommandWords read = ReadCommandWords(rest, {"--seit", "--bibliothek", "--html"});
  if (read.help) return PrintHelp(kHistoryUsage, kHistoryHelp);
  if (!read.error.empty()) return UsageError("verlauf", kHistoryUsage, read.error);
  if (!read.operands.empty())
    return UsageError("verlauf", kHistoryUsage, "unerwartetes Wort " + read.operands[0]);
  const char* install = std::getenv("LERNOX");
  // An empty value is refused too: as a path it would make the file names below relative to the
  // working directory.
  if (install == nullptr || *install == '\0')
    return UsageError("verlauf", kHistoryUsage, "LERNOX nennt kein Installationsverzeichnis");
  const std::filesystem::path install_dir(install);

  HistoryReport report;
  report.choices.today = Today();
  std::string html_path = (install_dir / "VERLAUF.HTML").string();
  // A repeated --seit or --html replaces the earlier value, while each --bibliothek adds to the
  // libraries.
  for (const auto& [name, value] : read.options) {
    if (name == "--seit") {
      report.choices.since_day = DayOf(value);
      if (report.choices.since_day.empty())
        return UsageError("verlauf", kHistoryUsage, "--seit " + value + " ist kein Datum");
    } else if (name == "--bibliothek") {
      std::error_code error;
      report.choices.libraries.push_back(value);
      report.choices.libraries.push_back(std::filesystem::absolute(value, error).string());
      // Resolves links, which needs an existing file. For a library that is gone, the typed and
      // the absolute spelling remain.
      const std::filesystem::path real = std::filesystem::canonical(value, error);
      if (!error) report.choices.libraries.push_back(real.string());
      // "bio.lib" is also kept as a bare name, "kurs/bio.lib" is not.
      if (value.find_first_of("/\\") == std::string::npos) report.choices.library_name = value;
    } else {
      html_path = value;
    }
  }

  const std::string history_path = (install_dir / std::string(kHistoryFileName)).string();
  // The old file first: its lines are the older ones.
  const bool found_old =
      ReadInto((install_dir / std::string(kOldHistoryFileName)).string(), report);
  // ReadInto must stand left of the ||; the other way round, a found old file would keep the
  // current one from being read.
  const bool found = ReadInto(history_path, report) || found_old;
  FinishReport(report);
  ReadLogInto((install_dir / "LERNOX.LOG").string(), report);

  if (!found) std::printf("Noch kein Lernverlauf: %s fehlt.\n", history_path.c_str());
  std::fputs(ReportSummary(report).c_str(), stdout);
  if (const std::string error = ReplaceHostFile(html_path, ReportHtml(report), nullptr);
      !error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", html_path.c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("Bericht: %s\n", html_path.c_str());
  // Puts the summary and the path out before the browser starts, even where stdout is a buffered
  // pipe or file.
  std::fflush(stdout);
  if (open_report) OpenInBrowser(html_path);
  return kExitOk;
}
