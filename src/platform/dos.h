// DOS services over the host file system: drives and paths, the directory search, text files with
// lines and input fields, the fatal error report with its error trap, the printer, the command
// interpreter, and the environment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Run-time error numbers.
namespace dos_error {
inline constexpr int kDeviceTimeout = 24, kFileNotFound = 53, kDeviceIo = 57, kDiskFull = 61,
                     kInputPastEnd = 62, kBadFileName = 64, kDeviceUnavailable = 68,
                     kPermissionDenied = 70, kDiskNotReady = 71, kPathFileAccess = 75,
                     kPathNotFound = 76;
}
// The German text of an error number ("Datei nicht gefunden" for 53), code page 437.
std::string_view DosErrorText(int error_number);

// Error trap: while armed, a failing file or device operation records its error number and returns
// (a failed open gives handle 0) instead of stopping the program with the fatal report.
void DosArmErrorTrap();
// Disarms the trap and returns the first error recorded while it was armed (0 for none).
int DosDisarmErrorTrap();

// The fatal error report: text screen, the failure and the DOS path in German, the same on
// standard error, wait for a key, exit status 1.
[[noreturn]] void DosFatalError(int error_number, std::string_view dos_path);

// Drives. Drive index: 0 = A:. Drive number: 0 = current, 1 = A:.
// The drive table is read from LX_DRIVES and the working directory at first use; DosReset reads
// them again and also closes every open file, ends every search and disarms the trap.
void DosReset();
int DosCurrentDrive();
// The current directory of a drive without letter and leading backslash ("" for the root);
// returns 0, or 15 (invalid drive) leaving dir empty.
int DosCurrentDirectory(int drive_number, std::string& dir);
// The host path a DOS path names (resolving case and 8.3 aliases; a new last component keeps its
// name in upper case). Empty when the drive is not there or the path holds an empty name (two
// separators in a row).
std::string DosToHostPath(std::string_view dos_path);
// The other way: the DOS path on drive C: of a host path (absolute, or relative to the working
// directory), each name as a listing shows it; empty when the path lies outside the drive.
std::string DosPathOfHost(std::string_view host_path);
// The library the host asked to have loaded at start (LX_LIBRARY, a host path: the lernox
// command sets it for a file it is given) as a DOS path; empty when none was asked for or the
// path names no ordinary file on drive C:.
std::string DosStartLibrary();
// Whether the command interpreter finds `program` on the host's PATH: a bare name (no drive, no
// "\\" or "/", as "nano"), which it looks for there when the current directory holds no file of
// that name, as DOS looked on its own PATH.
bool DosProgramOnPath(std::string_view program);

// Directory search into a 43-byte find record (attribute at 21, time 22, date 24, size 26,
// name at 30 with a zero byte). Return 0 on a match, 2 file not found, 3 path not found,
// 18 no more files.
inline constexpr std::size_t kFindRecordBytes = 43;
inline constexpr std::size_t kFindAttributeOffset = 21, kFindTimeOffset = 22, kFindDateOffset = 24,
                             kFindSizeOffset = 26, kFindNameOffset = 30, kFindNameBytes = 13;
inline constexpr uint16_t kDirectoryAttribute = 16;
void DosSetDiskTransferArea(uint8_t* find_record);
int DosFindFirst(std::string_view pattern, uint16_t attributes);
int DosFindNext();

// Files. A handle > 0 names an open file; 0 a failed open under an armed trap, which then reads as
// an empty file (DosEof true) and takes writes without effect. Output and append create the file
// under its DOS name in upper case; binary opens an existing file for reading its bytes. "LPT1"
// is the printer. Opening a directory, a drive's root included, or anything else that is not an
// ordinary file (a FIFO, a device) fails with 75, for an output also at the close. Output replaces
// the file only when it closes with every write done: until then, and after any failure, the old
// file stays as it was.
enum class DosOpenMode { kInput, kOutput, kAppend, kBinary };
int DosOpen(std::string_view dos_path, DosOpenMode mode);
// An input whose encoding its read finds as it goes, instead of a pass of its own over the file
// at the open: for a reader that reads it through to its end and asks DosIsUtf8 only then (asked
// earlier, or after Ctrl-Z ended the text, DosIsUtf8 makes that pass then). A file whose form is
// known already takes it at once.
int DosOpenForOnePass(std::string_view dos_path);
// Where the lines of an input lie, for a reader that comes back to them: the byte offset at which
// the next line begins (DosLineOffset: the line DosNextBufferedSourceLine just gave), and a stamp
// of the file under which such offsets hold. A stamp is `settled` only when the file's times lie
// a time step of its file system in the past, so that a later change shows in them; two stamps
// are equal when device, inode, size and times are.
struct DosFileStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = -1, modified_ns = 0, changed_ns = 0;
  bool settled = false;
  bool operator==(const DosFileStamp&) const = default;
};
DosFileStamp DosStampOf(int handle);
int64_t DosNextLineOffset(int handle);
int64_t DosLineOffset(int handle, std::string_view buffered_line);
// Goes on reading an input at `offset` (a line's start the offsets above gave).
void DosSeekLine(int handle, int64_t offset);
void DosClose(int handle);
// An output under a name that no file is to hold yet (a new library): written as an output is, it
// takes the name at DosCloseNew only while nothing holds it, so that of saves under one name at
// the same time exactly one gets it. DosCloseNew gives false, the file dropped, when a file or a
// directory holds the name; every other failure raises as DosClose does, and a failed open or
// close under an armed trap gives true, as nothing was taken.
int DosOpenNew(std::string_view dos_path);
bool DosCloseNew(int handle);
bool DosEof(int handle);
// The longest line or input field a read gives: the rest of a longer one is skipped.
inline constexpr std::size_t kDosMaxLineBytes = 32767;
// Reads the next line (CR LF, LF or CR end it; Ctrl-Z ends the file); at end of file: error 62.
std::string DosReadLine(int handle);
// The same line appended to `text`.
void DosAppendLine(int handle, std::string& text);
// The next line's bytes as the file holds them (a UTF-8 file's own UTF-8, a line cut at its
// longest before a character the cut would split) into `source`, which DosWriteSourceLine writes
// unchanged into a copy; its code page 437 form is DosUtf8ToCp437 of them in a UTF-8 file, else
// the bytes themselves.
void DosReadSourceLine(int handle, std::string& source);
// The next line's bytes as DosReadSourceLine gives them, or false at the end of the file (where
// DosEof is true; no error): a view into the file's buffer while the whole line lies in it, else
// into `storage`, valid until the handle is read again or closed. A line in the buffer costs no
// copy and none of the checks made between blocks.
bool DosNextSourceLine(int handle, std::string_view& line, std::string& storage);
// DosNextSourceLine for a line that lies whole in the buffer, with no request to end waiting;
// false, having read nothing, for any other. It never waits or raises an error, so that a loop
// over lines that calls it holds no call that can wait (the page keeps the stack of those).
bool DosNextBufferedSourceLine(int handle, std::string_view& line);
// The next bytes of a file opened for bytes, at most `max_bytes`; empty at its end (no error).
std::string DosReadUpTo(int handle, std::size_t max_bytes);
// Passes over the next line as DosReadLine would read it, without handing it out.
void DosSkipLine(int handle);
// Reads one input field (leading blanks skipped, quotes, comma or line end); at end: error 62.
std::string DosReadField(int handle);
// Reads exactly `count` bytes; fewer left before the end of the file: error 62.
std::string DosReadBytes(int handle, std::size_t count);
// Writes bytes and the line end (CR LF unless DosWriteLike chose another).
void DosWriteLine(int handle, std::string_view line);
void DosWrite(int handle, std::string_view bytes);
// Text in UTF-8: a file opened for input reads as UTF-8 when it begins with a byte order mark
// (which no read returns) or is valid UTF-8 with at least one multi-byte sequence; its lines and
// fields come as code page 437, a character the page lacks as its transliteration ("EUR" for "€")
// or, when it has none, as "?".
bool DosIsUtf8(int handle);
// What a line of a UTF-8 file reads as: code page 437, a character the page lacks as its
// transliteration ("EUR" for "€"), or "?" when it has none, as is a malformed sequence.
std::string DosUtf8ToCp437(std::string_view utf8);
// An output or append handle takes the text form of the input file `source`, so that a copy of it
// is written as the source is: in UTF-8 when the source is (code page 437 text converted), after a
// byte order mark when the source has one (only into an empty file), with the line end the
// source's first line ends with (CR LF when it has none). The printer takes only the encoding.
void DosWriteLike(int handle, int source);
// Writes a line's bytes as DosReadSourceLine gave them, unchanged, and the line end.
void DosWriteSourceLine(int handle, std::string_view source_line);

// Appends one record (a whole line with its end) to the file a DOS path names, creating it, with
// one write on a descriptor opened for appending and closed again at once: the record never mixes
// with another writer's, and a kill leaves at most this record unwritten. An empty file gets
// `header` in the same write, a file whose last line has no line end one first. A file of
// `rotate_at_bytes` or more first takes the name `rotated_dos_path`, replacing the file there.
// Returns 0 or the error number; it never raises, whatever the trap.
int DosAppendRecord(std::string_view dos_path, std::string_view record, std::string_view header,
                    std::string_view rotated_dos_path, int64_t rotate_at_bytes);
// Whether the learner's history is kept: not when LX_VERLAUF is "0".
bool DosHistoryKept();

// The first line the print command wrote while it printed the last job (code page 437); empty
// when it wrote nothing or the printer is a file. The command's output goes nowhere else.
std::string DosPrinterMessage();

// Runs "program file" through the command interpreter and returns when it has ended.
void DosShell(std::string_view command_line);
// Whether the program of such a command line is made for a terminal (nano, vi) and no terminal
// can be had for it: none of the program's own, and no desktop or no terminal emulator to open
// one. Run anyway it would end at once.
bool DosShellLacksTerminal(std::string_view command_line);

// The environment: entries NAME=value in the process's order, 1-based; "" past the last.
std::string DosEnvironmentEntry(int index);
