// The listings of host directories, each read once and reused while its directory stays as it
// was: same device, inode, entry count, size, change and modification times, and no entry
// created, renamed or removed by the program itself since; and the aliases kept in each.
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/internal/dos_host.h"

namespace {

constexpr std::size_t kKeptListings = 8;

// A directory's time stamps come from a clock that advances in steps (a few milliseconds here,
// two seconds on FAT); a change in the same step as the reading would leave them as they were.
// So a listing is trusted only when the directory's last change lies longer than one step before
// the reading began; until then every use reads the directory again.
constexpr int64_t kFineStepNs = 50'000'000;
constexpr int64_t kCoarseStepNs = 3'000'000'000;

int64_t Nanoseconds(const timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The file systems known to stamp changes to within a clock tick; any other (FAT, network and
// user-space file systems among them) counts as coarse.
int64_t TimeStepOf(const std::string& host_dir) {
  struct statfs info;
  if (statfs(host_dir.c_str(), &info) != 0) return kCoarseStepNs;
  return DosTimeStepNs(static_cast<uint64_t>(info.f_type));
}

struct DirectoryState {
  dev_t device = 0;
  ino_t inode = 0;
  nlink_t links = 0;
  off_t size = 0;
  int64_t modified_ns = 0, changed_ns = 0;
  bool operator==(const DirectoryState&) const = default;
};

bool StateOf(const std::string& host_dir, DirectoryState& state) {
  struct stat info;
  if (stat(host_dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  state = {info.st_dev,
           info.st_ino,
           info.st_nlink,
           info.st_size,
           Nanoseconds(info.st_mtim),
           Nanoseconds(info.st_ctim)};
  return true;
}

struct KeptListing {
  std::string host_dir;
  DirectoryState state;
  bool trusted = false;
  uint64_t last_use = 0;
  std::shared_ptr<const DosListing> listing;
};

std::vector<KeptListing> g_kept;
uint64_t g_uses = 0;
// The aliases kept in each directory listed in this run.
std::unordered_map<std::string, std::shared_ptr<DosKeptNames>> g_kept_aliases;

}  // namespace

int64_t DosTimeStepNs(uint64_t file_system_type) {
  switch (file_system_type) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x01021994:  // tmpfs
    case 0x9123683E:  // btrfs
    case 0x58465342:  // xfs
    case 0x794C7630:  // overlay
    case 0xF2F52010:  // f2fs
      return kFineStepNs;
    default:
      return kCoarseStepNs;
  }
}

std::shared_ptr<const DosListing> DosListHostDirectory(const std::string& host_dir) {
  DirectoryState state;
  if (!StateOf(host_dir, state)) return std::make_shared<DosListing>();
  auto kept = std::find_if(g_kept.begin(), g_kept.end(),
                           [&](const KeptListing& k) { return k.host_dir == host_dir; });
  if (kept != g_kept.end() && kept->trusted && kept->state == state) {
    kept->last_use = ++g_uses;
    return kept->listing;
  }
  timespec started;
  clock_gettime(CLOCK_REALTIME, &started);
  std::shared_ptr<DosKeptNames>& kept_aliases = g_kept_aliases[host_dir];
  if (kept_aliases == nullptr) kept_aliases = std::make_shared<DosKeptNames>();
  std::shared_ptr<const DosListing> listing = DosReadHostDirectory(host_dir, kept_aliases);
  // The state is taken again after the reading: a change while reading leaves it different.
  DirectoryState after;
  bool trusted =
      StateOf(host_dir, after) && after == state &&
      std::max(state.modified_ns, state.changed_ns) < Nanoseconds(started) - TimeStepOf(host_dir);
  if (kept == g_kept.end()) {
    if (g_kept.size() < kKeptListings) {
      kept = g_kept.emplace(g_kept.end());
    } else {
      kept = std::min_element(
          g_kept.begin(), g_kept.end(),
          [](const KeptListing& a, const KeptListing& b) { return a.last_use < b.last_use; });
    }
  }
  *kept = KeptListing{host_dir, state, trusted, ++g_uses, listing};
  return listing;
}

void DosListingChanged(const std::string& host_dir) {
  std::erase_if(g_kept, [&](const KeptListing& k) { return k.host_dir == host_dir; });
}

void DosForgetListings() {
  g_kept.clear();
  g_kept_aliases.clear();
}
