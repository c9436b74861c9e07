// The WebDAV calls of the class commands over libcurl: a folder's listing (PROPFIND, depth 1), a
// file fetched (GET) and a new file handed in (PUT that never overwrites). A server that asks for a
// password gets it from the desktop's secret store (libsecret's secret-tool), or from the user at
// the terminal; it is never stored by us.
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/classroom.h"

// Every call goes through Perform, which runs one libcurl request and, after a 401, a second one
// with a password. A Transfer carries the state that the callbacks share: where received bytes go,
// how many are allowed, what is left to upload and the ETag. WebDavList sends a PROPFIND and reads
// entries from the XML answer, while WebDavGet and WebDavPutNew only set up a Transfer and
// headers. Callers should test the answer's `error`, which is empty only after a 2xx status, and
// for a listing only after 207.
extern char** environ;

namespace {

constexpr long kConnectTimeout_s = 10;
// A server that sends less than one byte a second for this long has hung.
constexpr long kStallTimeout_s = 15;
// Ends even a transfer that keeps moving. It counts for each attempt, as each has its own curl
// handle.
constexpr long kWholeCallTimeout_s = 120;
constexpr std::size_t kListingLimit_bytes = 8u << 20;

// `sink` must be set before Perform, which clears it unchecked. `upload` is only a view, so the
// caller's bytes must outlive the call.
struct Transfer {
  std::string* sink = nullptr;
  std::size_t limit_bytes = 0;
  bool over_limit = false;
  std::string_view upload;
  std::string etag;
};

// Returning fewer bytes than were offered makes libcurl abort, and `over_limit` tells Perform why.
// The check comes before the append, so the sink never passes the limit: with a limit of 100 and
// 90 held, a block of 20 is refused whole and 90 stay.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->sink->size() + bytes > transfer->limit_bytes) {
    transfer->over_limit = true;
    return 0;
  }
  transfer->sink->append(data, bytes);
  return bytes;
}

// Hands out the front of `upload` and shortens the view by it, so the next call goes on from
// there. Once the view is empty it returns 0, which libcurl takes as the end of the body.
std::size_t Send(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = std::min(size * count, transfer->upload.size());
  std::memcpy(data, transfer->upload.data(), bytes);
  transfer->upload.remove_prefix(bytes);
  return bytes;
}

// libcurl passes one header line at a time, without a terminating zero, hence the length check
// before the compare. The quotes stay part of the value: `ETag: "a1"` gives `"a1"` with them. The
// full size is returned for every line, as anything else would abort the transfer.
std::size_t ReceiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  if (line.size() > 5 && strncasecmp(line.data(), "etag:", 5) == 0) {
    line.remove_prefix(5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
      line.remove_suffix(1);
    transfer->etag = line;
  }
  return size * count;
}

// The password of `url` from the secret store: `secret-tool lookup service lernox url URL`.
std::string PasswordFromSecretStore(const std::string& url) {
  int pipe_fds[2];
  // Close-on-exec keeps the child from inheriting the pipe's own descriptors; the copy that dup2
  // makes as its standard output stays open.
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = {"secret-tool", "lookup", "service", "lernox", "url", url};
  // Holds pointers into `words`, which must not change until the spawn is done.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "secret-tool", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Our copy of the write end has to go before reading, or the loop below would never see the end
  // of the output.
  close(pipe_fds[1]);
  std::string password;
  if (spawned == 0) {
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
      password.append(buffer, static_cast<std::size_t>(got));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed lookup counts as no password, whatever was printed, so the caller goes on to ask at
    // the terminal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) password.clear();
  }
  close(pipe_fds[0]);
  while (!password.empty() && password.back() == '\n') password.pop_back();
  return password;
}

// The password typed at the terminal, not shown; empty without a terminal.
std::string PasswordFromTerminal(const std::string& url) {
  // The terminal itself rather than standard input, so the question still works when input is
  // redirected.
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return "";
  const std::string prompt = "Passwort für " + url + ": ";
  if (write(tty, prompt.data(), prompt.size()) < 0) {
    close(tty);
    return "";
  }
  termios before{};
  const bool is_terminal = tcgetattr(tty, &before) == 0;
  if (is_terminal) {
    // Works on a copy, since `before` is needed to restore the echo. TCSAFLUSH also drops anything
    // typed before the prompt.
    termios quiet = before;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(tty, TCSAFLUSH, &quiet);
  }
  std::string password;
  char c = 0;
  while (read(tty, &c, 1) == 1 && c != '\n') password.push_back(c);
  if (is_terminal) tcsetattr(tty, TCSAFLUSH, &before);
  // The user's Enter was not echoed, so the line is ended here.
  if (write(tty, "\n", 1) < 0) password.clear();
  close(tty);
  return password;
}

// One call; on 401 once more with the password of the secret store or the terminal.
WebDavAnswer Perform(const std::string& url, const char* method,
                     const std::vector<std::string>& headers, std::string_view body,
                     Transfer& transfer) {
  // Runs once per process, at the first call; a failure then holds for every later call too.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  WebDavAnswer answer;
  if (!initialised) {
    answer.error = "die HTTP-Bibliothek startet nicht";
    return answer;
  }
  // The password once given holds for the server's other calls of this run; it is kept in memory
  // only.
  static std::string password;
  // Attempt 0 goes without a password, attempt 1 with one. When a password is already known the
  // loop starts at 1, so a 401 is then final and nobody is asked again.
  for (int attempt = password.empty() ? 0 : 1; attempt < 2; ++attempt) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
      answer.error = "die HTTP-Bibliothek startet nicht";
      return answer;
    }
    char error_text[CURL_ERROR_SIZE] = "";
    curl_slist* header_list = nullptr;
    for (const std::string& header : headers)
      header_list = curl_slist_append(header_list, header.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeout_s);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallTimeout_s);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kWholeCallTimeout_s);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    if (std::strcmp(method, "PUT") == 0) {
      // Set anew for each attempt, because Send may have used up the view during the first one.
      transfer.upload = body;
      curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, Send);
      curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body.size()));
    } else {
      // Replaces only the method's name; the body goes along as POST data. libcurl does not copy
      // that data, so `body` must last until the transfer ends.
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
      if (!body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      }
    }
    if (attempt == 1) {
      // Only the password is set here; the user name is the one in the URL.
      curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
      curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
    }
    // Drops what the first attempt received, or the 401 page would stand before the real content
    // and count towards the limit.
    transfer.sink->clear();
    transfer.etag.clear();
    transfer.over_limit = false;
    const CURLcode code = curl_easy_perform(curl);
    answer.status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(header_list);
    curl_easy_cleanup(curl);
    // Tested before `code`, since libcurl reports the refused block as a mere write error. The
    // status may still be 200 here, which is why `error` decides and not the status.
    if (transfer.over_limit) {
      answer.error = "die Datei ist zu groß";
      return answer;
    }
    if (code != CURLE_OK) {
      // A transfer can break off after a 200 has arrived; the reset keeps it from passing for an
      // answer.
      answer.status = 0;
      answer.error = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
      return answer;
    }
    if (answer.status != 401 || attempt == 1) break;
    password = PasswordFromSecretStore(url);
    if (password.empty()) password = PasswordFromTerminal(url);
    if (password.empty()) {
      answer.error =
          "der Server verlangt ein Passwort (im Schlüsselbund ablegen: secret-tool store "
          "--label=LERNOX-PRO service lernox url " +
          url + ")";
      return answer;
    }
  }
  // Redirects are not followed, so a 301 ends here as an error as well.
  if (answer.status < 200 || answer.status > 299)
    answer.error = "der Server antwortete " + std::to_string(answer.status);
  return answer;
}

// Servers choose their own namespace prefix: "D:response" and "response" both give "response".
std::string_view LocalName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Returns the first match or an empty node. pugixml lets an empty node be searched and read like
// any other, so nested calls need no checks between them.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view local_name) {
  for (pugi::xml_node child : node.children())
    if (LocalName(child) == local_name) return child;
  return {};
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" without two hex digits after it is kept as it stands: "a%20b" becomes "a b", "100%" stays
// "100%".
std::string PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

// The path of an href or a URL, without scheme, host, query and final "/".
std::string_view PathOf(std::string_view href) {
  if (const std::size_t scheme = href.find("://"); scheme != std::string_view::npos) {
    const std::size_t slash = href.find('/', scheme + 3);
    href = slash == std::string_view::npos ? std::string_view("/") : href.substr(slash);
  }
  if (const std::size_t query = href.find_first_of("?#"); query != std::string_view::npos)
    href = href.substr(0, query);
  while (href.size() > 1 && href.back() == '/') href.remove_suffix(1);
  return href;
}

}  // namespace

WebDavAnswer WebDavList(const std::string& folder_url, std::vector<WebDavEntry>& entries) {
  entries.clear();
  std::string bytes;
  Transfer transfer;
  transfer.sink = &bytes;
  transfer.limit_bytes = kListingLimit_bytes;
  const std::string body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/></D:prop></D:propfind>";
  WebDavAnswer answer = Perform(folder_url, "PROPFIND",
                                {"Depth: 1", "Content-Type: application/xml"}, body, transfer);
  if (!answer.error.empty()) return answer;
  // Another 2xx status counts as success in Perform but carries no listing.
  if (answer.status != 207) {
    answer.error = "der Server antwortete " + std::to_string(answer.status) + " statt einer Liste";
    return answer;
  }
  pugi::xml_document document;
  if (!document.load_buffer(bytes.data(), bytes.size())) {
    answer.error = "die Liste des Servers ist kein XML";
    return answer;
  }
  const std::string folder_path = PercentDecoded(PathOf(folder_url));
  for (pugi::xml_node response : Child(document, "multistatus").children()) {
    if (LocalName(response) != "response") continue;
    const std::string path = PercentDecoded(PathOf(Child(response, "href").child_value()));
    // With depth 1 the server lists the folder itself too. Both paths are decoded and without
    // their final "/", so "/dav/Liste%20A/" and "/dav/Liste A" match.
    if (path == folder_path) continue;
    WebDavEntry entry;
    // Without a "/" rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    entry.name = path.substr(path.rfind('/') + 1);
    for (pugi::xml_node propstat : response.children()) {
      if (LocalName(propstat) != "propstat") continue;
      // A server groups properties by status, and those it lacks come under a 404. Reading that
      // group too could overwrite a found ETag with an empty one.
      if (std::string_view(Child(propstat, "status").child_value()).find(" 200") ==
          std::string_view::npos)
        continue;
      const pugi::xml_node prop = Child(propstat, "prop");
      entry.is_folder = Child(Child(prop, "resourcetype"), "collection") != nullptr;
      entry.etag = Child(prop, "getetag").child_value();
    }
    entries.push_back(std::move(entry));
  }
  return answer;
}

WebDavAnswer WebDavGet(const std::string& url, std::size_t limit_bytes, std::string& bytes,
                       std::string& etag) {
  Transfer transfer;
  transfer.sink = &bytes;
  transfer.limit_bytes = limit_bytes;
  // After an error `bytes` may hold part of the file or the server's error page, so it is of use
  // only when `error` is empty.
  WebDavAnswer answer = Perform(url, "GET", {}, {}, transfer);
  etag = transfer.etag;
  return answer;
}

WebDavAnswer WebDavPutNew(const std::string& url, std::string_view bytes) {
  std::string ignored;
  Transfer transfer;
  transfer.sink = &ignored;
  // Bounds the server's reply to the upload, not the upload itself.
  transfer.limit_bytes = 1u << 20;
  // "If-None-Match: *" makes the server refuse with 412 when the name exists; HandInCommand
  // answers that by renaming its file and sending again.
  return Perform(url, "PUT", {"If-None-Match: *", "Content-Type: application/octet-stream"}, bytes,
                 transfer);
}

// Works on bytes, not characters: "ü" in UTF-8 becomes "%C3%BC". A "/" becomes "%2F" and so cannot
// start another segment. The unsigned byte matters, as a negative char would index outside `kHex`.
std::string UrlSegment(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      encoded.push_back(kHex[byte >> 4]);
      encoded.push_back(kHex[byte & 15]);
    }
  }
  return encoded;
}

// The leading-dot rule also refuses "." and "..". Bytes from 128 up pass thanks to the unsigned
// cast, so names with umlauts are allowed. The limit of 255 counts bytes.
bool IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}
