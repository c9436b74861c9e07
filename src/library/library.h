// The question library: the loaded library as program-wide values, the reader and the validator
// of the library format, the record index, reading one record, printing, mirroring and editing.
// What only library/ uses is in library/internal/library_internal.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- The loaded library ----

// Where a library file lies. The main program keeps the directory path with a leading backslash
// ("\" for the root, "\KURS\ENGL"); the file dialog works on it without.
struct FileLocation {
  std::string drive_letter;    // "C" from the current drive, "a" to "i" after a drive click
  std::string directory_path;  // "\KURS\ENGL"
  std::string file_name;       // "VOKABEL.BIB", empty when none is chosen
  std::string full_path;       // "C:\KURS\ENGL\VOKABEL.BIB"
};

inline constexpr int16_t kLibraryValid = 0;
inline constexpr int16_t kLibraryFaulty = 1;
inline constexpr int16_t kNoLibrary = 2;

// A library file has at most this many lines.
inline constexpr int kMaxLibraryLines = 32766;
// The record buffer holds slots 1 to 300; slot 0 is not used.
inline constexpr int kRecordBufferSlots = 300;
using RecordSlots = std::array<std::string, kRecordBufferSlots + 1>;

extern FileLocation& LibraryLocation;
// kNoLibrary until the first validation, then kLibraryValid or kLibraryFaulty.
extern int16_t& LibraryStatus;
// The number of records of the loaded library.
extern int16_t& RecordCount;
// Line 1 of the library exactly as read, and as its bytes stand in the file (a UTF-8 library's own
// UTF-8), which the copies of the library are written with.
extern std::string& GlobalQuestion;
extern std::string& GlobalQuestionSource;
// The library's file is UTF-8 (its source lines are UTF-8, not code page 437).
extern bool& LibraryIsUtf8;
// Entry n describes record n as "start end mark" ("2 7 0"); entry 0 is not used.
extern std::vector<std::string>& RecordIndex;
// The lines of the record being asked, blanks removed at both ends; slot 1 holds its "(". The
// source buffer holds the same lines as their bytes stand in the file.
extern RecordSlots& RecordBuffer;
extern RecordSlots& RecordSourceBuffer;

// Replaces the record index with the entries 0 to 50, all empty (the state at program start).
void CreateEmptyRecordIndex();

// ---- Reading a library ----

// What a library line is once the blanks (code 32 only) at its ends are removed: a record start
// "(", a separator "#", a record end ")", or any other text.
enum class LineKind { kText, kStart, kSeparator, kEnd };
LineKind LibraryLineKind(std::string_view line);

// The one reader of the library format. After each NextLibraryLine it holds the line read: its
// number (from 1, every line counted), its kind and its bytes as the file holds them (a UTF-8
// library's own UTF-8); LibraryLineText gives its code page 437 form as read (blanks kept), made
// only when it is asked for.
struct LibraryReader {
  int handle = 0;
  int number = 0;
  LineKind kind = LineKind::kText;
  std::string_view source;  // valid until the next read: it may lie in the file's buffer
  std::string source_storage;
  // Whether the file is UTF-8, once known: a reader opened for one pass learns it at the end, or
  // when a line's kind depends on it (read it through LibraryReaderIsUtf8).
  bool utf8 = false, utf8_known = false;
  // The code page 437 form of a UTF-8 line once LibraryLineText made it (a code page 437 line is
  // its source); read it through LibraryLineText.
  bool decoded = false;
  std::string decoded_text;
};
LibraryReader OpenLibraryReader(std::string_view full_path);
// A reader for a pass through the whole file: its encoding is found by the pass itself, not by a
// pass of its own at the open.
LibraryReader OpenLibraryReaderForOnePass(std::string_view full_path);
bool LibraryReaderIsUtf8(LibraryReader& reader);
// Reads the next line; false at the end of the file.
bool NextLibraryLine(LibraryReader& reader);
// The code page 437 form of the line read, valid as long as `source` is.
std::string_view LibraryLineText(LibraryReader& reader);
// Passes over the lines before line `number` without building them.
void SkipLibraryLinesBefore(LibraryReader& reader, int number);
void CloseLibraryReader(LibraryReader& reader);

// ---- Validation and indexing ----

// The first fault of a library file: the message the message line shows for it (empty when every
// check passed), the distance of its characters there, the record the message names (0 for none)
// and the number of the line it is about (from 1; 0 when it is about the whole file: a missing or
// empty file, starts and ends not equally many, no record, too little memory).
struct LibraryFault {
  std::string message;
  int dx = 10;
  int record = 0;
  int line = 0;
};

// Checks the library file at full_path (a DOS path) in one pass, loads the check's results as the
// loaded library's values and returns its first fault without showing it: sets LibraryStatus
// (valid or faulty), RecordCount, GlobalQuestion with its source and encoding, and MultiLineFlag,
// and rebuilds RecordIndex when every check passed.
LibraryFault CheckAndLoadLibrary(std::string_view full_path);
// CheckAndLoadLibrary, with the fault shown on the message line: the check of a library the program
// loads.
void ValidateLibrary(std::string_view full_path);

// ---- Records ----

// Fills slots 1 to 300 of buffer with the lines start_line to end_line of the library (blanks
// removed at both ends; slots behind the record empty), in code page 437 for the screen and the
// answer check, and the same slots of source_buffer with the lines' bytes as the file holds them.
void ReadRecord(std::string_view full_path, int start_line, int end_line, RecordSlots& buffer,
                RecordSlots& source_buffer);

// The last slot of buffer holding "#" (separator_slot) and the last holding ")" (end_slot), 0 when
// there is none.
void FindRecordMarkers(const RecordSlots& buffer, int& separator_slot, int& end_slot);

// The parts of a RecordIndex entry: start line, end line (0 when the entry names none) and the
// mark, '0' open or '1' done.
int RecordStartLine(std::string_view entry);
int RecordEndLine(std::string_view entry);
char RecordMark(std::string_view entry);
// Sets the mark of record `record` ('0' or '1'); the rest of its entry stays as it is.
void SetRecordMark(int record, char mark);

// ---- Whole-file operations ----

// Sends the library file line by line, each line ended by CR LF, to the printer "LPT1". Every
// failure on the way is caught; the print goes on to the end of the file and the failure is
// reported once at the end.
void PrintLibrary(std::string_view full_path);

// Asks for a new name and writes the library with question and answer of every record exchanged
// into the directory of the loaded library. Refuses a library with a record of several question or
// answer lines; ABBRUCH in the name dialog writes nothing. directory_path has its leading
// backslash ("\" for the root).
void MirrorLibrary(std::string_view full_path, std::string_view drive_letter,
                   std::string_view directory_path);
// Asks in the new-library-name dialog for the name of a new library beside a library until it
// names no file and no directory there; its full path, or "" after ABBRUCH.
std::string AskNewLibraryPath(std::string_view drive_letter, std::string_view directory_path);
// For a save that found its new name taken at the end (another save took it meanwhile): the
// message a taken name gets, then AskNewLibraryPath.
std::string AskOtherLibraryPath(std::string_view drive_letter, std::string_view directory_path);

// Hands the library file to the external editor on the text screen and waits for it to end, then
// brings back the graphics screen, the mouse and the title bar; an editor made for a terminal that
// none can be had for is not started, the message line says so. The caller redraws the main menu
// and checks the library again: the editor may have changed or created it.
void EditLibrary(std::string_view editor_path, std::string_view full_path);

// Asks for the path of the external editor (at most 38 characters) at (x, y), w x h; the caller
// passes 90, 200, 460, 110. Ends with OK or Enter; there is no cancel.
void EditorPathPrompt(int x, int y, int w, int h, std::string& path);
