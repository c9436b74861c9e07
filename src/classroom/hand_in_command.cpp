// `lernox abgeben`: hands the learning history's lines since the last hand-in to the class's
// hand-in share. They first become a file of the user's folder `ABGABE/`, named by the class code,
// the time and a random part; every file there is then sent as a new file that never overwrites
// one of the server's, and is removed only when the server has taken it (201 or 204). A file the
// server cannot take now waits there for the next hand-in.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classroom/classroom.h"
#include "history/history.h"
#include "lernox/lernox_tool.h"

const std::string_view kHandInUsage = "lernox abgeben [--nur-senden]\n";

namespace {

constexpr std::string_view kHandInHelp =
    "\nÜbergibt die Zeilen des Lernverlaufs (VERLAUF.CSV) seit der letzten Abgabe an die\n"
    "Abgabe der verbundenen Klasse, als neue Datei CODE-ZEIT-ZUFALL.csv. Was der Server\n"
    "nicht annimmt, wartet im Ordner ABGABE und geht bei der nächsten Abgabe mit.\n"
    "  --nur-senden   nur die wartenden Abgaben senden\n";

constexpr std::string_view kOutboxFolder = "ABGABE";
constexpr std::string_view kStateFile = "STAND.TXT";
constexpr std::size_t kHistoryReadLimit_bytes = 256u << 20;

// How far the history is handed in: the file (device and inode) and the bytes of it.
struct HandInState {
  std::string file_id;
  std::uint64_t bytes = 0;
};

std::string FileId(const struct stat& state) {
  return std::to_string(state.st_dev) + ":" + std::to_string(state.st_ino);
}

HandInState ReadState(const std::string& path) {
  HandInState state;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("datei=")) state.file_id = line.substr(6);
    if (line.starts_with("bytes=")) state.bytes = std::strtoull(line.c_str() + 6, nullptr, 10);
  }
  return state;
}

// The complete lines of `path` from byte `from` on (the header line left out when from is 0), and
// where they end. False when the file cannot be read.
bool ReadHistoryLines(const std::string& path, std::uint64_t from, std::string& lines,
                      std::uint64_t& end, struct stat& state) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  if (fstat(fd, &state) != 0 || !S_ISREG(state.st_mode)) {
    close(fd);
    return false;
  }
  const auto size = static_cast<std::uint64_t>(state.st_size);
  if (from > size) from = 0;  // a shorter file than before is another file
  std::string bytes;
  bytes.resize(
      static_cast<std::size_t>(std::min<std::uint64_t>(size - from, kHistoryReadLimit_bytes)));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(from + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  bytes.resize(got);
  const std::size_t last_end = bytes.rfind('\n');
  const std::size_t complete = last_end == std::string::npos ? 0 : last_end + 1;
  std::size_t start = 0;
  if (from == 0 && complete > 0) start = bytes.find('\n') + 1;  // the header line
  lines = bytes.substr(start, complete - start);
  end = from + complete;
  return true;
}

std::string RandomPart() {
  unsigned char bytes[2] = {};
  std::ifstream random("/dev/urandom", std::ios::binary);
  random.read(reinterpret_cast<char*>(bytes), 2);
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x", bytes[0], bytes[1]);
  return text;
}

std::string HandInName(const std::string& code) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
  return code + "-" + stamp + "-" + RandomPart() + ".csv";
}

// Puts the history's new lines into a new file of the outbox; a message or empty.
std::string CollectHistory(const std::string& user_folder, const std::string& outbox,
                           const std::string& code) {
  const std::string state_path = outbox + "/" + std::string(kStateFile);
  const HandInState handed_in = ReadState(state_path);
  const std::string current = user_folder + "/" + std::string(kHistoryFileName),
                    older = user_folder + "/" + std::string(kOldHistoryFileName);
  std::string lines, more;
  std::uint64_t end = 0;
  struct stat state {};
  // After a move of the history to VERLAUF.1.CSV, its rest is handed in first.
  struct stat older_state {};
  if (!handed_in.file_id.empty() && stat(older.c_str(), &older_state) == 0 &&
      FileId(older_state) == handed_in.file_id) {
    std::uint64_t older_end = 0;
    ReadHistoryLines(older, handed_in.bytes, lines, older_end, older_state);
  }
  const bool same_file = stat(current.c_str(), &state) == 0 && FileId(state) == handed_in.file_id;
  if (!ReadHistoryLines(current, same_file ? handed_in.bytes : 0, more, end, state)) {
    if (lines.empty()) return "";  // no history yet
  }
  lines += more;
  if (lines.empty()) return "";
  // A hand-in is a history of its own: the history's header, then its lines.
  std::string error = ReplaceHostFile(outbox + "/" + HandInName(code),
                                      std::string(kHistoryHeader) + "\n" + lines, nullptr);
  if (!error.empty()) return error;
  return ReplaceHostFile(
      state_path, "datei=" + FileId(state) + "\nbytes=" + std::to_string(end) + "\n", nullptr);
}

bool IsWaitingHandIn(const std::string& name) {
  return name.ends_with(".csv") && IsSafeFileName(name);
}

}  // namespace

int HandInCommand(const std::vector<std::string>& words) {
  bool only_send = false;
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") return PrintHelp(kHandInUsage, kHandInHelp);
    if (word != "--nur-senden")
      return UsageError("abgeben", kHandInUsage, "unbekannte Angabe " + word);
    only_send = true;
  }
  const std::string user_folder = UserFolder();
  if (user_folder.empty()) {
    std::fputs("lernox abgeben: der Ordner des Benutzers ist unbekannt (LERNOX)\n", stderr);
    return kExitUnreadable;
  }
  ClassConnection connection;
  std::string error;
  if (!ReadClassConnection(user_folder, connection, error)) {
    std::fprintf(stderr, "lernox abgeben: %s\n", error.c_str());
    return kExitUnreadable;
  }
  const std::string outbox = user_folder + "/" + std::string(kOutboxFolder);
  mkdir(outbox.c_str(), 0700);
  // One hand-in at a time for a user: the program's end and the next start may meet.
  const int lock = open((outbox + "/.sperre").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    std::fprintf(stderr, "lernox abgeben: %s: %s\n", outbox.c_str(), std::strerror(errno));
    return kExitUnreadable;
  }
  if (!only_send) {
    error = CollectHistory(user_folder, outbox, connection.code);
    if (!error.empty()) {
      std::fprintf(stderr, "lernox abgeben: %s: %s\n", outbox.c_str(), error.c_str());
      return kExitUnreadable;
    }
  }
  std::vector<std::string> waiting;
  std::error_code listing_error;
  for (const auto& entry : std::filesystem::directory_iterator(outbox, listing_error))
    if (entry.is_regular_file() && IsWaitingHandIn(entry.path().filename().string()))
      waiting.push_back(entry.path().filename().string());
  std::sort(waiting.begin(), waiting.end());
  const std::string folder_url = ShareFolderUrl(connection.hand_in_url);
  int sent = 0, kept = 0;
  for (std::string name : waiting) {
    std::string bytes;
    std::ifstream in(outbox + "/" + name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    WebDavAnswer answer = WebDavPutNew(folder_url + UrlSegment(name), bytes);
    // A name the server already holds: the file goes again under a new random part.
    for (int retry = 0; retry < 3 && answer.status == 412; ++retry) {
      std::string renamed = name.substr(0, name.size() - 8) + RandomPart() + ".csv";
      if (std::rename((outbox + "/" + name).c_str(), (outbox + "/" + renamed).c_str()) != 0) break;
      name = renamed;
      answer = WebDavPutNew(folder_url + UrlSegment(name), bytes);
    }
    if (answer.status == 201 || answer.status == 204) {
      unlink((outbox + "/" + name).c_str());
      ++sent;
    } else {
      std::fprintf(stderr, "lernox abgeben: %s wartet: %s\n", name.c_str(), answer.error.c_str());
      ++kept;
    }
  }
  std::printf("Abgabe: %d gesendet, %d wartend\n", sent, kept);
  return kept == 0 ? kExitOk : kExitFault;
}
