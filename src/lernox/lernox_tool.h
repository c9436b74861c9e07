// lernox-tool: the commands `check`, `import`, `export` and `blatt` of the lernox launcher, which
// work on library files without a window. What the commands share: the exit statuses, the rows of
// an input, the library built from them, and the files of the host.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kExitOk = 0, kExitFault = 1, kExitUnreadable = 2;

// The commands, each with the words after its name; they print their results and return the exit
// status.
int CheckCommand(const std::vector<std::string>& words);
int ImportCommand(const std::vector<std::string>& words);
int ExportCommand(const std::vector<std::string>& words);
int HistoryCommand(const std::vector<std::string>& words);
// `blatt` and `import`, the programs lernox-blatt and lernox-import beside lernox-tool, which runs
// them for their words: their libraries (cairo and pango; libxml2 and utf8proc) would slow every
// other command's start.
int BlattCommand(const std::vector<std::string>& words);
// Runs the program "lernox-COMMAND" beside this one in this process's place, with the words after
// the command's name; returns (exit status 2, the reason on stderr) only when it cannot be run.
int RunOwnProgram(std::string_view command, const std::vector<std::string>& words);
// Their lines of the usage, which their --help and the launcher's print.
extern const std::string_view kCheckUsage, kImportUsage, kExportUsage, kHistoryUsage, kBlattUsage;

// Ignores SIGPIPE and SIGXFSZ, removes an output's temporary file on a signal that ends the
// process, and maps the inputs' drive; main calls it first.
void PrepareToolProcess();

// The words of a command: its options with their values, in order, and the other words. "--"
// ends the options; "--name=value" and "--name value" are the same. `error` tells what is wrong.
struct CommandWords {
  std::vector<std::pair<std::string, std::string>> options;
  std::vector<std::string> operands;
  bool help = false;
  std::string error;
};
CommandWords ReadCommandWords(const std::vector<std::string>& words,
                              const std::vector<std::string_view>& options_with_values);
// Prints "lernox COMMAND: complaint" and the command's usage on stderr; returns exit status 2.
int UsageError(std::string_view command, std::string_view usage, const std::string& complaint);
// Prints the usage and the help text on stdout; returns exit status 0.
int PrintHelp(std::string_view usage, std::string_view help);

// ---- Library files through the program's own validation ----

struct HostInput;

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
// The same for a file the command has opened; `unreadable` with its message when it is no file.
LibraryVerdict JudgeHostInput(const HostInput& input, const std::string& open_error);
// "FILE: OK, 3 Fragen" or "FILE: Zeile 9, Datensatz 2: ERROR: ...": the line `check` prints for a
// file.
std::string VerdictLine(const std::string& name, const LibraryVerdict& verdict);
// Opens the library at `path` for a command that reads it once its checks pass: kExitOk with
// `input` open; else its verdict line on standard error and the exit status of the fault
// (kExitUnreadable or kExitFault), with `input` closed. `verdict` is the judgement either way.
int OpenCheckedLibrary(const std::string& path, HostInput& input, LibraryVerdict& verdict);

// ---- The text of an input ----

// An input's encoding: an iconv name, and whether it was found rather than named by the user.
struct TextEncoding {
  std::string name = "UTF-8";
  bool guessed = true;
  // Found Windows-1252 although lines before this one are UTF-8 with characters outside ASCII:
  // neither reading is right.
  int mixed_line = 0;
};
// The refusal of a mixture of UTF-8 and another encoding, or empty.
std::string MixedEncodingRefusal(const TextEncoding& encoding);
// Reads the whole file once: UTF-16 after its byte order mark, UTF-8 when every byte of it is,
// else Windows-1252. Rewinds the file; a message or empty.
std::string DetectTextEncoding(const HostInput& input, TextEncoding& encoding);
// The same for bytes in memory.
TextEncoding TextEncodingOf(std::string_view bytes);
// "Windows-1252", "UTF-16": the name a message shows.
std::string ShownEncodingName(const TextEncoding& encoding);

// Text in an encoding to UTF-8, piece by piece; a byte order mark is dropped.
struct TextDecoder {
  TextEncoding encoding;
  bool utf8 = true;
  void* converter = nullptr;  // iconv's
  std::string pending;        // the start of a character that the next piece finishes
  bool started = false;
  int lines_done = 0;  // line ends decoded so far, for the line a message names
};
std::string OpenTextDecoder(TextDecoder& decoder, const TextEncoding& encoding);
// Appends the UTF-8 of `bytes` to utf8; `last` for the end of the text. A message naming the line
// of a byte that is no character of the encoding, or empty.
std::string DecodeText(TextDecoder& decoder, std::string_view bytes, bool last, std::string& utf8);
void CloseTextDecoder(TextDecoder& decoder);
std::string DecodeWholeText(std::string_view bytes, const TextEncoding& encoding,
                            std::string& utf8);

// ---- The rows of an input ----

// One row of an input list: the line of the input it begins on and its cells, in UTF-8.
struct InputRow {
  int line_number = 0;
  std::vector<std::string> cells;
};

// How a delimited text is laid out: what its header lines say, and the separator.
enum class SeparatorSource { kGuessed, kHeader, kOption };
struct TextLayout {
  char separator = 0;  // 0 until named or guessed
  SeparatorSource separator_from = SeparatorSource::kGuessed;
  bool html = false;                      // "#html:true": every cell is HTML
  int header_lines = 0;                   // the header block at the top
  std::vector<int> claimed;               // columns "#... column:N" gives to other purposes
  std::vector<std::string> column_names;  // "#columns:"
};

struct InputTable {
  std::vector<InputRow> rows;
  std::string title;                 // the input's own title (KVTML), empty for none
  std::vector<int> default_columns;  // question and answer columns (from 1) without --columns
  std::string row_word = "Zeile";    // how a message names a row: "Zeile 12", "Eintrag 3"
  bool skip_incomplete = false;      // a row without question or answer is skipped, not a fault
  std::vector<std::string> notes;    // what the reader says of the input as a whole
  // KVTML: the locale of each column, for --columns by locale.
  std::vector<std::string> column_locales;
};

// The longest row of a delimited text: more is refused before it is held.
inline constexpr std::size_t kMaxRowBytes = std::size_t{1} << 20;

// The separator a header line or --separator names: "tab", "semicolon", "comma", "pipe", "space"
// or the character itself; false for anything else.
bool SeparatorNamed(std::string_view name, char& separator);
// Reads the header lines at the top of a delimited text and, unless a separator is named
// (layout.separator set beforehand, or a header line), guesses it from the first lines: the first
// of tab, ";", "," and "|" that splits each of them into the same number of at least two cells.
// `whole` when utf8_start is the whole text. A message naming the line, or empty.
std::string ReadTextLayout(std::string_view utf8_start, bool whole, TextLayout& layout);
// The question and answer columns of a delimited text without --columns: those "#columns:" names
// "Frage" and "Antwort..." (lernox's export, one answer a cell), else the first two that no header
// line claims.
std::vector<int> DefaultTextColumns(const TextLayout& layout, bool& one_answer_a_cell);

// A delimited text read as it comes: each row is handed to take_row when it is complete.
struct DelimitedReader {
  TextLayout layout;
  std::function<void(const InputRow&)> take_row;
  void* parser = nullptr;  // libcsv's
  int line_number = 0;
  std::string partial_line;
  InputRow row;
  bool row_open = false;
  std::size_t row_bytes = 0;
};
std::string StartDelimited(DelimitedReader& reader, const TextLayout& layout,
                           std::function<void(const InputRow&)> take_row);
// A piece of the UTF-8 text (after the byte order mark); a message naming the line, or empty.
std::string FeedDelimited(DelimitedReader& reader, std::string_view utf8);
std::string FinishDelimited(DelimitedReader& reader);
// KVTML, the XML vocabulary format, in UTF-8: one row per entry, one cell per language. One
// language: the hint (<comment>) is the question, the word the answer. Returns an error message,
// empty on success.
std::string ReadKvtml(std::string_view utf8, InputTable& table);

// ---- HTML fields ----

struct HtmlDropped {
  int images = 0, sounds = 0;
};
// Whether a cell holds the tags of HTML a flash-card program writes.
bool LooksLikeHtml(std::string_view cell);
// The text a browser shows for HTML: <br> and blocks as line breaks, entities decoded, white space
// as one blank, other tags and pictures dropped (counted).
std::string HtmlFieldText(std::string_view html, HtmlDropped& dropped);
// The text without "[sound:...]" references (counted).
std::string WithoutSoundReferences(std::string_view text, HtmlDropped& dropped);

// ---- The library built from the rows ----

enum class LibraryEncoding { kUtf8, kCp437 };

struct ImportChoices {
  int question_column = 1;
  std::vector<int> answer_columns = {2};
  std::string title;  // UTF-8, the global question
  LibraryEncoding encoding = LibraryEncoding::kUtf8;
  bool html = false;               // every cell is HTML
  bool one_answer_a_cell = false;  // an answer cell is one answer, not alternatives with ";"
  std::string row_word = "Zeile";  // as InputTable's
  bool skip_incomplete = false;
};

struct BuiltLibrary {
  std::string bytes;  // the library file in its encoding, or what of it is not yet taken away
  int record_count = 0;
  std::vector<std::string> faults;    // rows that cannot become records: nothing is to be written
  std::vector<std::string> warnings;  // written all the same
  std::string left_out;               // rows past the line limit of a library, in one message
  HtmlDropped dropped;
};

// The library built row by row: StartLibrary writes the title, AddRow a row's record (or notes its
// fault), FinishLibrary the summary. The caller may take `built.bytes` away as it grows.
struct LibraryBuilder {
  ImportChoices choices;
  BuiltLibrary built;
  int line_count = 0;
  bool full = false;  // a record did not fit: no row from it on is taken, nor need be read
  std::string first_left_out;
};
void StartLibrary(LibraryBuilder& builder, const ImportChoices& choices);
void AddRow(LibraryBuilder& builder, const InputRow& row);
void FinishLibrary(LibraryBuilder& builder);
// Whether more rows have failed than the faults name ("... und weitere"): the rest need not be
// read.
bool FaultsFull(const LibraryBuilder& builder);
// All of it for rows in memory.
BuiltLibrary BuildLibrary(const InputTable& table, const ImportChoices& choices);

// The lines a question line becomes on a screen line of 78 characters, a character code page 437
// lacks counted as its transliteration: broken at the last blank that keeps a piece within the
// line, or inside a word longer than the line. UTF-8 in and out; no piece has blanks at its ends.
std::vector<std::string> WrapQuestionLine(std::string_view line);

// ---- Files of the host ----

// The drive on which the library services find the files the commands have opened: its names are
// the descriptors (/proc/self/fd).
inline constexpr char kInputDrive = 'Z';

// An input: the host file its path names, opened once; only an ordinary file is taken.
struct HostInput {
  std::string path;
  int fd = -1;
  std::uint64_t size_bytes = 0;
  bool missing = false;  // the path names nothing
};
// Opens `path` for reading; a message (strerror, or what else it is: a directory, a FIFO, a
// device) when it cannot be read as a file.
std::string OpenHostInput(const std::string& path, HostInput& input);
void CloseHostInput(HostInput& input);
// The DOS path that names the open file itself on the inputs' drive.
std::string DosPathOfHostInput(const HostInput& input);
// Reads the next bytes into buffer: their count, 0 at the end (or on an error, then set).
std::size_t ReadHostInput(const HostInput& input, char* buffer, std::size_t size,
                          std::string& error);
bool RewindHostInput(const HostInput& input, std::string& error);
// The whole file into bytes, refused when it holds more than limit_bytes; a message or empty.
std::string ReadWholeHostInput(const HostInput& input, std::size_t limit_bytes, std::string& bytes);

// An output being written: the temporary file beside its target, which it replaces when
// committed. A symlink's target is the target.
struct HostOutput {
  std::string target, temporary;
  int fd = -1;
  bool existed = false;
  mode_t mode = 0644;
  uid_t owner = 0;
  gid_t group = 0;
};
// Refuses anything but an ordinary file the user may write (a message saying what it is), and
// opens the temporary file; a message or empty.
std::string OpenHostOutput(const std::string& path, HostOutput& output);
std::string WriteHostOutput(HostOutput& output, std::string_view bytes);
// Gives the temporary file the old file's permissions, syncs and closes it, lets `accept` judge it
// (an empty message to agree; null to accept anything), renames it over the target and syncs the
// directory. On any failure the target stays as it was and the temporary file is gone.
std::string CommitHostOutput(HostOutput& output,
                             std::string (*accept)(const std::string& written_path));
void AbandonHostOutput(HostOutput& output);
// Open, write and commit in one.
std::string ReplaceHostFile(const std::string& path, std::string_view bytes,
                            std::string (*accept)(const std::string& written_path));
// Removes the temporary file of an output being written when SIGINT, SIGTERM, SIGHUP or SIGQUIT
// ends the process.
void RemoveTemporaryOnSignals();
// Whether two paths name the same existing file.
bool SameHostFile(const std::string& a, const std::string& b);

// ---- The worksheet on paper ----

struct Worksheet;
// The worksheet as the bytes of an A4 PDF with its fonts embedded, dated `created`; empty when
// cairo fails.
std::string WorksheetPdf(const Worksheet& sheet, std::time_t created);
