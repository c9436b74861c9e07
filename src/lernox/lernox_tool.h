// lernox-tool: the commands `check`, `import` and `export` of the lernox launcher, which work on
// library files without a window. What the commands share: the exit statuses, the rows of an
// input, the library built from them, and the files of the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kExitOk = 0, kExitFault = 1, kExitUnreadable = 2;

// The commands, each with the words after its name; they print their results and return the exit
// status.
int CheckCommand(const std::vector<std::string>& words);
int ImportCommand(const std::vector<std::string>& words);
int ExportCommand(const std::vector<std::string>& words);

// ---- Library files through the program's own validation ----

// What the validation of the program says of a library file: `unreadable` when the file is not
// there or cannot be read, otherwise the first fault of the window's checks (message empty when
// valid), its message and record number in UTF-8.
struct LibraryVerdict {
  bool unreadable = false;
  std::string message;  // UTF-8: the window's message, or why the file cannot be read
  int record = 0;       // the record the message names, 0 for none
  int line = 0;         // the line the fault is found on, 0 when it concerns the whole file
  int record_count = 0;
};
LibraryVerdict JudgeLibrary(const std::string& host_path);
// "FILE: OK, 3 Fragen" or "FILE: Zeile 9, Datensatz 2: ERROR: ...": the line `check` prints for a
// file.
std::string VerdictLine(const std::string& name, const LibraryVerdict& verdict);

// ---- The rows of an input ----

// One row of an input list: the line of the input it begins on and its cells, in UTF-8.
struct InputRow {
  int line_number = 0;
  std::vector<std::string> cells;
};

struct InputTable {
  std::vector<InputRow> rows;
  std::string title;                 // the input's own title (KVTML), empty for none
  std::vector<int> default_columns;  // question and answer columns (from 1) without --columns
  std::string row_word = "Zeile";    // how a message names a row: "Zeile 12", "Eintrag 3"
  bool rows_are_lines = true;        // row numbers are line numbers (else entry numbers)
};

// Comma- or tab-separated text with quoted cells; tab-separated text may begin with the header
// lines "#name:value" of flash-card exports. Returns an error message, empty on success.
std::string ReadDelimited(std::string_view bytes, char delimiter, InputTable& table);
// KVTML, the XML vocabulary format: one row per entry, one cell per language. Returns an error
// message, empty on success.
std::string ReadKvtml(std::string_view bytes, InputTable& table);

// ---- The library built from the rows ----

enum class LibraryEncoding { kUtf8, kCp437 };

struct ImportChoices {
  int question_column = 1;
  std::vector<int> answer_columns = {2};
  std::string title;  // UTF-8, the global question
  LibraryEncoding encoding = LibraryEncoding::kUtf8;
};

struct BuiltLibrary {
  std::string bytes;  // the library file in its encoding
  int record_count = 0;
  std::vector<std::string> faults;    // rows that cannot become records: nothing is to be written
  std::vector<std::string> warnings;  // written all the same
  std::string left_out;               // rows past the line limit of a library, in one message
};
BuiltLibrary BuildLibrary(const InputTable& table, const ImportChoices& choices);

// The lines a question line becomes on a screen line of 78 characters, a character code page 437
// lacks counted as its transliteration: broken at the last blank that keeps a piece within the
// line, or inside a word longer than the line. UTF-8 in and out; no piece has blanks at its ends.
std::vector<std::string> WrapQuestionLine(std::string_view line);

// ---- Files of the host ----

// Reads a whole file; false with `error` set (strerror) when it cannot.
bool ReadHostFile(const std::string& path, std::string& bytes, std::string& error);
// Writes `bytes` to a new file beside `path` and, when `accept` agrees with it (empty message),
// puts it in place of `path` in one step; the old file stays as it was until then. Returns an
// error message, empty on success.
std::string ReplaceHostFile(const std::string& path, std::string_view bytes,
                            std::string (*accept)(const std::string& written_path));
// Whether two paths name the same existing file.
bool SameHostFile(const std::string& a, const std::string& b);
