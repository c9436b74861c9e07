// DOS paths to host paths: drive letter, "\" or "/" between names, "." and "..", relative paths
// from the drive's current directory, names matched without regard to case or through aliases.
#include <memory>
#include <optional>
#include <string>

#include "platform/dos.h"
#include "platform/internal/dos_host.h"

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The name is a copy because an entry's host name is a view into its listing, which may be freed
// once FindHostEntry lets go of it.
struct HostMatch {
  std::string name;
  bool is_directory = false;
};

std::optional<HostMatch> FindHostEntry(const std::string& host_dir, std::string_view dos_name) {
  std::shared_ptr<const DosListing> listing = DosListHostDirectory(host_dir);
  if (const DosDirEntry* entry = DosFindEntry(*listing, dos_name))
    return HostMatch{std::string(entry->host_name), entry->is_directory};
  return std::nullopt;
}

}  // namespace

// The slash is added only where missing, so joining "/" and "A" gives "/A", not "//A".
std::string DosJoinHost(const std::string& dir, std::string_view name) {
  std::string joined = dir;
  if (joined.empty() || joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

// Walks the path one name at a time, with `names` holding the host names matched so far below the
// drive's root. The first name without a usable match ends the walk. An error does not mean the
// other fields are empty: past the early checks, `host` is filled in either way.
DosResolved DosResolve(std::string_view dos_path, bool last_is_pattern) {
  DosResolved resolved;
  if (dos_path.empty()) {
    resolved.error = dos_error::kBadFileName;
    return resolved;
  }
  int drive_index = DosCurrentDrive();
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = DosUpper(rest.substr(0, 1))[0];
    // Anything but a letter before the colon becomes index -1.
    drive_index = letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
    rest.remove_prefix(2);
  }
  DosDrive* drive = DosDriveAt(drive_index);
  if (drive == nullptr) {
    resolved.error = dos_error::kDeviceUnavailable;
    return resolved;
  }

  // Two separators in a row leave an empty name between them, which DOS refuses as a path that
  // is not there (C:\INST\\LERNOX.EXE); one separator at either end is the root or the directory
  // itself.
  for (std::size_t pos = 1; pos < rest.size(); ++pos) {
    // This must come before the split below, which skips empty names and would let the path
    // through.
    if (IsSeparator(rest[pos]) && IsSeparator(rest[pos - 1])) {
      resolved.error = dos_error::kPathNotFound;
      return resolved;
    }
  }

  std::vector<std::string_view> parts;
  for (std::size_t pos = 0; pos < rest.size();) {
    std::size_t end = pos;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end > pos) parts.push_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  bool trailing_separator = !rest.empty() && IsSeparator(rest.back());
  // For "\DIR\*.TXT" the pattern is set aside and only DIR is looked up. After a trailing
  // separator, `last` stays empty and every part must be a directory.
  if (last_is_pattern && !trailing_separator && !parts.empty()) {
    resolved.last = std::string(parts.back());
    parts.pop_back();
  }

  std::vector<std::string> names;
  // A drive letter alone does not make a path absolute: "C:A" also starts from that drive's
  // current directory.
  if (rest.empty() || !IsSeparator(rest[0])) names = drive->current;
  auto host_of = [&](const std::vector<std::string>& list) {
    std::string host = drive->root;
    for (const std::string& name : list) host = DosJoinHost(host, name);
    return host;
  };

  bool is_directory = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    bool is_last = i + 1 == parts.size();
    if (part == "." || part == "..") {
      if (part == ".." && !names.empty()) names.pop_back();  // no path climbs above the root
      is_directory = true;
      continue;
    }
    std::string dir = host_of(names);
    std::optional<HostMatch> match = FindHostEntry(dir, part);
    // A file in the middle of a path counts as no match, so "A.TXT\B" ends below with
    // kPathNotFound.
    if (match && (is_last || match->is_directory)) {
      names.push_back(match->name);
      is_directory = match->is_directory;
      continue;
    }
    // A missing last name is a new entry under its DOS name; a missing directory fails.
    if (!is_last || last_is_pattern) resolved.error = dos_error::kPathNotFound;
    std::string new_name = DosNewFileName(part);
    resolved.host_dir = dir;
    // "longfilename.text" becomes LONGFILE.TEX; a name with characters DOS refuses gives an empty
    // new name and keeps its upper-cased text instead.
    resolved.host = DosJoinHost(dir, new_name.empty() ? DosUpper(part) : DosCp437ToUtf8(new_name));
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      resolved.host = DosJoinHost(resolved.host, parts[j]);
    resolved.last = std::string(parts.back());
    resolved.at_drive_root = names.empty() && is_last;
    return resolved;
  }
  // A file followed by a separator, or one standing where a pattern's directory should be, sets
  // the error, yet the fields below are still filled.
  if ((trailing_separator || last_is_pattern) && !is_directory)
    resolved.error = dos_error::kPathNotFound;

  if (last_is_pattern) {
    resolved.host_dir = host_of(names);
    resolved.host =
        resolved.last.empty() ? resolved.host_dir : DosJoinHost(resolved.host_dir, resolved.last);
    resolved.at_drive_root = names.empty();
    resolved.is_directory = is_directory;
    return resolved;
  }
  resolved.host = host_of(names);
  resolved.exists = true;
  resolved.is_directory = is_directory;
  if (!names.empty()) {
    std::vector<std::string> parent(names.begin(), names.end() - 1);
    resolved.host_dir = host_of(parent);
    resolved.at_drive_root = parent.empty();
  } else {
    // The root has no parent, so it serves as its own.
    resolved.host_dir = resolved.host;
    resolved.at_drive_root = true;
  }
  return resolved;
}

std::string DosToHostPath(std::string_view dos_path) {
  // The error is dropped here, so a path that failed can still return a host path.
  return DosResolve(dos_path, false).host;
}
