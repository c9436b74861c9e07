// `lernox klasse verbinden|holen|auswertung`: connects the user's folder with a class, keeps a
// local copy of the class's lists (the drive the launcher gives the program), and makes the
// teacher's report of the hand-ins.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "classroom/classroom.h"
#include "lernox/lernox_tool.h"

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

constexpr std::string_view kMirrorFolder = "KLASSE";
constexpr std::size_t kListLimit_bytes = 64u << 20;

int Connect(const std::vector<std::string>& words) {
  const CommandWords read = ReadCommandWords(words, {"--code"});
  if (read.help) return PrintHelp(kClassUsage, kClassHelp);
  if (!read.error.empty()) return UsageError("klasse", kClassUsage, read.error);
  ClassConnection connection;
  for (const auto& [name, value] : read.options) connection.code = value;
  if (read.operands.size() != 2)
    return UsageError("klasse", kClassUsage, "die zwei Adressen der Listen und der Abgabe angeben");
  if (!IsClassCode(connection.code))
    return UsageError("klasse", kClassUsage,
                      "--code: 1 bis 32 Buchstaben, Ziffern, - oder _ (kein Name: ein Kürzel, das "
                      "nur die Lehrkraft zuordnen kann)");
  connection.lists_url = ShareFolderUrl(read.operands[0]);
  connection.hand_in_url = ShareFolderUrl(read.operands[1]);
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
  if (etag.starts_with("W/")) etag.remove_prefix(2);
  return std::string(etag);
}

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
  mkdir(folder.c_str(), 0755);
  std::vector<WebDavEntry> entries;
  const WebDavAnswer listing = WebDavList(folder_url, entries);
  if (!listing.error.empty()) {
    std::fprintf(stderr, "lernox klasse holen: %s: %s; die letzten Kopien bleiben\n",
                 folder_url.c_str(), listing.error.c_str());
    return kExitFault;
  }
  const std::string etag_path = folder + ".etags";
  std::map<std::string, std::string> etags = ReadEtags(etag_path);
  int fetched = 0, failed = 0, unchanged = 0;
  for (const WebDavEntry& entry : entries) {
    if (entry.is_folder || !IsSafeFileName(entry.name)) continue;
    const std::string local = folder + "/" + entry.name;
    struct stat state {};
    if (!entry.etag.empty() && WeakEtag(etags[entry.name]) == WeakEtag(entry.etag) &&
        stat(local.c_str(), &state) == 0) {
      ++unchanged;
      continue;
    }
    std::string bytes, etag;
    const WebDavAnswer answer =
        WebDavGet(folder_url + UrlSegment(entry.name), kListLimit_bytes, bytes, etag);
    std::string error = answer.error;
    if (error.empty()) error = ReplaceHostFile(local, bytes, nullptr);
    if (!error.empty()) {
      std::fprintf(stderr, "lernox klasse holen: %s: %s\n", entry.name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    // The listing's ETag, which the next listing compares, also where GET sent another form.
    etags[entry.name] = entry.etag.empty() ? etag : entry.etag;
    ++fetched;
  }
  std::string etag_text;
  for (const auto& [name, etag] : etags) etag_text += etag + "\t" + name + "\n";
  ReplaceHostFile(etag_path, etag_text, nullptr);
  std::printf("Listen: %d geholt, %d unverändert\n", fetched, unchanged);
  return failed == 0 ? kExitOk : kExitFault;
}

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
  if (user_folder.empty() || !ReadClassConnection(user_folder, connection, error)) {
    std::fprintf(
        stderr, "lernox klasse holen: %s\n",
        user_folder.empty() ? "der Ordner des Benutzers ist unbekannt (LERNOX)" : error.c_str());
    return kExitUnreadable;
  }
  return Fetch(connection.lists_url, user_folder + "/" + std::string(kMirrorFolder));
}

}  // namespace

int ClassCommand(const std::vector<std::string>& words) {
  if (words.empty() || words[0] == "--help" || words[0] == "-h")
    return words.empty() ? UsageError("klasse", kClassUsage, "verbinden, holen oder auswertung?")
                         : PrintHelp(kClassUsage, kClassHelp);
  const std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words[0] == "verbinden") return Connect(rest);
  if (words[0] == "holen") return FetchCommand(rest);
  return UsageError("klasse", kClassUsage, "unbekannt: " + words[0]);
}
