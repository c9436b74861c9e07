// `lernox blatt BIBLIOTHEK [AUSGABE.pdf]`: a worksheet for a test on paper, as an A4 PDF. The
// library goes through the program's validation first; without AUSGABE the PDF is written beside
// the library and opened with the desktop's viewer.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "history/history.h"
#include "lernox/lernox_tool.h"
#include "library/library.h"
#include "platform/platform.h"
#include "worksheet/worksheet.h"

namespace {

// Turns the command's words into a WorksheetChoices, has the library judged, builds the sheet from
// it and writes that as a PDF. BlattCommand runs these steps in order and returns an exit status
// at the first one that fails; the helpers before it parse numbers and derive the date, the
// history's path and the output's name. The words are checked in full before the library is
// opened. Faults are told on stderr, and success is one line on stdout.
constexpr std::string_view kBlattHelp =
    "Schreibt ein Arbeitsblatt für eine Probe auf Papier als PDF (A4): Name, Klasse, Datum,\n"
    "die Fragen nummeriert mit einer Linie für die Antwort und einem Kästchen für den Punkt.\n"
    "Ohne AUSGABE.pdf entsteht es neben der Bibliothek und öffnet sich (xdg-open).\n"
    "  --mischen [ZAHL]   mischt; die Zahl steht unten auf jeder Seite und macht dasselbe\n"
    "                     Blatt wieder\n"
    "  --anzahl N         N Fragen: gemischt zufällige, sonst die ersten\n"
    "  --umgekehrt        fragt die Antworten, erwartet die Fragen\n"
    "  --loesungen        die Lösungen auf eigenen Seiten\n"
    "  --nur-fehler       nur, was der Verlauf (VERLAUF.CSV) öfter falsch als richtig nennt\n"
    "  --titel TEXT       die Überschrift statt der globalen Frage\n"
    "  --alle-antworten   so viele Linien, wie die Antwort Zeilen hat\n";

int Usage(const std::string& complaint) {
  return UsageError("blatt", kBlattUsage, complaint);
}

// A whole decimal number within [low, high], or false.
template <typename Number>
bool ParseNumber(std::string_view text, Number low, Number high, Number& value) {
  // from_chars takes no leading blank or plus sign, and stop must reach the end, so "12x" is
  // refused. It stores the number before the range is checked: after false, value may hold one
  // outside the range and must not be used.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

// Looks at the form only. 4294967296 passes here and is refused later by ParseNumber, with the
// message about the range, instead of being taken for the library's name.
bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The PDF's creation date: SOURCE_DATE_EPOCH when it is set, as reproducible builds fix it.
std::time_t CreationTime() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  long long seconds = 0;
  // A value that is not a whole number in the range is passed over without a message, and the
  // clock's time is used.
  if (epoch != nullptr && ParseNumber<long long>(epoch, 0, 253402300799LL, seconds))
    return static_cast<std::time_t>(seconds);
  return std::time(nullptr);
}

// VERLAUF.CSV of the learner's folder: the installation LERNOX names, else the one the launcher
// makes, $XDG_DATA_HOME/lernox (default ~/.local/share/lernox).
std::string HistoryPath() {
  const char* install = std::getenv("LERNOX");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string folder;
  // A variable that is set but empty counts as unset. The two fallbacks must be absolute paths,
  // LERNOX is taken as it stands. An empty result means that no folder is known, which the caller
  // reports as a missing history.
  if (install != nullptr && *install != '\0')
    folder = install;
  else if (data_home != nullptr && *data_home == '/')
    folder = std::string(data_home) + "/lernox";
  else if (home != nullptr && *home == '/')
    folder = std::string(home) + "/.local/share/lernox";
  else
    return "";
  return folder + "/" + std::string(kHistoryFileName);
}

// VOKABEL.BIB beside itself as VOKABEL.pdf.
std::string PdfBeside(const std::string& library) {
  const std::size_t slash = library.rfind('/');
  const std::size_t dot = library.rfind('.');
  // The dot counts only inside the last part of the path and not as its first character:
  // "a.b/VOKABEL" becomes "a.b/VOKABEL.pdf" and ".bib" becomes ".bib.pdf".
  const bool has_extension =
      dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? library.substr(0, dot) : library) + ".pdf";
}

// Hands the PDF to the desktop's viewer. xdg-open returns once the viewer runs; one that keeps
// running is left to itself after a while.
void OpenOnDesktop(const std::string& path) {
  std::vector<std::string> argv_text = {"xdg-open", path};
  // The pointers lead into the strings of argv_text, which therefore has to outlive the spawn; the
  // null ends the list.
  std::vector<char*> argv = {argv_text[0].data(), argv_text[1].data(), nullptr};
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, and pid is valid only after 0.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "%s: xdg-open fehlt, das Blatt bitte selbst öffnen\n", path.c_str());
    return;
  }
  // At most 500 looks, 20 ms apart, so ten seconds. WNOHANG gives 0 while the child still runs,
  // which keeps the loop going.
  for (int waited_ms = 0; waited_ms < 10000; waited_ms += 20) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s: xdg-open konnte das Blatt nicht öffnen\n", path.c_str());
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

int BlattCommand(const std::vector<std::string>& words) {
  // The switches without a value are taken here, --mischen with the number that may follow it;
  // the rest are read as every command reads its words.
  WorksheetChoices choices;
  bool seed_given = false, only_wrong = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // The "--" is passed on with all that follows it, because ReadCommandWords needs to see it to
    // take the rest as operands.
    if (word == "--") {
      rest.insert(rest.end(), words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
      break;
    }
    if (word == "--mischen") {
      choices.shuffle = true;
      // Joined with "=", the number reaches ReadCommandWords as the option's value. A bare
      // --mischen is not passed on, since there it would swallow the next word: "--mischen A.BIB"
      // leaves only "A.BIB". A library named with digits alone needs "--" before it.
      if (i + 1 < words.size() && IsDigits(words[i + 1])) rest.push_back("--mischen=" + words[++i]);
    } else if (word == "--umgekehrt") {
      choices.reversed = true;
    } else if (word == "--loesungen") {
      choices.answer_key = true;
    } else if (word == "--alle-antworten") {
      choices.every_answer = true;
    } else if (word == "--nur-fehler") {
      only_wrong = true;
    } else {
      rest.push_back(word);
    }
  }
  const CommandWords read = ReadCommandWords(rest, {"--mischen", "--anzahl", "--titel"});
  // Help goes before the error, so --help answers even beside an unknown option.
  if (read.help) return PrintHelp(kBlattUsage, kBlattHelp);
  if (!read.error.empty()) return Usage(read.error);
  for (const auto& [name, value] : read.options) {
    if (name == "--mischen") {
      // seed_given is kept apart from the seed because 0 is a valid one. Of an option given twice,
      // the last value stands.
      choices.shuffle = seed_given = true;
      if (!ParseNumber<uint32_t>(value, 0, UINT32_MAX, choices.seed))
        return Usage("--mischen: ZAHL ist eine Zahl von 0 bis 4294967295");
    } else if (name == "--anzahl") {
      if (!ParseNumber<int>(value, 1, kMaxLibraryLines, choices.count))
        return Usage("--anzahl: N ist eine Zahl ab 1");
    } else {
      choices.title = value;
    }
  }
  if (read.operands.empty() || read.operands.size() > 2)
    return Usage("BIBLIOTHEK und höchstens eine AUSGABE angeben");
  if (choices.shuffle && !seed_given) {
    // A seed short enough to type again.
    std::random_device entropy;
    choices.seed = std::uniform_int_distribution<uint32_t>(1, 999999)(entropy);
  }
  const std::string& library = read.operands[0];
  const bool beside = read.operands.size() == 1;
  const std::string output = beside ? PdfBeside(library) : read.operands[1];
  // Checked before anything is written, as the PDF would replace the library. It also catches a
  // library that itself ends in ".pdf", whose derived output is its own name.
  if (SameHostFile(library, output)) return Usage("BIBLIOTHEK und AUSGABE sind dieselbe Datei");

  HostInput input;
  LibraryVerdict verdict;
  // On failure OpenCheckedLibrary has already printed the verdict and closed the input. After
  // kExitOk the input is open, and each way out from here has to close it.
  if (const int status = OpenCheckedLibrary(library, input, verdict); status != kExitOk)
    return status;
  if (only_wrong) {
    choices.only_listed = true;
    const std::string history = HistoryPath();
    if (history.empty() || !RecordsMostlyWrong(
                               DosPathOfHost(history),
                               [&](const std::string& path) { return SameHostFile(path, library); },
                               choices.listed_records, choices.listed_questions)) {
      CloseHostInput(input);
      std::fprintf(stderr, "%s: --nur-fehler: kein Verlauf %s\n", library.c_str(),
                   HistoryPath().c_str());
      return kExitFault;
    }
  }
  Worksheet sheet;
  // Reads through the same open input that was judged. It is closed before the error is looked at,
  // so that both outcomes release it.
  const std::string error = BuildWorksheet(DosPathOfHostInput(input), choices, sheet);
  CloseHostInput(input);
  if (!error.empty()) {
    std::fprintf(stderr, "%s: %s\n", library.c_str(), error.c_str());
    return kExitUnreadable;
  }
  if (sheet.items.empty()) {
    std::fprintf(stderr, "%s: keine Fragen für das Blatt%s\n", library.c_str(),
                 only_wrong ? ": der Verlauf nennt keine öfter falsch als richtig" : "");
    return kExitFault;
  }
  // The PDF is complete in memory before the output is touched, so a failed drawing leaves an
  // earlier file as it was.
  const std::string pdf = WorksheetPdf(sheet, CreationTime());
  if (pdf.empty()) {
    std::fprintf(stderr, "%s: das PDF ließ sich nicht zeichnen\n", output.c_str());
    return kExitUnreadable;
  }
  if (const std::string write_error = ReplaceHostFile(output, pdf, nullptr); !write_error.empty()) {
    std::fprintf(stderr, "%s: %s; nicht geschrieben\n", output.c_str(), write_error.c_str());
    return kExitUnreadable;
  }
  std::printf("%s: OK, %zu %s%s%s\n", output.c_str(), sheet.items.size(),
              sheet.items.size() == 1 ? "Frage" : "Fragen", sheet.shuffled ? ", " : "",
              SheetSeedText(sheet).c_str());
  // Only a PDF with a derived name is opened. A viewer that fails gives a message but does not
  // change the exit status, since the sheet is written.
  if (beside) OpenOnDesktop(output);
  return kExitOk;
}
