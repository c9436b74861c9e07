// `lernox klasse verbinden|holen|auswertung`: connects the user's folder with a class, keeps a
// local copy of the class's lists (the drive the launcher gives the program), and makes the
// teacher's report of the hand-ins.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classroom/classroom.h"
#include "lernox/lernox_tool.h"

// Runs the three class subcommands: one stores a connection, one mirrors a WebDAV share into a
// local folder, one turns a folder of hand-ins into a report. ClassCommand strips the subcommand
// word and hands the rest on. What Connect writes is what FetchCommand reads back when it gets no
// arguments, so connecting has to come first there. Fetch remembers the share's state between runs
// in a tag file beside the mirror. Evaluate remembers nothing and copies a remote share to a
// temporary folder first, so that both kinds of source go through the same local reading.
const std::string_view kClassUsage =
    "lernox klasse verbinden URL-LISTEN URL-ABGABE --code CODE\n"
    "       lernox klasse holen [URL ORDNER]\n"
    "       lernox klasse auswertung URL|ORDNER [--html DATEI] [--fehlerliste DATEI.BIB]\n";

namespace {

constexpr std::string_view kClassHelp =
    "\nverbinden: legt die Klasse im eigenen Ordner ab (KLASSE.TXT): die Freigabe mit den\n"
    "  Listen, die Freigabe für Abgaben und den Code, unter dem abgegeben wird. Ein\n"
    "  Passwort wird nie gespeichert; verlangt der Server eines, kommt es aus dem\n"
    "  Schlüsselbund (secret-tool) oder wird jedes Mal erfragt.\n"
    "holen: holt die Listen der Klasse in den Ordner KLASSE (Laufwerk H: im Programm);\n"
    "  nur geänderte Dateien (ETag) werden neu geholt.\n"
    "auswertung: die Auswertung aller Abgaben (siehe lernox klasse auswertung --help).\n";

// Joined to the user's folder by FetchCommand, so the tags of this mirror end up beside it in
// KLASSE.etags.
constexpr std::string_view kMirrorFolder = "KLASSE";
// 64 MiB (67,108,864 bytes) for each file, not for the whole share.
constexpr std::size_t kListLimit_bytes = 64u << 20;

// A folder of its own under the temporary directory, removed with its files at the end.
struct TempFolder {
  std::string path;
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR counts only as an absolute path; unset, empty or relative it gives way to /tmp.
    std::string pattern =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/lernox-abgaben.XXXXXX";
    // mkdtemp writes the final name over the six X in the string itself, so the pattern must be a
    // writable copy. The folder is open to its owner alone. On failure the path stays empty.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  // The error_code form keeps a failed removal from throwing out of the destructor. An empty path
  // means no folder was made, so nothing is removed.
  ~TempFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  // With a copy, the first of the two destructors would delete the folder the other still uses.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
};

// Every check of the words comes before the write, so a refused command leaves an earlier
// connection as it was.
int Connect(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {"--code"});
  if (read.help) return PrintHelp(kClassUsage, kClassHelp);
  if (!read.error.empty()) return UsageError("klasse", kClassUsage, read.error);
  ClassConnection connection;
  // The reader is given --code as the only option, so the name needs no test; of several values
  // the last one stays.
  for (const auto& [name, value] : read.options) connection.code = value;
  if (read.operands.size() != 2)
    return UsageError("klasse", kClassUsage, "die zwei Adressen der Listen und der Abgabe angeben");
  // A missing --code leaves the code empty, which IsClassCode refuses, so this test also makes the
  // option compulsory.
  if (!IsClassCode(connection.code))
    return UsageError("klasse", kClassUsage,
                      "--code: 1 bis 32 Buchstaben, Ziffern, - oder _ (kein Name: ein Kürzel, das "
                      "nur die Lehrkraft zuordnen kann)");
  // The stored address is the converted one with its closing slash, not the text as typed. An
  // empty result means refused and is caught by the loop below.
  connection.lists_url = ShareFolderUrl(read.operands[0]);
  connection.hand_in_url = ShareFolderUrl(read.operands[1]);
  // Round 0 tests the lists and round 1 the hand-ins, in the order of the operands, so that the
  // message can quote the one at fault.
  for (int i = 0; i < 2; ++i)
    if ((i == 0 ? connection.lists_url : connection.hand_in_url).empty())
      return UsageError("klasse", kClassUsage,
                        read.operands[static_cast<std::size_t>(i)] +
                            ": keine http- oder https-Adresse, oder eine mit Passwort (das "
                            "Passwort gehört in den Schlüsselbund)");
  const std::string user_folder = UserFolder();
  if (user_folder.empty()) {
    std::fputs("lernox klasse: der Ordner des Benutzers ist unbekannt (LERNOX)\n", stderr);
    return kExitUnreadable;
  }
  if (const std::string error = WriteClassConnection(user_folder, connection); !error.empty()) {
    std::fprintf(stderr, "lernox klasse: %s/%s: %s\n", user_folder.c_str(),
                 std::string(kClassFileName).c_str(), error.c_str());
    return kExitUnreadable;
  }
  std::printf("Klasse verbunden: Listen %s, Abgabe %s, Code %s\n", connection.lists_url.c_str(),
              connection.hand_in_url.c_str(), connection.code.c_str());
  return kExitOk;
}

// An ETag compared weakly: a server may call a file's tag weak while it is being changed and
// strong later (Apache within a second of a change), for the same contents.
std::string WeakEtag(std::string_view etag) {
  // W/"a1" and "a1" both come out as "a1", quotes included.
  if (etag.starts_with("W/")) etag.remove_prefix(2);
  return std::string(etag);
}

// One line a file: tag, tab, name. A file that is not there gives an empty map, so that Fetch
// takes everything anew. Lines without a tab are skipped, and for a repeated name the last line
// counts.
std::map<std::string, std::string> ReadEtags(const std::string& path) {
  std::map<std::string, std::string> etags;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) etags[line.substr(tab + 1)] = line.substr(0, tab);
  }
  return etags;
}

// Copies every file of the share that is new or changed into `folder`; a file that cannot be
// fetched now keeps its last copy. The ETags of the copies are kept beside the folder, in
// "FOLDER.etags", so that the folder holds the share's files alone.
int Fetch(const std::string& folder_url, std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The result is not looked at, since from the second run on the folder is already there.
  mkdir(folder.c_str(), 0755);
  std::vector<WebDavEntry> entries;
  const WebDavAnswer listing = WebDavList(folder_url, entries);
  // Returning here leaves the tag file untouched, so the tags still match the copies that stay.
  if (!listing.error.empty()) {
    std::fprintf(stderr, "lernox klasse holen: %s: %s; die letzten Kopien bleiben\n",
                 folder_url.c_str(), listing.error.c_str());
    return kExitFault;
  }
  // Needs the closing slashes gone: "listen/" would give "listen/.etags", a file inside the
  // mirror.
  const std::string etag_path = folder + ".etags";
  std::map<std::string, std::string> etags = ReadEtags(etag_path);
  int fetched = 0, failed = 0, unchanged = 0;
  for (const WebDavEntry& entry : entries) {
    // The name comes from the server and becomes part of a local path. Subfolders and refused
    // names are passed over without counting as failed.
    if (entry.is_folder || !IsSafeFileName(entry.name)) continue;
    const std::string local = folder + "/" + entry.name;
    struct stat state {};
    // A file is skipped only if the server gave a tag, the tag matches and the copy still exists:
    // a deleted copy is fetched again, and a file without a tag is fetched on every run. Looking
    // up a new name adds it with an empty tag; if its fetch fails, that empty tag is saved and the
    // next run tries again.
    if (!entry.etag.empty() && WeakEtag(etags[entry.name]) == WeakEtag(entry.etag) &&
        stat(local.c_str(), &state) == 0) {
      ++unchanged;
      continue;
    }
    std::string bytes, etag;
    // The name is appended directly, so folder_url must end in a slash, as the addresses from
    // ShareFolderUrl do.
    const WebDavAnswer answer =
        WebDavGet(folder_url + UrlSegment(entry.name), kListLimit_bytes, bytes, etag);
    std::string error = answer.error;
    // The old copy is touched only after the whole file has arrived. On either failure the old tag
    // stays with it.
    if (error.empty()) error = ReplaceHostFile(local, bytes, nullptr);
    if (!error.empty()) {
      std::fprintf(stderr, "lernox klasse holen: %s: %s\n", entry.name.c_str(), error.c_str());
      // One failed file does not end the run; it only turns the exit status at the end into a
      // fault.
      ++failed;
      continue;
    }
    // The listing's ETag, which the next listing compares, also where GET sent another form.
    etags[entry.name] = entry.etag.empty() ? etag : entry.etag;
    ++fetched;
  }
  std::string etag_text;
  // Names no longer in the listing keep their line, just as their local copies are not deleted.
  // The tag goes first because ReadEtags cuts at the first tab.
  for (const auto& [name, etag] : etags) etag_text += etag + "\t" + name + "\n";
  // Written once after the loop. A run broken off earlier leaves the old tags, and the files it
  // had already replaced are simply fetched again.
  ReplaceHostFile(etag_path, etag_text, nullptr);
  std::printf("Listen: %d geholt, %d unverändert\n", fetched, unchanged);
  return failed == 0 ? kExitOk : kExitFault;
}

// Two words name a share and a folder and need no connected class; no words use the stored class;
// any other number is a usage error.
int FetchCommand(const std::vector<std::string>& words) {
  if (words.size() == 2) {
    const std::string url = ShareFolderUrl(words[0]);
    if (url.empty()) return UsageError("klasse", kClassUsage, words[0] + ": keine Adresse");
    return Fetch(url, words[1]);
  }
  if (!words.empty()) return UsageError("klasse", kClassUsage, "holen: URL und ORDNER angeben");
  const std::string user_folder = UserFolder();
  ClassConnection connection;
  std::string error;
  // Without a user folder the class file is not tried and error stays empty, which is why the
  // message below picks its text by the same test.
  if (user_folder.empty() || !ReadClassConnection(user_folder, connection, error)) {
    std::fprintf(
        stderr, "lernox klasse holen: %s\n",
        user_folder.empty() ? "der Ordner des Benutzers ist unbekannt (LERNOX)" : error.c_str());
    return kExitUnreadable;
  }
  return Fetch(connection.lists_url, user_folder + "/" + std::string(kMirrorFolder));
}

constexpr std::string_view kEvaluateHelp =
    "\nauswertung: liest alle Abgaben (CODE-ZEIT-ZUFALL.csv) aus einem Ordner oder von der\n"
    "  Freigabe der Abgaben (mit dem Zugang der Lehrkraft) und zeigt je Code Runden,\n"
    "  Antworten, richtig, Minuten und den letzten Tag, dazu die Datensätze, die die meisten\n"
    "  Schüler falsch beantwortet haben, mit den falschen Antworten mehrerer Schüler.\n"
    "  --html DATEI          die Auswertung als HTML mit Diagrammen\n"
    "  --fehlerliste DATEI   eine Bibliothek der meistverfehlten Datensätze\n"
    "  --listen ORDNER       wo die Bibliotheken dafür liegen (Vorgabe: ORDNER der Abgaben)\n";
// Holds for a hand-in fetched from the share and for one read from a folder alike.
constexpr std::size_t kHandInLimit_bytes = 64u << 20;

// The hand-ins of a share, copied into a folder of their own.
std::string FetchHandIns(const std::string& url, const std::string& folder) {
  // Unlike Fetch, this gives up at the first file that fails, so Evaluate makes no report from a
  // half copied share.
  std::vector<WebDavEntry> entries;
  const WebDavAnswer listing = WebDavList(url, entries);
  if (!listing.error.empty()) return listing.error;
  for (const WebDavEntry& entry : entries) {
    // Other files on the share are not downloaded at all.
    if (entry.is_folder || ClassCodeOfHandIn(entry.name).empty()) continue;
    std::string bytes, etag;
    const WebDavAnswer answer =
        WebDavGet(url + UrlSegment(entry.name), kHandInLimit_bytes, bytes, etag);
    if (!answer.error.empty()) return entry.name + ": " + answer.error;
    if (const std::string error = ReplaceHostFile(folder + "/" + entry.name, bytes, nullptr);
        !error.empty())
      return entry.name + ": " + error;
  }
  return "";
}

int Evaluate(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {"--html", "--fehlerliste", "--listen"});
  if (read.help) return PrintHelp(kClassUsage, kEvaluateHelp);
  if (!read.error.empty()) return UsageError("klasse", kClassUsage, read.error);
  if (read.operands.size() != 1)
    return UsageError("klasse", kClassUsage, "auswertung: die Abgaben (URL oder ORDNER) angeben");
  std::string html_path, library_path, lists_folder;
  for (const auto& [name, value] : read.options) {
    if (name == "--html") html_path = value;
    if (name == "--fehlerliste") library_path = value;
    if (name == "--listen") lists_folder = value;
  }
  std::string folder = read.operands[0];
  // Declared out here so that the temporary folder outlives the block that fills it: the hand-ins
  // are read from it further down. It is removed on every return.
  std::unique_ptr<TempFolder> fetched;
  // Whatever ShareFolderUrl refuses is taken as the path of a local folder.
  if (!ShareFolderUrl(folder).empty()) {
    fetched = std::make_unique<TempFolder>();
    if (const std::string error = FetchHandIns(ShareFolderUrl(folder), fetched->path);
        !error.empty()) {
      std::fprintf(stderr, "lernox klasse auswertung: %s: %s\n", folder.c_str(), error.c_str());
      return kExitUnreadable;
    }
    folder = fetched->path;
  }
  std::error_code listing_error;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, listing_error))
    if (entry.is_regular_file() && !ClassCodeOfHandIn(entry.path().filename().string()).empty())
      names.push_back(entry.path().filename().string());
  // If the folder cannot be opened, the iterator starts at its end and the loop above runs zero
  // times; only this test tells that from an empty folder.
  if (listing_error) {
    std::fprintf(stderr, "lernox klasse auswertung: %s: %s\n", folder.c_str(),
                 listing_error.message().c_str());
    return kExitUnreadable;
  }
  // Directory order is arbitrary. Sorted names put the hand-ins of one code in order of time, and
  // AddHandIn keeps the question text it saw last.
  std::sort(names.begin(), names.end());
  ClassReport report;
  for (const std::string& name : names) {
    HostInput input;
    std::string bytes;
    std::string error = OpenHostInput(folder + "/" + name, input);
    if (error.empty()) error = ReadWholeHostInput(input, kHandInLimit_bytes, bytes);
    CloseHostInput(input);
    if (!error.empty()) {
      std::fprintf(stderr, "lernox klasse auswertung: %s: %s\n", name.c_str(), error.c_str());
      // The hand-in is named on stderr and left out of the report; the exit status does not
      // change.
      continue;
    }
    AddHandIn(report, ClassCodeOfHandIn(name), bytes);
  }
  // Has to come after the last AddHandIn and before the first output made from the report.
  FinishClassReport(report);
  std::fputs(ClassReportSummary(report).c_str(), stdout);
  // A failed HTML file does not keep the error library from being tried; the status remembers
  // either failure.
  int status = kExitOk;
  if (!html_path.empty()) {
    if (const std::string error = ReplaceHostFile(html_path, ClassReportHtml(report), nullptr);
        !error.empty()) {
      std::fprintf(stderr, "lernox klasse auswertung: %s: %s\n", html_path.c_str(), error.c_str());
      status = kExitUnreadable;
    }
  }
  if (!library_path.empty()) {
    std::string bytes;
    int record_count = 0;
    std::string error = BuildMissedLibrary(
        report, lists_folder.empty() ? read.operands[0] : lists_folder, bytes, record_count);
    if (error.empty()) error = ReplaceHostFile(library_path, bytes, nullptr);
    if (!error.empty()) {
      std::fprintf(stderr, "lernox klasse auswertung: --fehlerliste %s: %s\n", library_path.c_str(),
                   error.c_str());
      status = kExitUnreadable;
    } else {
      std::printf("%s: OK, %d Fragen\n", library_path.c_str(), record_count);
    }
  }
  return status;
}

}  // namespace

int ClassCommand(const std::vector<std::string>& words) {
  // Both cases print the usage, but a missing subcommand is an error while a call for help is not.
  if (words.empty() || words[0] == "--help" || words[0] == "-h")
    return words.empty() ? UsageError("klasse", kClassUsage, "verbinden, holen oder auswertung?")
                         : PrintHelp(kClassUsage, kClassHelp);
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words[0] == "verbinden") return Connect(rest);
  if (words[0] == "holen") return FetchCommand(rest);
  if (words[0] == "auswertung") return Evaluate(rest);
  return UsageError("klasse", kClassUsage, "unbekannt: " + words[0]);
}
