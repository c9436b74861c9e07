// Fuzz target: any bytes as the names of a folder (one a line, a directory where the line begins
// with "/"), listed on the DOS side and checked against the plain numbering of every name in
// host-name order: the first names of the DOS order as searches ask for them, alias to host entry
// and host entry to alias, each in an order that leaves the listing's numbering half done for the
// next. A difference stops the run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "memory_drive.h"
#include "platform/dos_alias_reference.h"
#include "platform/internal/dos_host.h"

namespace {

void Differs(const std::string& what, std::string_view expected, std::string_view found) {
  std::fprintf(stderr, "%s: expected \"%.*s\", found \"%.*s\"\n", what.c_str(),
               static_cast<int>(expected.size()), expected.data(), static_cast<int>(found.size()),
               found.data());
  abort();
}

// The first `count` DOS names of the listing that `pattern` matches, set against the reference.
void CheckFirst(const DosListing& listing,
                const std::vector<std::pair<std::string, std::string>>& named,
                const std::string& pattern, std::size_t count) {
  DosShownEntries shown = DosFirstShown(
      listing,
      [&](std::string_view name) {
        return dos_alias_reference::PatternMatches(pattern, std::string(name));
      },
      count);
  std::size_t place = 0;
  for (const auto& [host, dos] : named) {
    if (!dos_alias_reference::PatternMatches(pattern, dos)) continue;
    if (place == count) {
      if (shown.complete) Differs(pattern + " complete", dos, "");
      break;
    }
    if (place == shown.entries.size()) Differs(pattern + " hit", dos, "");
    uint32_t index = shown.entries[place++];
    if (listing.entries[index].host_name != host)
      Differs(pattern + " host", host, listing.entries[index].host_name);
    if (DosNameOf(listing, index) != dos)
      Differs(pattern + " name", dos, DosNameOf(listing, index));
  }
  if (place != shown.entries.size()) Differs(pattern + " hits", "", "one more");
}

// The folder's entries, each a directory or not, by name. The folder keeps the last input's
// between inputs: consecutive inputs differ in a few names, so making it the next input's removes
// and makes only those. The reference reads the folder itself, so an entry that could not be made
// is no entry.
using FolderEntries = std::unordered_map<std::string, bool>;

FolderEntries EntriesOf(std::string_view input) {
  FolderEntries entries;
  while (!input.empty()) {
    std::size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    bool directory = !line.empty() && line[0] == '/';
    if (directory) line.erase(0, 1);
    for (char& c : line)
      if (c == '/' || c == '\0') c = '_';
    if (line.empty() || line == "." || line == ".." || line.size() > 200) continue;
    entries.emplace(std::move(line), directory);  // the first of a name counts
  }
  return entries;
}

// Turns the folder holding `present`'s entries into one holding `wanted`'s.
void MakeFolder(int folder_fd, const FolderEntries& present, const FolderEntries& wanted) {
  for (const auto& [name, directory] : present) {
    const auto keep = wanted.find(name);
    if (keep == wanted.end() || keep->second != directory)
      unlinkat(folder_fd, name.c_str(), directory ? AT_REMOVEDIR : 0);
  }
  for (const auto& [name, directory] : wanted) {
    const auto kept = present.find(name);
    if (kept != present.end() && kept->second == directory) continue;
    if (directory)
      mkdirat(folder_fd, name.c_str(), 0755);
    else
      mknodat(folder_fd, name.c_str(), S_IFREG | 0644, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MemoryDrive drive;  // this run's own, removed at exit
  static const int folder_fd = open(drive.host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The last input, in storage that outlives the inputs: memory an input keeps would make the
  // fuzzer run it again to look for a leak.
  static std::string last_input = [] {
    std::string storage;
    storage.reserve(1 << 20);
    return storage;
  }();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MakeFolder(folder_fd, EntriesOf(last_input), EntriesOf(input));
  last_input.assign(input);
  const auto named = dos_alias_reference::EagerNames(drive.host_dir);

  // Aliases to host entries from the last in DOS order, then host entries to aliases, then the
  // searches.
  std::shared_ptr<const DosListing> listing = DosReadHostDirectory(drive.host_dir);
  std::unordered_map<std::string_view, uint32_t> index_of;
  for (uint32_t i = 0; i < listing->entries.size(); ++i)
    index_of.emplace(listing->entries[i].host_name, i);
  for (auto it = named.rbegin(); it != named.rend(); ++it) {
    const DosDirEntry* entry = DosFindEntry(*listing, it->second);
    if (entry == nullptr || entry->host_name != it->first)
      Differs("alias " + it->second, it->first, entry == nullptr ? "" : entry->host_name);
  }
  for (const auto& [host, dos] : named)
    if (DosNameOf(*listing, index_of.at(host)) != dos)
      Differs("name of " + host, dos, DosNameOf(*listing, index_of.at(host)));
  CheckFirst(*listing, named, "*.*", named.size() + 1);

  // On a fresh listing: every other host entry to its alias, a few first hits, the rest.
  listing = DosReadHostDirectory(drive.host_dir);
  index_of.clear();
  for (uint32_t i = 0; i < listing->entries.size(); ++i)
    index_of.emplace(listing->entries[i].host_name, i);
  for (std::size_t i = named.size() / 2; i < named.size(); i += 2)
    if (DosNameOf(*listing, index_of.at(named[i].first)) != named[i].second)
      Differs("name of " + named[i].first, named[i].second,
              DosNameOf(*listing, index_of.at(named[i].first)));
  for (const char* pattern : {"*.BIB", "?????~1.*", "*"}) CheckFirst(*listing, named, pattern, 3);
  CheckFirst(*listing, named, "*.*", 1 + named.size() / 2);
  for (const auto& [host, dos] : named) {
    const DosDirEntry* entry = DosFindEntry(*listing, dos);
    if (entry == nullptr || entry->host_name != host)
      Differs("alias " + dos, host, entry == nullptr ? "" : entry->host_name);
  }
  CheckFirst(*listing, named, "*.*", named.size() + 1);
  return 0;
}
