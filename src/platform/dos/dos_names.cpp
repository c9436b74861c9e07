// DOS names of host entries: valid 8.3 names shown in upper case (in code page 437 when the host
// name's characters are all in the page), every other name as a stable alias (ENGLIS~1.BIB)
// numbered in host-name order, and the names DOS gives new files.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"
#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kAliasBaseLength = 6;

// DOS upper case of each code page 437 byte.
constexpr std::array<unsigned char, 256> kUpperCase = [] {
  std::array<unsigned char, 256> upper{};
  for (int c = 0; c < 256; ++c) upper[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
  for (int c = 'a'; c <= 'z'; ++c)
    upper[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c - 'a' + 'A');
  // The letters with a capital of their own (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ), and those
  // without one, which DOS's country table turns into the plain capital (â à á A, ê ë è E,
  // ï î ì í I, ô ò ó O, û ù ú U, ÿ Y).
  constexpr std::pair<unsigned char, unsigned char> kPairs[] = {
      {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
      {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0x83, 'A'},  {0x85, 'A'},
      {0xA0, 'A'},  {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},
      {0x8C, 'I'},  {0x8D, 'I'},  {0xA1, 'I'},  {0x93, 'O'},  {0x95, 'O'},
      {0xA2, 'O'},  {0x96, 'U'},  {0x97, 'U'},  {0xA3, 'U'},  {0x98, 'Y'}};
  for (auto [lower, capital] : kPairs) upper[lower] = capital;
  return upper;
}();

bool IsDosNameCharacter(unsigned char c) {
  if (c >= 0x80) return c != 0xFF;  // letters and signs of the page; FF is a no-break space
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The host name in code page 437, when every character of it is in the page.
std::optional<std::string> InCodePage(std::string_view host_name) {
  std::string out;
  out.reserve(host_name.size());
  std::size_t pos = 0;
  while (pos < host_name.size()) {
    auto c = static_cast<unsigned char>(host_name[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    int b = UnicodeToCp437(DecodeUtf8(host_name, pos));
    if (b < 0) return std::nullopt;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// A part of a host name as alias characters: blanks and dots dropped, characters DOS refuses
// (any non-ASCII character counting once) as "_".
std::string AliasCharacters(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == ' ' || c == '.' || (c >= 0x80 && c < 0xC0)) continue;
    out.push_back(c < 0x80 && IsDosNameCharacter(c) ? static_cast<char>(kUpperCase[c]) : '_');
  }
  return out;
}

// Gives aliases in one pass over the host names: an alias is the first of STEM~1, STEM~2, ...
// that no short name and no earlier alias has taken, where the stem is as many letters of the
// name as leave room for the number in eight characters, six at most. The candidates of one
// stem, extension and number width only ever fill up, so the next one to try is kept for each,
// and for each name's first six letters and extension the narrowest width not yet full.
struct AliasMaker {
  std::unordered_set<std::string> taken;
  std::unordered_map<std::string, uint64_t> next_number;    // by number width, stem and extension
  std::unordered_map<std::string, std::size_t> open_width;  // by base and extension

  std::string Make(std::string_view host_name) {
    std::size_t dot = host_name.rfind('.');
    std::string_view base_part = host_name;
    std::string extension;
    if (dot != std::string_view::npos && dot > 0) {
      base_part = host_name.substr(0, dot);
      std::string characters = AliasCharacters(host_name.substr(dot + 1));
      if (!characters.empty()) {
        extension.push_back('.');
        extension.append(characters, 0, kExtensionLength);
      }
    }
    std::string base = AliasCharacters(base_part);
    if (base.empty()) base.push_back('_');
    base.resize(std::min(base.size(), kAliasBaseLength));
    std::size_t& digits = open_width.try_emplace(base + extension, 1).first->second;
    uint64_t first = 1;
    for (std::size_t width = 1; width < digits; ++width) first *= 10;
    for (;; ++digits) {
      uint64_t last = first * 10 - 1;
      std::size_t suffix_size = digits + 1;
      std::string stem = base.substr(0, std::min(kAliasBaseLength, kNameLength - suffix_size));
      std::string key = std::to_string(digits) + '|' + stem + extension;
      uint64_t& number = next_number.try_emplace(key, first).first->second;
      for (; number <= last; ++number) {
        std::string alias = stem + '~' + std::to_string(number) + extension;
        if (taken.insert(alias).second) {
          ++number;
          return alias;
        }
      }
      first = last + 1;
    }
  }
};

struct HostEntry {
  std::string name;
  bool is_directory = false;
  bool is_file = false;
};

std::vector<HostEntry> ReadHostEntries(const std::string& host_dir) {
  std::vector<HostEntry> found;
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return found;
  while (const dirent* item = readdir(dir)) {
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    HostEntry entry{std::string(name)};
    if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      // A link counts as what it leads to; a broken one is not there.
      struct stat info;
      if (stat(DosJoinHost(host_dir, name).c_str(), &info) != 0) continue;
      entry.is_directory = S_ISDIR(info.st_mode);
      entry.is_file = S_ISREG(info.st_mode);
    } else {
      entry.is_directory = item->d_type == DT_DIR;
      entry.is_file = item->d_type == DT_REG;
    }
    found.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(found.begin(), found.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
  return found;
}

}  // namespace

std::string DosUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kUpperCase[static_cast<unsigned char>(c)]);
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

std::shared_ptr<const DosListing> DosReadHostDirectory(const std::string& host_dir) {
  auto listing = std::make_shared<DosListing>();
  std::vector<HostEntry> found = ReadHostEntries(host_dir);
  listing->entries.resize(found.size());
  AliasMaker aliases;
  aliases.taken.reserve(found.size());
  std::vector<uint32_t> need_alias;
  for (std::size_t i = 0; i < found.size(); ++i) {
    DosDirEntry& entry = listing->entries[i];
    entry.host_name = std::move(found[i].name);
    entry.is_directory = found[i].is_directory;
    bool ascii = std::all_of(entry.host_name.begin(), entry.host_name.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::optional<std::string> in_page;
    if (!ascii) in_page = InCodePage(entry.host_name);
    entry.in_code_page = ascii || in_page.has_value();
    entry.spelling = DosUpper(in_page ? *in_page : entry.host_name);
    if (entry.host_name[0] == '.' || !(found[i].is_directory || found[i].is_file)) continue;
    // A short name belongs to the first host name that gives it; the others get aliases.
    if (entry.in_code_page && DosIsShortName(entry.spelling) &&
        aliases.taken.insert(entry.spelling).second)
      entry.dos_name = entry.spelling;
    else
      need_alias.push_back(static_cast<uint32_t>(i));
    listing->dos_order.push_back(static_cast<uint32_t>(i));
  }
  for (uint32_t i : need_alias)
    listing->entries[i].dos_name = aliases.Make(listing->entries[i].host_name);
  std::sort(listing->dos_order.begin(), listing->dos_order.end(), [&](uint32_t a, uint32_t b) {
    return listing->entries[a].dos_name < listing->entries[b].dos_name;
  });
  return listing;
}

const DosDirEntry* DosFindEntry(const DosListing& listing, std::string_view dos_name) {
  if (!listing.indexed) {
    listing.by_spelling.reserve(listing.entries.size());
    for (uint32_t i = 0; i < listing.entries.size(); ++i) {
      const DosDirEntry& entry = listing.entries[i];
      listing.by_spelling.try_emplace(entry.spelling, i);  // the first in byte order stays
      if (entry.dos_name.find('~') != std::string::npos)
        listing.by_alias.emplace(entry.dos_name, i);
    }
    listing.indexed = true;
  }
  const std::string wanted = DosUpper(dos_name);
  if (auto found = listing.by_spelling.find(wanted); found != listing.by_spelling.end())
    return &listing.entries[found->second];
  if (wanted.find('~') == std::string::npos) return nullptr;
  if (auto found = listing.by_alias.find(wanted); found != listing.by_alias.end())
    return &listing.entries[found->second];
  return nullptr;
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
  if (!extension.empty()) {
    name.push_back('.');
    name += DosUpper(extension.substr(0, kExtensionLength));
  }
  return name;
}

std::string DosNameOfHostEntry(const std::string& host_dir, std::string_view host_name) {
  std::shared_ptr<const DosListing> listing = DosListHostDirectory(host_dir);
  auto found = std::lower_bound(
      listing->entries.begin(), listing->entries.end(), host_name,
      [](const DosDirEntry& entry, std::string_view name) { return entry.host_name < name; });
  if (found == listing->entries.end() || found->host_name != host_name) return "";
  if (!found->dos_name.empty()) return found->dos_name;
  return found->in_code_page ? found->spelling : found->host_name;
}
