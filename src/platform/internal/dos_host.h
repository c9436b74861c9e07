// The pieces the DOS services share among themselves and nothing else uses: the drive table, the
// host side of DOS names and paths, error raising, and running a host program.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// One entry of a host directory as the DOS side sees it. Its names lie in its listing.
struct DosDirEntry {
  std::string_view host_name;
  // The host name in DOS upper case, in code page 437 when all its characters are in the page
  // (else its own bytes): what a name written on the DOS side is compared with, case aside.
  std::string_view spelling;
  // The upper-case 8.3 name or alias once known (a short name from the start, an alias when it
  // is first asked for); always empty for an entry DOS does not show.
  mutable std::string dos_name;
  uint32_t alias_node = UINT32_MAX;  // for an entry shown under an alias: the node of its base
  mutable bool name_kept = false;    // its alias is kept for its host name (DosKeptNames)
  bool in_code_page = false;         // every character of the host name is in code page 437
  bool is_directory = false;
  bool shown = false;  // a file or directory whose host name does not begin with a dot
};

// The aliases of a listing as a tree of numbering nodes. The aliases STEM~1 to STEM~9 of one
// extension go to the names of one base (the first six alias letters) in host-name order; the
// names that find them all taken go on to the node of the two-digit numbers, whose stem is one
// letter shorter and so is shared with every base that begins alike, and so on. A node gives its
// numbers, in rising order, to its arrivals in host-name order, passing over those a short name
// holds; so how many names it numbers follows from counts alone, and which ones from the first of
// its arrivals in host-name order, found by partial sorts.
struct DosAliasNode {
  std::string stem, extension;  // its aliases are stem~number+extension
  int width = 1;                // digits of its numbers
  uint32_t parent = UINT32_MAX;
  std::vector<uint32_t> children;
  std::vector<uint64_t> taken;  // its numbers that short names hold, ascending
  std::size_t arrivals = 0;     // names that reach it
  std::size_t numbered = 0;     // of them those that it numbers, the first in host-name order
  // Width 1: every entry of the base, the first `sorted` in host-name order. Wider: its first
  // `sorted` arrivals in host-name order, as far as they were asked for.
  mutable std::vector<uint32_t> entries;
  mutable std::size_t sorted = 0;
};

// The aliases shown or looked up in one host directory in this run, each kept for its host name
// for the rest of the run, so that an alias the learner has seen never comes to mean another file
// when names that sort before its own appear: the names that appear later are numbered in the
// numbers the kept aliases leave, and a later entry whose 8.3 name is a kept alias gets an alias.
struct DosNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    return std::hash<std::string_view>()(name);
  }
};
using DosNameMap = std::unordered_map<std::string, std::string, DosNameHash, std::equal_to<>>;
struct DosKeptNames {
  DosNameMap alias_of;      // host name to alias
  DosNameMap host_name_of;  // alias to host name
};

// The entries of a host directory (every one but "." and ".." and broken links, in the order the
// host gives them) and their DOS names. DOS shows those that are files or directories and not
// hidden; each of them has a DOS name: an 8.3 name in upper case (in code page 437) for the first
// host name in byte order that gives it, an alias for every other.
struct DosListing {
  std::string host_names, spellings;  // the bytes of the entries' names
  std::vector<DosDirEntry> entries;
  // The entries shown by a name fixed from the start: their spelling, or the alias kept for them.
  std::vector<uint32_t> short_entries;
  std::unordered_map<std::string_view, uint32_t> short_names;  // their names
  // The aliases kept in the listing's directory, where it keeps those it shows; null in a listing
  // numbered afresh.
  std::shared_ptr<DosKeptNames> kept;
  std::vector<DosAliasNode> alias_nodes;
  std::unordered_map<std::string, uint32_t> alias_node_keys;  // DosAliasNodeKey
  // The index made at the first lookup by spelling or host name: the first entry of each
  // spelling in host-name byte order, then the others of it in any order; each host name's entry.
  mutable bool indexed = false;
  mutable std::unordered_map<std::string_view, uint32_t> by_spelling, by_host_name;
  mutable std::vector<uint32_t> next_spelled;
};

// The first entries DOS shows in DOS-name byte order whose DOS names `accept` takes, at most
// `count`; `complete` when there are no more.
struct DosShownEntries {
  std::vector<uint32_t> entries;
  bool complete = true;
};

// DOS upper case: a to z and the letter pairs of code page 437 (ä to Ä, é to É, ...).
std::string DosUpper(std::string_view text);
// Whether a name in code page 437 is a valid 8.3 name (ignoring case): 1 to 8 characters,
// optionally a dot and 1 to 3 characters, each allowed on DOS.
bool DosIsShortName(std::string_view name);
// Computes the listing of a host directory (empty when it cannot be read); with `kept` the
// entries of kept aliases keep them, and the aliases shown or looked up in it are kept there.
std::shared_ptr<const DosListing> DosReadHostDirectory(
    const std::string& host_dir, std::shared_ptr<DosKeptNames> kept = nullptr);
// The listing of a host directory, read once and reused while the directory stays as it was.
std::shared_ptr<const DosListing> DosListHostDirectory(const std::string& host_dir);
// The program created, renamed or removed an entry of `host_dir`.
void DosListingChanged(const std::string& host_dir);
// Forgets every listing and every kept alias.
void DosForgetListings();
// The entry a DOS name means in a listing, without regard to case: the one DOS shows under it,
// else the first in host-name byte order whose spelling it is; null for none.
const DosDirEntry* DosFindEntry(const DosListing& listing, std::string_view dos_name);
// The shown entry whose DOS name is `dos_name` (upper case), or -1.
int64_t DosEntryNamed(const DosListing& listing, std::string_view dos_name);
// Every entry whose spelling is `spelling`: the first in host-name byte order, then the others.
std::vector<uint32_t> DosEntriesSpelled(const DosListing& listing, std::string_view spelling);
// The DOS name of the entry with index `index`, made when it is an alias not yet asked for, and
// kept from now on when the listing keeps aliases.
const std::string& DosNameOf(const DosListing& listing, uint32_t index);
// Keeps the alias an entry has now for its host name. An entry that a listing of the same
// directory read later has kept another alias for takes that one; one whose alias is kept for
// another host entry already (which only a listing read earlier can give) takes a free alias of
// its numbering.
void DosKeepAlias(const DosListing& listing, uint32_t index);
DosShownEntries DosFirstShown(const DosListing& listing,
                              const std::function<bool(std::string_view)>& accept,
                              std::size_t count);
// The letters an alias of a host name begins from: its base, the first six alias letters of the
// name before its last dot, and its extension (".BIB", or none).
struct DosAliasStart {
  std::array<char, 6> base{};
  std::array<char, 4> extension{};
  uint8_t base_size = 0, extension_size = 0;
  bool operator==(const DosAliasStart&) const = default;
  std::string_view Base() const { return {base.data(), base_size}; }
  std::string_view Extension() const { return {extension.data(), extension_size}; }
};
DosAliasStart DosAliasStartOf(std::string_view host_name);
// The aliases (dos_aliases.cpp): the numbering tree of the entries that need one, made once the
// short names are known (every kept alias holds its number, whether or not its entry is there);
// the key of a node in `alias_node_keys`; the entry an alias names, or -1.
void DosBuildAliasTree(DosListing& listing, const std::vector<uint32_t>& need_alias);
std::string DosAliasNodeKey(std::string_view stem, int width, std::string_view extension);
int64_t DosAliasEntry(const DosListing& listing, std::string_view dos_name);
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
// Forgets where the records of DosAppendRecord went.
void DosForgetAppendTargets();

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
// Whether `program` is made for a terminal (as DosEditorCommand sees it) and none can be had:
// no terminal on standard input and output, and no desktop or no terminal emulator on PATH. False
// where the back end runs the programs itself.
bool DosEditorLacksTerminal(const std::string& program);
// The path of an executable file `name` in one of the absolute directories of the host's PATH,
// the first in its order; empty when there is none.
std::string DosFindOnPath(std::string_view name);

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
// The same form found by the one read of a file instead of a pass of its own: when the form is
// not known yet (false), `scan` is begun; DosTextFormScanBlock takes every block the read takes,
// in order from the file's start (it returns the bytes of a byte order mark that begins the
// first), and DosTextFormScanEnd gives the form once the read has met the file's end. A file
// other than an ordinary one has its form found at once, as DosDetectTextForm finds it (true).
struct DosTextFormScan;
struct DosTextFormScanDelete {
  void operator()(DosTextFormScan* scan) const;
};
using DosTextFormScanPtr = std::unique_ptr<DosTextFormScan, DosTextFormScanDelete>;
bool DosKnownTextForm(int fd, char* buffer, std::size_t buffer_bytes, DosTextForm& form,
                      DosTextFormScanPtr& scan);
std::size_t DosTextFormScanBlock(DosTextFormScan& scan, std::string_view block);
DosTextForm DosTextFormScanEnd(DosTextFormScan& scan, int fd);
// Forgets the forms found.
void DosForgetTextForms();
// Code page 437 to UTF-8; NUL, tab, CR and LF stay, other control bytes become the page's symbols.
std::string DosCp437ToUtf8(std::string_view cp437);
// DosUtf8ToCp437 of `utf8` appended to `text`.
void DosAppendUtf8AsCp437(std::string& text, std::string_view utf8);
