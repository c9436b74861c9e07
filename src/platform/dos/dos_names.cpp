// DOS names of host entries: valid 8.3 names shown in upper case, every other name as a stable
// alias (ENGLIS~1.BIB) numbered in host-name order, and the names DOS gives new files.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kAliasBaseLength = 6;

bool IsDosNameCharacter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A part of a host name as alias characters: blanks and dots dropped, characters DOS refuses
// (any non-ASCII character counting once) as "_".
std::string AliasCharacters(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0)) continue;
    out.push_back(IsDosNameCharacter(c) ? DosUpper(std::string(1, static_cast<char>(c)))[0] : '_');
  }
  return out;
}

std::string MakeAlias(std::string_view host_name, const std::set<std::string>& taken) {
  std::size_t dot = host_name.rfind('.');
  std::string_view base_part = host_name;
  std::string extension;
  if (dot != std::string_view::npos && dot > 0) {
    base_part = host_name.substr(0, dot);
    extension = AliasCharacters(host_name.substr(dot + 1)).substr(0, kExtensionLength);
  }
  std::string base = AliasCharacters(base_part);
  if (base.empty()) base = "_";
  for (int number = 1;; ++number) {
    std::string suffix = "~" + std::to_string(number);
    std::string alias = base.substr(0, std::min(kAliasBaseLength, kNameLength - suffix.size()));
    alias += suffix;
    if (!extension.empty()) alias += "." + extension;
    if (!taken.contains(alias)) return alias;
  }
}

}  // namespace

std::string DosUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool DosIsShortName(std::string_view name) {
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > kNameLength || extension.size() > kExtensionLength)
    return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (std::string_view part : {base, extension})
    for (unsigned char c : part)
      if (!IsDosNameCharacter(c)) return false;
  return true;
}

std::vector<DosDirEntry> DosListHostDirectory(const std::string& host_dir) {
  std::vector<DosDirEntry> entries;
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* item = readdir(dir)) {
    std::string name = item->d_name;
    if (name.empty() || name[0] == '.') continue;
    DosDirEntry entry;
    entry.host_name = name;
    if (stat(DosJoinHost(host_dir, name).c_str(), &entry.info) != 0) continue;
    entry.is_directory = S_ISDIR(entry.info.st_mode);
    if (!entry.is_directory && !S_ISREG(entry.info.st_mode)) continue;
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DosDirEntry& a, const DosDirEntry& b) { return a.host_name < b.host_name; });
  // A short name belongs to the first host name that gives it; the others get aliases.
  std::set<std::string> taken;
  for (DosDirEntry& entry : entries) {
    if (!DosIsShortName(entry.host_name)) continue;
    std::string upper = DosUpper(entry.host_name);
    if (taken.insert(upper).second) entry.dos_name = upper;
  }
  for (DosDirEntry& entry : entries) {
    if (!entry.dos_name.empty()) continue;
    entry.dos_name = MakeAlias(entry.host_name, taken);
    taken.insert(entry.dos_name);
  }
  return entries;
}

std::string DosNewFileName(std::string_view component) {
  std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : component.substr(dot + 1);
  if (base.empty()) return "";
  for (std::string_view part : {base, extension})
    for (unsigned char c : part)
      if (!IsDosNameCharacter(c)) return "";
  std::string name = DosUpper(base.substr(0, kNameLength));
  if (!extension.empty()) name += "." + DosUpper(extension.substr(0, kExtensionLength));
  return name;
}

std::string DosNameOfHostEntry(const std::string& host_dir, std::string_view host_name) {
  for (const DosDirEntry& entry : DosListHostDirectory(host_dir))
    if (entry.host_name == host_name) return entry.dos_name;
  struct stat info;
  if (lstat(DosJoinHost(host_dir, host_name).c_str(), &info) != 0) return "";
  return std::string(host_name);
}
