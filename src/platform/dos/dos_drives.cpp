// The drive table: letters mapped to host directories (C: the host root unless LX_DRIVES says
// otherwise), the current drive and each drive's current directory.
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"
#include "platform/internal/host_settings.h"

namespace {

// Builds a 26-slot table of drive roots from the host settings and answers questions about it in
// DOS terms. The table is filled on the first lookup through DosDriveAt, or afresh by DosReset,
// and the other functions reach a drive through that lookup. Current directories are stored as
// lists of host names and become DOS names only when asked for. DosPathOfHost goes the other way,
// turning a host path into one on C:.
constexpr int kDriveCount = 26;
constexpr int kDriveC = 2;
constexpr int kInvalidDrive = 15;

std::array<std::optional<DosDrive>, kDriveCount> g_drives;
bool g_drives_read = false;

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string AbsoluteHostPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return WithoutTrailingSlashes(path);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return WithoutTrailingSlashes("/" + path);
  return WithoutTrailingSlashes(DosJoinHost(cwd, path));
}

// The working directory as host names below `root`; empty when it lies outside.
std::vector<std::string> WorkingDirectoryBelow(const std::string& root) {
  char cwd[PATH_MAX];
  char real_root[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr || realpath(root.c_str(), real_root) == nullptr) return {};
  std::string base = real_root;
  std::string here = cwd;
  // A matching prefix must also end at a name boundary: with base "/home/dos", the directory
  // "/home/dos2" matches nine characters but has '2' next, so it counts as outside. The root "/"
  // needs no cut, since every absolute path lies below it.
  if (base != "/") {
    if (here.compare(0, base.size(), base) != 0) return {};
    if (here.size() > base.size() && here[base.size()] != '/') return {};
    here.erase(0, base.size());
  }
  std::vector<std::string> names;
  std::size_t pos = 0;
  while (pos < here.size()) {
    std::size_t next = here.find('/', pos);
    if (next == std::string::npos) next = here.size();
    if (next > pos) names.push_back(here.substr(pos, next - pos));
    pos = next + 1;
  }
  return names;
}

void ReadDriveTable() {
  for (auto& drive : g_drives) drive.reset();
  // Set before the map is read, so C: has an entry for the dereference below even when no item
  // names it.
  g_drives[kDriveC] = DosDrive{"/", {}};
  if (const auto& drive_map = CurrentHostSettings().drives) {
    const std::string& text = *drive_map;
    std::size_t pos = 0;
    // For "C=/srv;D=/mnt" (13 characters) the items start at 0 and 7; pos then becomes 14 and ends
    // the loop.
    while (pos <= text.size()) {
      std::size_t end = text.find(';', pos);
      if (end == std::string::npos) end = text.size();
      std::string item = text.substr(pos, end - pos);
      pos = end + 1;
      // Needs a letter, '=' and at least one path character, so "D=" is skipped. A letter given
      // twice keeps its last path.
      if (item.size() < 3 || item[1] != '=') continue;
      char letter = DosUpper(item.substr(0, 1))[0];
      if (letter < 'A' || letter > 'Z') continue;
      g_drives[static_cast<std::size_t>(letter - 'A')] =
          DosDrive{AbsoluteHostPath(item.substr(2)), {}};
    }
  }
  // Waits for the map because an item may have moved the root of C:; the other drives start at
  // their root.
  g_drives[kDriveC]->current = WorkingDirectoryBelow(g_drives[kDriveC]->root);
  g_drives_read = true;
}

}  // namespace

// The pointer leads into the table itself, so it must not be kept across DosReset, which destroys
// the entries.
DosDrive* DosDriveAt(int drive_index) {
  if (!g_drives_read) ReadDriveTable();
  if (drive_index < 0 || drive_index >= kDriveCount) return nullptr;
  std::optional<DosDrive>& drive = g_drives[static_cast<std::size_t>(drive_index)];
  if (!drive) return nullptr;
  struct stat info;
  // Checked on each call, so a root directory that vanishes makes its drive invalid without a new
  // table.
  if (stat(drive->root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  return &*drive;
}

void DosReset() {
  DosAbandonFiles();
  DosResetSearches();
  DosDisarmErrorTrap();
  DosForgetListings();
  DosForgetTextForms();
  DosForgetAppendTargets();
  // Must precede ReadDriveTable, which takes its map from these settings.
  ReadHostSettings();
  ReadDriveTable();
}

int DosCurrentDrive() {
  return kDriveC;
}

int DosCurrentDirectory(int drive_number, std::string& dir) {
  dir.clear();
  // 0 means the current drive, 1 is A: and 3 is C:, one more than the table index.
  int index = drive_number == 0 ? DosCurrentDrive() : drive_number - 1;
  DosDrive* drive = DosDriveAt(index);
  if (drive == nullptr) return kInvalidDrive;
  std::string host = drive->root;
  std::string shown;
  for (const std::string& name : drive->current) {
    std::string dos_name = DosNameOfHostEntry(host, name);
    if (dos_name.empty()) return 0;  // the directory went away: the root is what is left
    if (!shown.empty()) shown += '\\';
    shown += dos_name;
    // The next name is looked up below the host name, not the DOS one.
    host = DosJoinHost(host, name);
  }
  dir = shown;
  return 0;
}

std::string DosStartLibrary() {
  const std::optional<std::string>& library = CurrentHostSettings().library;
  struct stat info;
  if (!library || library->empty() || stat(library->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return "";
  return DosPathOfHost(*library);
}

std::string DosPathOfHost(std::string_view host_path) {
  const std::string absolute = AbsoluteHostPath(std::string(host_path));
  DosDrive* drive = DosDriveAt(kDriveC);
  if (drive == nullptr) return "";
  const std::string& root = drive->root;
  if (root != "/" && (absolute.compare(0, root.size(), root) != 0 ||
                      (absolute.size() > root.size() && absolute[root.size()] != '/')))
    return "";
  std::vector<std::string> names;
  // Dots are resolved by text alone: "/a/./b/../c" leaves "a" and "c".
  for (std::size_t pos = root == "/" ? 0 : root.size(); pos < absolute.size();) {
    std::size_t next = absolute.find('/', pos);
    if (next == std::string::npos) next = absolute.size();
    std::string name = absolute.substr(pos, next - pos);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    pos = next + 1;
  }
  std::string host = root, dos_path = "C:";
  for (const std::string& name : names) {
    std::string dos_name = DosNameOfHostEntry(host, name);
    dos_path += '\\';
    // A name that is not there stays as written, and the path leads nowhere.
    dos_path += dos_name.empty() ? name : dos_name;
    host = DosJoinHost(host, name);
  }
  // The root itself needs its backslash, "C:\" rather than "C:".
  if (names.empty()) dos_path += '\\';
  return dos_path;
}
