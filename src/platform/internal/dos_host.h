// The pieces the DOS services share among themselves and nothing else uses: the drive table, the
// host side of DOS names and paths, error raising, and running a host program.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

// A drive: the host directory it is mapped to and its current directory as host names below it.
struct DosDrive {
  std::string root;
  std::vector<std::string> current;
};

// The drive with index 0 (A:) to 25 (Z:) when it is mapped and its directory exists, else null.
// The table is read from LX_DRIVES and the working directory at first use.
DosDrive* DosDriveAt(int drive_index);

// One entry of a host directory as the DOS side sees it.
struct DosDirEntry {
  std::string host_name;
  std::string dos_name;  // upper-case 8.3 name or alias
  struct stat info;      // of the link target for links
  bool is_directory = false;
};

// Upper-cases a to z only.
std::string DosUpper(std::string_view text);
// Whether a name is a valid 8.3 name (ignoring case): 1 to 8 characters, optionally a dot and 1 to
// 3 characters, each allowed on DOS.
bool DosIsShortName(std::string_view name);
// The entries DOS shows of a host directory (hidden ones, those neither file nor directory and
// broken links left out), in host-name byte order, each with its DOS name: a valid 8.3 name
// upper-cased, for the first host name that gives it; an alias for every other.
std::vector<DosDirEntry> DosListHostDirectory(const std::string& host_dir);
// The upper-case name DOS gives a new file written as `component` (name cut to 8, extension to 3
// characters); empty when it holds a character DOS refuses in names.
std::string DosNewFileName(std::string_view component);
// The name a DOS path uses for the host entry `host_name` in `host_dir`: its DOS name, or for a
// hidden entry its host name (which resolves by itself); empty when there is no such entry.
std::string DosNameOfHostEntry(const std::string& host_dir, std::string_view host_name);

// A resolved DOS path.
struct DosResolved {
  int error = 0;         // 0, or the error number of the first component that failed
  std::string host;      // host path of the whole path
  std::string host_dir;  // host path of the directory that holds the last component
  std::string last;      // the last component as written ("" when the path names a directory)
  bool exists = false;   // the whole path names an existing entry
  bool is_directory = false;
  bool at_drive_root = false;  // the directory that holds `last` is the drive's root
};
// Resolves a DOS path. With `last_is_pattern` the last component is kept as written and only the
// directories before it are resolved. Errors: 68 drive not there, 76 a directory on the way is
// missing or two separators in a row, 64 an empty path.
DosResolved DosResolve(std::string_view dos_path, bool last_is_pattern);
// Host path joining: "/" + "a" gives "/a".
std::string DosJoinHost(const std::string& dir, std::string_view name);

// A failing operation: recorded while the trap is armed, else the fatal report.
void DosRaise(int error_number, std::string_view dos_path);
// The error number for a host errno.
int DosErrorFromErrno(int host_errno);
// Flushes and closes every open file without reporting (the fatal report calls it first); pending
// printer output is dropped.
void DosAbandonFiles();
// Ends every directory search.
void DosResetSearches();

// The printer: whether a DOS path names it, opening it (a file target gives `fd`, a command target
// its argv, run on the collected bytes at close) and printing a collected job. Both return 0 or
// the error number.
bool DosIsPrinter(std::string_view dos_path);
int DosPrinterOpen(int& fd, std::vector<std::string>& command);
int DosPrinterPrint(const std::vector<std::string>& command, const std::string& bytes);

// Runs a host program (argv[0] the path, or a name searched on PATH with `search_path`) with
// `input` on its standard input and waits for it, keeping the back end alive about every 10 ms.
// Returns its exit status, or -1 when it could not be started or was killed by a signal.
int DosRunHostProgram(const std::vector<std::string>& argv, bool search_path,
                      const std::string* input, bool quiet_output);
