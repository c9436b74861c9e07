// The class file of the user's folder, the user's folder itself, and what a class's URLs and codes
// may be.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "classroom/classroom.h"
#include "lernox/lernox_tool.h"

// Finds the user's folder through an environment variable, keeps the connection with a class there
// as a small text file of key=value lines, and decides which codes and addresses are accepted.
// ReadClassConnection and WriteClassConnection are a pair and must agree on the three keys.
// ShareFolderUrl both tests an address and converts it, and an empty string means refused.
// IsClassCode serves twice, for pupils' codes and for the tokens of share links.
std::string UserFolder() {
  const char* value = std::getenv("LERNOX");
  struct stat state {};
  if (value == nullptr || value[0] != '/' || stat(value, &state) != 0 || !S_ISDIR(state.st_mode))
    return "";
  // Callers add "/" and a name themselves; the root "/" alone is kept.
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool ReadClassConnection(const std::string& user_folder, ClassConnection& connection,
                         std::string& error) {
  const std::string path = user_folder + "/" + std::string(kClassFileName);
  std::ifstream in(path);
  if (!in) {
    error = "keine Klasse verbunden (lernox klasse verbinden URL-LISTEN URL-ABGABE --code CODE)";
    return false;
  }
  // Cleared so that a key missing from the file ends up empty instead of keeping the caller's old
  // value.
  connection = ClassConnection{};
  std::string line;
  while (std::getline(in, line)) {
    // Accepts a file saved with DOS line ends; the carriage return would otherwise become part of
    // the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Cut at the first equals sign, so an address that holds one itself stays whole. Unknown keys
    // are ignored, and a repeated key overwrites the earlier one.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "listen") connection.lists_url = value;
    if (key == "abgabe") connection.hand_in_url = value;
    if (key == "code") connection.code = value;
  }
  // The converted address is only tested here, not kept; the connection holds the text of the
  // file.
  if (ShareFolderUrl(connection.hand_in_url).empty() || !IsClassCode(connection.code)) {
    error = path + ": die Adresse der Abgabe oder der Code fehlt; die Klasse neu verbinden";
    return false;
  }
  return true;
}

std::string WriteClassConnection(const std::string& user_folder,
                                 const ClassConnection& connection) {
  // Values are written without escaping, so none may hold a line break. Connect passes only values
  // that ShareFolderUrl and IsClassCode have let through.
  const std::string text = "listen=" + connection.lists_url + "\nabgabe=" + connection.hand_in_url +
                           "\ncode=" + connection.code + "\n";
  return ReplaceHostFile(user_folder + "/" + std::string(kClassFileName), text, nullptr);
}

bool IsClassCode(std::string_view code) {
  if (code.empty() || code.size() > 32) return false;
  // Plain ASCII ranges do not depend on the locale; every byte of an umlaut in UTF-8 falls outside
  // them.
  for (const char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
          c == '_'))
      return false;
  return true;
}

std::string ShareFolderUrl(std::string_view link) {
  std::string url(link);
  if (!url.starts_with("http://") && !url.starts_with("https://")) return "";
  const std::size_t host_start = url.find("://") + 3;
  const std::size_t path_start = url.find('/', host_start);
  // Without a path, path_start is npos and the length runs past the end; substr cuts it there, so
  // the authority is all that follows the scheme.
  const std::string authority = url.substr(host_start, path_start - host_start);
  // A password in the link would be stored in clear text with the class.
  const std::size_t at = authority.rfind('@');
  // Only a colon before the last @ marks a password: "name@host:8080" passes, "name:word@host"
  // does not.
  if (at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos) return "";
  if (authority.empty() || url.find_first_of(" \t\r\n") != std::string::npos) return "";
  std::string path = path_start == std::string::npos ? "/" : url.substr(path_start);
  // A public share link of Nextcloud: its folder is the public WebDAV root, its token the user.
  if (const std::size_t share = path.find("/s/");
      share != std::string::npos && at == std::string::npos) {
    // Path /cloud/index.php/s/AbC/ gives token AbC and base /cloud, so the result has AbC as its
    // user and the path /cloud/public.php/webdav/.
    std::string token = path.substr(share + 3);
    while (!token.empty() && token.back() == '/') token.pop_back();
    std::string base = path.substr(0, share);
    // "/index.php" is 10 characters long.
    if (base.ends_with("/index.php")) base.resize(base.size() - 10);
    // Anything more after the token, such as "AbC/sub", holds a slash and fails the test; the
    // address is then kept as an ordinary folder.
    if (!token.empty() && IsClassCode(token))
      return url.substr(0, host_start) + token + "@" + authority + base + "/public.php/webdav/";
  }
  if (path.back() != '/') path.push_back('/');
  return url.substr(0, host_start) + authority + path;
}
