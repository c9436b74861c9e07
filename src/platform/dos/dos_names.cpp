// DOS names of host entries: valid 8.3 names shown in upper case (in code page 437 when the host
// name's characters are all in the page), every other name as a stable alias (ENGLIS~1.BIB)
// numbered in host-name order (dos_aliases.cpp); the reading of a directory and the lookups in
// its listing; and the names DOS gives new files.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"
#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 3;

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

constexpr bool IsDosNameCharacter(unsigned char c) {
  if (c >= 0x80) return c != 0xFF;  // letters and signs of the page; FF is a no-break space
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// The host name in code page 437, when every character of it is in the page. A name that is no
// well-formed UTF-8 has none: an overlong form ("M\xC1\x84USE") would otherwise pass as another
// name's letter ("MDUSE").
std::optional<std::string> InCodePage(std::string_view host_name) {
  std::string out;
  out.reserve(host_name.size());
  std::size_t pos = 0;
  bool checked = false;
  while (pos < host_name.size()) {
    auto c = static_cast<unsigned char>(host_name[pos]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++pos;
      continue;
    }
    if (!checked && !IsWellFormedUtf8(host_name.substr(pos))) return std::nullopt;
    checked = true;
    int b = UnicodeToCp437(DecodeUtf8(host_name, pos));
    if (b < 0) return std::nullopt;
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// What each ASCII character is in an alias: blanks and dots dropped (0), characters DOS refuses
// as "_", the others in upper case.
constexpr std::array<char, 128> kAliasCharacters = [] {
  std::array<char, 128> alias{};
  for (unsigned char c = 0; c < 128; ++c)
    alias[c] = c == ' ' || c == '.'    ? '\0'
               : IsDosNameCharacter(c) ? static_cast<char>(kUpperCase[c])
                                       : '_';
  return alias;
}();

// Writes the first alias characters of a part of a host name into `out`, as many as it holds: a
// character that DOS names allow (code page 437 letters among them) in DOS upper case, any other
// character outside ASCII once as "_"; returns how many.
template <std::size_t kSize>
uint8_t WriteAliasCharacters(std::string_view text, std::array<char, kSize>& out,
                             std::size_t from) {
  std::size_t count = from;
  for (std::size_t pos = 0; pos < text.size() && count < kSize;) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      ++pos;
      if (char alias = kAliasCharacters[c]; alias != '\0') out[count++] = alias;
    } else if (c < 0xC0) {
      ++pos;  // a byte inside a sequence whose start was not there
    } else {
      int b = UnicodeToCp437(DecodeUtf8(text, pos));
      out[count++] = b >= 0 && IsDosNameCharacter(static_cast<unsigned char>(b))
                         ? static_cast<char>(kUpperCase[static_cast<std::size_t>(b)])
                         : '_';
    }
  }
  return static_cast<uint8_t>(count);
}

// The entries of a host directory in the order the host gives them, their names in the listing.
void ReadHostEntries(const std::string& host_dir, DosListing& listing) {
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return;
  struct Found {
    std::size_t offset;  // of the name in the listing's host names
    std::size_t size;
    bool is_directory, shown;
  };
  std::vector<Found> found;
  while (const dirent* item = readdir(dir)) {
    std::string_view name = item->d_name;
    if (name == "." || name == "..") continue;
    bool is_directory = false, is_file = false;
    if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
      // A link counts as what it leads to; a broken one is not there.
      struct stat info;
      if (stat(DosJoinHost(host_dir, name).c_str(), &info) != 0) continue;
      is_directory = S_ISDIR(info.st_mode);
      is_file = S_ISREG(info.st_mode);
    } else {
      is_directory = item->d_type == DT_DIR;
      is_file = item->d_type == DT_REG;
    }
    found.push_back({listing.host_names.size(), name.size(), is_directory,
                     name[0] != '.' && (is_directory || is_file)});
    listing.host_names.append(name);
  }
  closedir(dir);
  // The entries are made once the names have their place.
  listing.entries.resize(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    DosDirEntry& entry = listing.entries[i];
    entry.host_name = std::string_view(listing.host_names).substr(found[i].offset, found[i].size);
    entry.is_directory = found[i].is_directory;
    entry.shown = found[i].shown;
  }
}

// Gives every entry its spelling in the listing, each short name to the first host name in byte
// order that gives it, and the alias tree to the others shown.
void NameEntries(DosListing& listing) {
  // A spelling is never longer than its host name, so it takes the host name's place in its own
  // buffer.
  listing.spellings.resize(listing.host_names.size());
  for (DosDirEntry& entry : listing.entries) {
    const std::size_t offset =
        static_cast<std::size_t>(entry.host_name.data() - listing.host_names.data());
    char* out = listing.spellings.data() + offset;
    std::size_t size = entry.host_name.size();
    unsigned char bits = 0;
    for (std::size_t i = 0; i < size; ++i) {
      auto c = static_cast<unsigned char>(entry.host_name[i]);
      bits |= c;
      out[i] = static_cast<char>(kUpperCase[c]);
    }
    entry.in_code_page = true;
    if (bits >= 0x80) {
      std::optional<std::string> in_page = InCodePage(entry.host_name);
      entry.in_code_page = in_page.has_value();
      if (in_page) {
        size = in_page->size();
        for (std::size_t i = 0; i < size; ++i)
          out[i] = static_cast<char>(kUpperCase[static_cast<unsigned char>((*in_page)[i])]);
      }
    }
    entry.spelling = std::string_view(out, size);
  }
  std::vector<uint32_t> need_alias, kept_aliases;
  const DosKeptNames* kept =
      listing.kept != nullptr && !listing.kept->alias_of.empty() ? listing.kept.get() : nullptr;
  listing.short_names.reserve(listing.entries.size());
  for (uint32_t i = 0; i < listing.entries.size(); ++i) {
    DosDirEntry& entry = listing.entries[i];
    if (!entry.shown) continue;
    if (kept != nullptr) {
      if (auto alias = kept->alias_of.find(entry.host_name); alias != kept->alias_of.end()) {
        entry.dos_name = alias->second;
        entry.name_kept = true;
        kept_aliases.push_back(i);
        continue;
      }
    }
    if (!entry.in_code_page || !DosIsShortName(entry.spelling) ||
        (kept != nullptr && kept->host_name_of.contains(entry.spelling))) {
      need_alias.push_back(i);
      continue;
    }
    auto [owner, added] = listing.short_names.try_emplace(entry.spelling, i);
    if (added) continue;
    // A short name belongs to the first host name that gives it; the others get aliases.
    uint32_t other = i;
    if (entry.host_name < listing.entries[owner->second].host_name) std::swap(owner->second, other);
    need_alias.push_back(other);
  }
  for (auto [spelling, index] : listing.short_names) {
    listing.short_entries.push_back(index);
    listing.entries[index].dos_name = spelling;
  }
  for (uint32_t index : kept_aliases) {
    listing.short_entries.push_back(index);
    listing.short_names.emplace(listing.entries[index].dos_name, index);
  }
  DosBuildAliasTree(listing, need_alias);
}

void IndexEntries(const DosListing& listing) {
  if (listing.indexed) return;
  const std::size_t count = listing.entries.size();
  listing.by_spelling.reserve(count);
  listing.by_host_name.reserve(count);
  listing.next_spelled.assign(count, UINT32_MAX);
  for (uint32_t i = 0; i < count; ++i) {
    const DosDirEntry& entry = listing.entries[i];
    listing.by_host_name.emplace(entry.host_name, i);
    auto [first, added] = listing.by_spelling.try_emplace(entry.spelling, i);
    if (added) continue;
    // The first of a spelling in host-name byte order leads; the others follow in any order, so
    // that many names of one spelling (case twins) take no longer than few.
    uint32_t& lead = first->second;
    if (entry.host_name < listing.entries[lead].host_name) {
      listing.next_spelled[i] = lead;
      lead = i;
    } else {
      listing.next_spelled[i] = listing.next_spelled[lead];
      listing.next_spelled[lead] = i;
    }
  }
  listing.indexed = true;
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

std::shared_ptr<const DosListing> DosReadHostDirectory(const std::string& host_dir,
                                                       std::shared_ptr<DosKeptNames> kept) {
  auto listing = std::make_shared<DosListing>();
  listing->kept = std::move(kept);
  ReadHostEntries(host_dir, *listing);
  NameEntries(*listing);
  return listing;
}

DosAliasStart DosAliasStartOf(std::string_view host_name) {
  DosAliasStart start;
  std::size_t dot = host_name.rfind('.');
  std::string_view base_part = host_name;
  if (dot != std::string_view::npos && dot > 0) {
    base_part = host_name.substr(0, dot);
    start.extension[0] = '.';
    start.extension_size = WriteAliasCharacters(host_name.substr(dot + 1), start.extension, 1);
    if (start.extension_size == 1) start.extension = {}, start.extension_size = 0;
  }
  start.base_size = WriteAliasCharacters(base_part, start.base, 0);
  if (start.base_size == 0) start.base[start.base_size++] = '_';
  return start;
}

const DosDirEntry* DosFindEntry(const DosListing& listing, std::string_view dos_name) {
  const std::string wanted = DosUpper(dos_name);
  // A name DOS shows means the entry it shows it for, though another host name may spell alike:
  // one outside the code page whose bytes upper-case to it, one DOS does not show (a pipe).
  if (int64_t shown = DosEntryNamed(listing, wanted); shown >= 0)
    return &listing.entries[static_cast<std::size_t>(shown)];
  // A kept alias is its host entry's alone, though another may be spelled so.
  if (listing.kept != nullptr && listing.kept->host_name_of.contains(wanted)) return nullptr;
  IndexEntries(listing);
  if (auto found = listing.by_spelling.find(wanted); found != listing.by_spelling.end())
    return &listing.entries[found->second];
  return nullptr;
}

int64_t DosEntryNamed(const DosListing& listing, std::string_view dos_name) {
  if (auto found = listing.short_names.find(dos_name); found != listing.short_names.end())
    return found->second;
  if (listing.kept == nullptr) return DosAliasEntry(listing, dos_name);
  // An alias kept since the listing was read names the entry it was kept for, if that is here.
  if (auto host = listing.kept->host_name_of.find(dos_name);
      host != listing.kept->host_name_of.end()) {
    IndexEntries(listing);
    auto found = listing.by_host_name.find(host->second);
    if (found == listing.by_host_name.end() || !listing.entries[found->second].shown) return -1;
    DosKeepAlias(listing, found->second);
    return found->second;
  }
  int64_t index = DosAliasEntry(listing, dos_name);
  if (index < 0) return -1;
  DosKeepAlias(listing, static_cast<uint32_t>(index));
  return listing.entries[static_cast<std::size_t>(index)].dos_name == dos_name ? index : -1;
}

std::vector<uint32_t> DosEntriesSpelled(const DosListing& listing, std::string_view spelling) {
  IndexEntries(listing);
  std::vector<uint32_t> spelled;
  auto found = listing.by_spelling.find(spelling);
  if (found == listing.by_spelling.end()) return spelled;
  for (uint32_t i = found->second; i != UINT32_MAX; i = listing.next_spelled[i])
    spelled.push_back(i);
  return spelled;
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
  IndexEntries(*listing);
  auto found = listing->by_host_name.find(host_name);
  if (found == listing->by_host_name.end()) return "";
  const DosDirEntry& entry = listing->entries[found->second];
  if (entry.shown) return DosNameOf(*listing, found->second);
  return std::string(entry.in_code_page ? entry.spelling : entry.host_name);
}
