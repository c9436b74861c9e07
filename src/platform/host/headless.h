// The headless back end's own pieces: the commands of its script language, their parser, and the
// screen dumps that `shot` and `text` write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ScriptOp {
  kMove,
  kClick,
  kPress,
  kRelease,
  kKey,
  kType,
  kTypeAhead,
  kWait,
  kShot,
  kText,
  kClose,
  kQuit
};

// One key as the keyboard buffer holds it: a code page 437 byte, or 0 and a scan code.
struct ScriptKey {
  uint8_t code = 0;
  uint8_t scan = 0;
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::kQuit;
  int line = 0;                 // 1-based line of the script
  std::string source;           // the line as written, for messages
  int x = 0, y = 0;             // move, click, press
  uint16_t button = 1;          // click, press: 1 left, 2 right
  std::vector<ScriptKey> keys;  // key: one, type: one per character, typeahead: one per name
  int64_t wait_ms = 0;
  std::string file;  // shot, text
};

// Parses a whole script. On a line that is not a command returns false with its line number and
// a message saying what is wrong.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, int& error_line,
                 std::string& error_message);

// A script file read one line at a time, so that a file of any size takes bounded memory: a
// command line may be kScriptLineBytes long, a comment line any length.
inline constexpr std::size_t kScriptLineBytes = 65536, kScriptBufferBytes = 65536;
struct ScriptFile {
  int fd = -1;
  std::string buffer;  // holds bytes begin to end of the file's next ones
  std::size_t begin = 0, end = 0;
  bool at_end = false;
  int line_number = 0;  // of the last line read
};
enum class ScriptRead { kCommand, kEnd, kBad };
// The next command of the file; kEnd at its end; kBad for a line that is no command, with `error`
// saying why (the line's number is file.line_number).
ScriptRead ReadScriptCommand(ScriptFile& file, ScriptCommand& command, std::string& error);

// The screen as displayed (palette applied; text mode 640x400) as a compressed PNG file with the
// 16 colours as its palette, or as a P5 PGM of colour attributes. False when the file cannot be
// written.
bool WriteScreenPng(const std::string& path);
bool WriteScreenPgm(const std::string& path);
// An 8-bit indexed picture (one index a pixel, row after row) with a colour map of `colours` RGB
// triples as a PNG file; false when it cannot be written.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* colour_map, int colours);
// Writes `bytes` as the whole file at `path`; false when it cannot.
bool WriteDumpFile(const std::string& path, const std::string& bytes);
// The 80x25 text screen as 25 lines of UTF-8 without trailing blanks.
bool WriteTextScreen(const std::string& path);
