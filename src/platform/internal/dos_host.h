// The pieces the DOS services share among themselves and nothing else uses: the drive table, the
// host side of DOS names and paths, error raising, and running a host program.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // The host name in DOS upper case, in code page 437 when all its characters are in the page
  // (else its own bytes): what a name written on the DOS side is compared with, case aside.
  std::string spelling;
  std::string dos_name;       // upper-case 8.3 name or alias; empty for an entry DOS does not show
  bool in_code_page = false;  // every character of the host name is in code page 437
  bool is_directory = false;
};

// The entries of a host directory: every one but "." and ".." and broken links, in host-name byte
// order. DOS shows those that are files or directories and not hidden (the host name does not
// begin with a dot); each of them has a DOS name: an 8.3 name in upper case (in code page 437)
// for the first host name that gives it, an alias for every other.
struct DosListing {
  std::vector<DosDirEntry> entries;
  std::vector<uint32_t> dos_order;  // the entries DOS shows, in DOS-name byte order
  // The index of DosFindEntry, made at its first lookup: the first entry of each spelling and
  // the entry of each alias.
  mutable bool indexed = false;
  mutable std::unordered_map<std::string_view, uint32_t> by_spelling, by_alias;
};

// DOS upper case: a to z and the letter pairs of code page 437 (ä to Ä, é to É, ...).
std::string DosUpper(std::string_view text);
// Whether a name in code page 437 is a valid 8.3 name (ignoring case): 1 to 8 characters,
// optionally a dot and 1 to 3 characters, each allowed on DOS.
bool DosIsShortName(std::string_view name);
// Computes the listing of a host directory (empty when it cannot be read).
std::shared_ptr<const DosListing> DosReadHostDirectory(const std::string& host_dir);
// The listing of a host directory, read once and reused while the directory stays as it was.
std::shared_ptr<const DosListing> DosListHostDirectory(const std::string& host_dir);
// The program created, renamed or removed an entry of `host_dir`.
void DosListingChanged(const std::string& host_dir);
// Forgets every listing.
void DosForgetListings();
// The entry a DOS name means in a listing: the first in byte order whose spelling it is without
// regard to case, else the one whose alias it is; null for none.
const DosDirEntry* DosFindEntry(const DosListing& listing, std::string_view dos_name);
// The upper-case name DOS gives a new file written as `component` (name cut to 8, extension to 3
// characters), in code page 437; empty when it holds a character DOS refuses in names. The host
// file takes it in UTF-8 ("MÄUSE.BIB"), so that it lists back under the same name.
std::string DosNewFileName(std::string_view component);
// The name a DOS path uses for the host entry `host_name` in `host_dir`: its DOS name, for a
// hidden entry its spelling (or its host name, which resolves by itself, when the name has
// characters outside code page 437); empty when there is no such entry.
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

// The printer: whether a DOS path names it, opening its target, and printing the job collected
// while it was open, which also closes the target. Both return 0 or the error number.
struct DosPrinterTarget {
  int fd = -1;                       // a file (appended to), a device or a FIFO with a reader
  std::vector<std::string> command;  // else the command that takes the job on standard input
};
bool DosIsPrinter(std::string_view dos_path);
int DosPrinterOpen(DosPrinterTarget& target);
// `utf8`: the job's bytes are UTF-8 already (else code page 437, which the print system gets as
// UTF-8).
int DosPrinterPrint(DosPrinterTarget& target, const std::string& bytes, bool utf8);

// How far apart the time stamps of one change may lie on a file system (statfs's f_type): a few
// milliseconds where they come from a fine clock, seconds on FAT and on any file system not known.
int64_t DosTimeStepNs(uint64_t file_system_type);

// The command that runs an editor (`argv`: the program's path and the file) where the user can
// work with it: `argv` itself with a terminal on standard input and output, for a graphical
// program, or without a desktop; else, for a program made for a terminal (nano, vi, what the
// `editor` link names), the desktop's terminal emulator, x-terminal-emulator (or xterm) -e argv.
std::vector<std::string> DosEditorCommand(const std::vector<std::string>& argv);

// Text file forms (dos_encoding.cpp): what a file open for reading holds, found from its bytes
// read with pread through `buffer` (the position of `fd` stays): its encoding, and the line end
// its first line ends with ("\r\n" or "\n"; CR LF when the first bytes hold none). The form of a
// file is found once and reused while the file stays as it was (same device, inode, size, change
// and modification times, all older than a time step when it was found).
enum class DosTextEncoding { kCp437, kUtf8, kUtf8Bom };
struct DosTextForm {
  DosTextEncoding encoding = DosTextEncoding::kCp437;
  std::string_view line_end = "\r\n";
};
DosTextForm DosDetectTextForm(int fd, char* buffer, std::size_t buffer_bytes);
// Forgets the forms found.
void DosForgetTextForms();
// Code page 437 to UTF-8; NUL, tab, CR and LF stay, other control bytes become the page's symbols.
std::string DosCp437ToUtf8(std::string_view cp437);
// DosUtf8ToCp437 of `utf8` appended to `text`.
void DosAppendUtf8AsCp437(std::string& text, std::string_view utf8);
