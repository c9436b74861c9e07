// The directory search: find first and find next into the 43-byte find record, with the DOS
// wildcards matched against name and extension separately and the entries in DOS-name order.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"

namespace {

constexpr int kFound = 0, kFileNotFound = 2, kPathNotFound = 3, kNoMoreFiles = 18;

struct FoundEntry {
  std::string name;
  uint8_t attribute = 0;
  uint16_t time = 0, date = 0;
  uint32_t size = 0;
};

// A name as the 11 characters of a directory entry: name and extension padded with blanks; in a
// pattern "*" fills the rest of its part with "?".
using NameFields = std::array<char, 11>;

// A search delivers "." and ".." (described when it began), then the hits of the listing, each
// described from the host entry as it is when delivered.
struct Search {
  std::vector<FoundEntry> dot_entries;
  std::string host_dir;
  std::shared_ptr<const DosListing> listing;
  NameFields wanted;
  bool with_directories = false;
  std::vector<uint32_t> hits;  // entries of the listing, in DOS-name order
  std::size_t hits_asked = 0;  // when fewer than every hit: how many names were put in order
  std::size_t next = 0;
};

// Most searches end within their first hits (a list of a few screens, a test whether a name
// exists), so only these are put in order at first, and more, eight times as many each time,
// when the search reaches their end.
constexpr std::size_t kFirstHits = 1024;
constexpr std::size_t kHitsGrowth = 8;

std::array<uint8_t, kFindRecordBytes> g_default_record{};
uint8_t* g_record = g_default_record.data();
// Each find record carries its own search, as DOS keeps the search state inside the record.
std::map<const uint8_t*, Search> g_searches;

NameFields Fields(std::string_view name) {
  NameFields fields;
  fields.fill(' ');
  if (name == "." || name == "..") {
    std::copy(name.begin(), name.end(), fields.begin());
    return fields;
  }
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  auto fill = [&](std::string_view part, std::size_t start, std::size_t width) {
    for (std::size_t i = 0; i < part.size() && i < width; ++i) {
      if (part[i] == '*') {
        std::fill(fields.begin() + static_cast<long>(start + i),
                  fields.begin() + static_cast<long>(start + width), '?');
        return;
      }
      fields[start + i] = part[i];
    }
  };
  fill(base, 0, 8);
  fill(extension, 8, 3);
  return fields;
}

// `pattern` in fields of upper-case letters; `dos_name` is upper case already.
bool Matches(const NameFields& pattern, std::string_view dos_name) {
  NameFields name = Fields(dos_name);
  for (std::size_t i = 0; i < name.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  return true;
}

FoundEntry Describe(std::string name, const struct stat& info) {
  FoundEntry entry;
  entry.name = std::move(name);
  bool is_directory = S_ISDIR(info.st_mode);
  entry.attribute = is_directory ? kDirectoryAttribute : 0;
  entry.size = is_directory ? 0 : static_cast<uint32_t>(std::min<off_t>(info.st_size, 0xFFFFFFFF));
  struct tm local;
  time_t modified = info.st_mtime;
  if (localtime_r(&modified, &local) != nullptr && local.tm_year >= 80) {
    entry.time =
        static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    entry.date = static_cast<uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) |
                                       local.tm_mday);
  } else {
    entry.date = (1 << 5) | 1;  // 1 January 1980, the first day DOS can write
  }
  return entry;
}

void PutWord(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Fill(const FoundEntry& entry) {
  g_record[kFindAttributeOffset] = entry.attribute;
  PutWord(g_record + kFindTimeOffset, entry.time, 2);
  PutWord(g_record + kFindDateOffset, entry.date, 2);
  PutWord(g_record + kFindSizeOffset, entry.size, 4);
  std::memset(g_record + kFindNameOffset, 0, kFindNameBytes);
  std::memcpy(g_record + kFindNameOffset, entry.name.data(),
              std::min(entry.name.size(), kFindNameBytes - 1));
}

// The hits of a search with wildcards: the first `count` entries in DOS-name order whose names
// match, without the directories when they are not asked for.
void FindHits(Search& search, std::size_t count) {
  DosShownEntries shown = DosFirstShown(
      *search.listing, [&](std::string_view name) { return Matches(search.wanted, name); }, count);
  search.hits.clear();
  for (uint32_t index : shown.entries)
    if (search.with_directories || !search.listing->entries[index].is_directory)
      search.hits.push_back(index);
  search.hits_asked = shown.complete ? 0 : count;
}

// The hits of a name without wildcards: the entry of that DOS name and those whose host name it
// is, as opening it would find them.
void FindNamed(Search& search, std::string_view name) {
  const DosListing& listing = *search.listing;
  std::vector<uint32_t> found = DosEntriesSpelled(listing, name);
  std::string dos_name(search.wanted.begin(), search.wanted.begin() + 8);
  dos_name.erase(dos_name.find_last_not_of(' ') + 1);
  std::string extension(search.wanted.begin() + 8, search.wanted.end());
  extension.erase(extension.find_last_not_of(' ') + 1);
  if (!extension.empty()) dos_name += '.' + extension;
  if (int64_t named = DosEntryNamed(listing, dos_name); named >= 0)
    found.push_back(static_cast<uint32_t>(named));
  std::erase_if(found, [&](uint32_t index) {
    const DosDirEntry& entry = listing.entries[index];
    return !entry.shown || (entry.is_directory && !search.with_directories);
  });
  std::sort(found.begin(), found.end(),
            [&](uint32_t a, uint32_t b) { return DosNameOf(listing, a) < DosNameOf(listing, b); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  search.hits = std::move(found);
}

int Deliver(Search& search) {
  for (;; ++search.next) {
    if (search.next < search.dot_entries.size()) {
      Fill(search.dot_entries[search.next++]);
      return kFound;
    }
    std::size_t hit = search.next - search.dot_entries.size();
    // The same first hits, and more: as many times as it takes, since the directories among
    // the names put in order may leave a growth without one more hit.
    while (hit == search.hits.size() && search.hits_asked != 0)
      FindHits(search, search.hits_asked * kHitsGrowth);
    if (hit == search.hits.size()) return kNoMoreFiles;
    const DosDirEntry& entry = search.listing->entries[search.hits[hit]];
    struct stat info;
    if (stat(DosJoinHost(search.host_dir, entry.host_name).c_str(), &info) != 0)
      continue;  // gone since the search began
    Fill(Describe(DosNameOf(*search.listing, search.hits[hit]), info));
    ++search.next;
    return kFound;
  }
}

}  // namespace

void DosSetDiskTransferArea(uint8_t* find_record) {
  g_record = find_record != nullptr ? find_record : g_default_record.data();
}

int DosFindFirst(std::string_view pattern, uint16_t attributes) {
  Search& search = g_searches[g_record];
  search = Search{};
  DosResolved place = DosResolve(pattern, true);
  if (place.error == dos_error::kDeviceUnavailable || place.error == dos_error::kPathNotFound)
    return kPathNotFound;
  if (place.error != 0 || place.last.empty()) return kFileNotFound;

  const std::string name = DosUpper(place.last);
  search.wanted = Fields(name);
  search.with_directories = (attributes & kDirectoryAttribute) != 0;
  if (search.with_directories && !place.at_drive_root) {
    struct stat here, parent;
    if (stat(place.host_dir.c_str(), &here) == 0 && Matches(search.wanted, "."))
      search.dot_entries.push_back(Describe(".", here));
    if (stat((place.host_dir + "/..").c_str(), &parent) == 0 && Matches(search.wanted, ".."))
      search.dot_entries.push_back(Describe("..", parent));
  }
  search.host_dir = place.host_dir;
  search.listing = DosListHostDirectory(place.host_dir);
  if (name.find_first_of("*?") == std::string::npos)
    FindNamed(search, name);
  else
    FindHits(search, kFirstHits);
  return Deliver(search) == kFound ? kFound : kFileNotFound;
}

int DosFindNext() {
  auto found = g_searches.find(g_record);
  if (found == g_searches.end()) return kNoMoreFiles;
  return Deliver(found->second);
}

void DosResetSearches() {
  g_searches.clear();
  g_record = g_default_record.data();
}
