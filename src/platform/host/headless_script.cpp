// The parser of the headless script language: one command a line, blank lines and lines
// beginning with '#' skipped, every argument checked before the program starts; a script file
// read line by line in bounded memory.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/host/headless.h"
#include "platform/input.h"
#include "platform/vga.h"

namespace {
// Turns script text into ScriptCommand values by two routes. ParseScript takes a whole text and
// stops at the first bad line, while ReadScriptCommand pulls one command per call from an open
// file. Both hand each line to TakeLine, which filters out lines without a command and passes the
// others to ParseLine, where the first word picks the operation and its argument checks. What must
// survive between calls of ReadScriptCommand (buffer, read position, line count) lives in the
// caller's ScriptFile, so one script needs the same ScriptFile throughout.
struct NamedKey {
  std::string_view name;
  ScriptKey key;
};

// Each pair holds a character code and a scan code, and one of the two is zero: Enter is {13, 0},
// Up is {0, scan::kUp}. The names are matched exactly, including case.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {13, 0}},           {"Esc", {27, 0}},
    {"Backspace", {8, 0}},        {"Tab", {9, 0}},
    {"Space", {32, 0}},           {"Up", {0, scan::kUp}},
    {"Down", {0, scan::kDown}},   {"Left", {0, scan::kLeft}},
    {"Right", {0, scan::kRight}}, {"Home", {0, scan::kHome}},
    {"End", {0, scan::kEnd}},     {"PgUp", {0, scan::kPgUp}},
    {"PgDn", {0, scan::kPgDn}},   {"Ins", {0, scan::kIns}},
    {"Del", {0, scan::kDel}},
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The words are views into `text`, so they are valid only as long as the characters behind it.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos])) ++pos;
    // Trailing blanks leave pos equal to start, and without this test they would add an empty
    // word.
    if (pos > start) words.push_back(text.substr(start, pos - start));
  }
  return words;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Takes digits only, so a sign is refused, and leaves `value` untouched on failure.
bool Integer(std::string_view word, int low, int high, int& value) {
  // Six digits give at most 999999, so the sum below cannot overflow an int.
  if (word.empty() || word.size() > 6) return false;
  int number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < low || number > high) return false;
  value = number;
  return true;
}

// Seconds with an optional fraction ("2", "0.25", ".5") to whole milliseconds, rounded.
bool Seconds(std::string_view word, int64_t& ms) {
  size_t dot = word.find('.');
  std::string_view whole = word.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : word.substr(dot + 1);
  // A lone "." has neither part and fails, while "2." and ".5" pass. Nine whole digits keep the
  // milliseconds far inside int64_t.
  if ((whole.empty() && fraction.empty()) || whole.size() > 9) return false;
  int64_t value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  double part = 0, scale = 0.1;
  for (char c : fraction) {
    if (c < '0' || c > '9') return false;
    part += (c - '0') * scale;
    scale /= 10;
  }
  // Adding 0.5 before the cast rounds to the nearest millisecond: "0.9996" gives 999.6 + 0.5, cut
  // to 1000, so a fraction can carry into the next second.
  ms = value * 1000 + static_cast<int64_t>(part * 1000 + 0.5);
  return true;
}

// One key of `type` or `key`: a character that code page 437 has.
bool CharacterKey(char32_t code_point, ScriptKey& key) {
  int code = UnicodeToCp437(code_point);
  // Code 0 is refused along with failures, because a zero character code marks a key given by its
  // scan code.
  if (code <= 0) return false;
  key = ScriptKey{static_cast<uint8_t>(code), 0};
  return true;
}

// Tries the named keys, then F1 to F10, then a single character. "F" alone is too short for a
// function key and becomes the letter; "F11" is out of range, and as more than one character it
// fails too.
bool KeyName(std::string_view name, ScriptKey& key) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) {
      key = named.key;
      return true;
    }
  int number = 0;
  if (name.size() >= 2 && name[0] == 'F' && Integer(name.substr(1), 1, 10, number)) {
    key = ScriptKey{0, static_cast<uint8_t>(scan::kF1 + number - 1)};
    return true;
  }
  size_t pos = 0;
  char32_t code_point = DecodeUtf8(name, pos);
  // The whole word must be used up by one decoded character, so "ab" is refused.
  return pos == name.size() && CharacterKey(code_point, key);
}

// Only the tail of `text` is lowered, so `ending` must be given in lower case; "A.PNG" then
// matches ".png".
bool EndsWith(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i]) return false;
  return true;
}

// Fills `command` from one line; on failure `error` says what is wrong.
bool ParseLine(std::string_view line, ScriptCommand& command, std::string& error) {
  // The line must hold at least one word, or words[0] does not exist; TakeLine ensures this by
  // dropping blank lines first.
  std::vector<std::string_view> words = Words(line);
  std::string_view name = words[0];
  size_t argc = words.size() - 1;
  auto position = [&](bool button_allowed) {
    // The count is tested first so that words[1] and words[2] exist when they are read. A failure
    // in Y leaves X already stored in the command.
    if (argc < 2 || argc > (button_allowed ? 3u : 2u) ||
        !Integer(words[1], 0, kScreenWidth - 1, command.x) ||
        !Integer(words[2], 0, kScreenHeight - 1, command.y)) {
      error = "expected X (0..639) and Y (0..479)";
      if (button_allowed) error += " and an optional \"right\"";
      return false;
    }
    if (argc == 3) {
      if (words[3] != "right") {
        error = "the button can only be \"right\"";
        return false;
      }
      command.button = 2;
    }
    return true;
  };
  auto no_arguments = [&] {
    if (argc != 0) error = "takes no arguments";
    return argc == 0;
  };
  if (name == "move") {
    command.op = ScriptOp::kMove;
    return position(false);
  }
  if (name == "click" || name == "press") {
    command.op = name == "click" ? ScriptOp::kClick : ScriptOp::kPress;
    return position(true);
  }
  if (name == "release") {
    command.op = ScriptOp::kRelease;
    return no_arguments();
  }
  if (name == "close") {
    command.op = ScriptOp::kClose;
    return no_arguments();
  }
  if (name == "quit") {
    command.op = ScriptOp::kQuit;
    return no_arguments();
  }
  if (name == "key") {
    command.op = ScriptOp::kKey;
    ScriptKey key;
    if (argc != 1 || !KeyName(words[1], key)) {
      error = "expected one character or a key name (Enter, Esc, Up, F1, ...)";
      return false;
    }
    command.keys.push_back(key);
    return true;
  }
  if (name == "typeahead") {
    command.op = ScriptOp::kTypeAhead;
    // Each word is one key, so "typeahead F1 a Enter" queues three, and the order on the line is
    // kept.
    for (size_t i = 1; i <= argc; ++i) {
      ScriptKey key;
      if (!KeyName(words[i], key)) {
        error = "expected characters or key names (Enter, Esc, Up, F1, ...)";
        return false;
      }
      command.keys.push_back(key);
    }
    if (command.keys.empty()) error = "expected the keys to type ahead";
    return !command.keys.empty();
  }
  if (name == "type") {
    command.op = ScriptOp::kType;
    // The text is the rest of the line after the one blank that follows the word.
    // Its characters are typed as the window types them, a character that code page 437 lacks
    // as its transliteration.
    std::string_view text = line.substr(std::min(line.find("type") + 5, line.size()));
    for (char byte : DosUtf8ToCp437(text))
      if (byte != '\0') command.keys.push_back(ScriptKey{static_cast<uint8_t>(byte), 0});
    if (command.keys.empty()) {
      error = "expected the text to type";
      return false;
    }
    return true;
  }
  if (name == "wait") {
    command.op = ScriptOp::kWait;
    if (argc != 1 || !Seconds(words[1], command.wait_ms)) {
      error = "expected a number of seconds";
      return false;
    }
    return true;
  }
  if (name == "shot" || name == "text") {
    command.op = name == "shot" ? ScriptOp::kShot : ScriptOp::kText;
    // Taken from the line rather than from `words`, so a file name may contain blanks. The first
    // match of `name` is the command word itself, as only blanks come before it.
    command.file = std::string(Trim(line.substr(line.find(name) + name.size())));
    if (command.file.empty()) {
      error = "expected a file name";
      return false;
    }
    if (name == "shot" && !EndsWith(command.file, ".png") && !EndsWith(command.file, ".pgm")) {
      error = "the file name must end in .png or .pgm";
      return false;
    }
    return true;
  }
  error = "not a command";
  return false;
}

enum class LineTaken { kNothing, kCommand, kBad };

// One line of the script, without its line end: nothing (blank, a comment), a command, or a bad
// line with `error` saying why.
LineTaken TakeLine(std::string_view line, int line_number, ScriptCommand& command,
                   std::string& error) {
  // Scripts with CR LF line ends reach this point with the '\r' still attached, and it would
  // otherwise become part of typed text.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Only a '#' in the very first column makes a comment; after a blank it is parsed as a command
  // and refused.
  if (Trim(line).empty() || line.front() == '#') return LineTaken::kNothing;
  // The caller may pass the same command again, and without the reset its keys would pile up,
  // since ParseLine appends to them.
  command = ScriptCommand{};
  command.line = line_number;
  command.source = std::string(line);
  return ParseLine(line, command, error) ? LineTaken::kCommand : LineTaken::kBad;
}

// Reads the file's next bytes into its buffer; false at the end of the file.
bool FillScript(ScriptFile& file) {
  if (file.at_end) return false;
  // Allocated on the first read and then kept at that size; reading into an empty buffer would
  // return 0 and look like the end.
  if (file.buffer.empty()) file.buffer.resize(kScriptBufferBytes);
  ssize_t got = 0;
  do {
    got = read(file.fd, file.buffer.data(), file.buffer.size());
  } while (got < 0 && errno == EINTR);
  // The new bytes overwrite the old from the start, so this may be called only once everything up
  // to `end` is consumed.
  file.begin = 0;
  file.end = got > 0 ? static_cast<std::size_t>(got) : 0;
  file.at_end = got <= 0;
  return !file.at_end;
}

}  // namespace

// On failure `commands` keeps those parsed before the bad line; the error outputs are written only
// then.
bool ParseScript(std::string_view text, std::vector<ScriptCommand>& commands, int& error_line,
                 std::string& error_message) {
  // A UTF-8 byte order mark would otherwise stick to the first word and make it an unknown
  // command.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  commands.clear();
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its '\n'; then the rest is removed whole, because npos + 1 would wrap
    // to 0 and the loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ScriptCommand command;
    std::string error;
    switch (TakeLine(line, line_number, command, error)) {
      case LineTaken::kCommand:
        commands.push_back(std::move(command));
        break;
      case LineTaken::kBad:
        error_line = line_number;
        error_message = error;
        return false;
      case LineTaken::kNothing:
        break;
    }
  }
  return true;
}

// Skips lines without a command until it finds one, meets a bad line or runs out of file.
ScriptRead ReadScriptCommand(ScriptFile& file, ScriptCommand& command, std::string& error) {
  std::string line;
  while (true) {
    line.clear();
    bool any = false, too_long = false;
    // One line: what the buffer holds up to its end, buffer after buffer; past the longest line
    // only whether it is a comment is kept.
    while (file.begin < file.end || FillScript(file)) {
      // Tells an empty line from the end of the file, as both leave `line` empty.
      any = true;
      const char* from = file.buffer.data() + file.begin;
      const char* stop = static_cast<const char*>(std::memchr(from, '\n', file.end - file.begin));
      const std::size_t count =
          stop != nullptr ? static_cast<std::size_t>(stop - from) : file.end - file.begin;
      // One byte beyond the limit is stored at most, so `line` never outgrows kScriptLineBytes + 1
      // and this subtraction cannot wrap. A line of exactly kScriptLineBytes has count one below
      // room and passes.
      const std::size_t room = kScriptLineBytes + 1 - line.size();
      line.append(from, std::min(count, room));
      too_long = too_long || count >= room;
      // Steps over the '\n' as well when it was found, and consumes the dropped bytes of a long
      // line, so the next read begins at a line start.
      file.begin += count + (stop != nullptr ? 1 : 0);
      if (stop != nullptr) break;
    }
    if (!any) return ScriptRead::kEnd;
    ++file.line_number;
    // Done before the '#' test, so that a comment on the first line is recognised behind the mark.
    if (file.line_number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    if (too_long && !line.starts_with('#')) {
      error = "a line longer than " + std::to_string(kScriptLineBytes) + " bytes";
      return ScriptRead::kBad;
    }
    // An overlong comment is skipped, though its line has been counted.
    if (too_long) continue;
    switch (TakeLine(line, file.line_number, command, error)) {
      case LineTaken::kCommand:
        return ScriptRead::kCommand;
      case LineTaken::kBad:
        return ScriptRead::kBad;
      case LineTaken::kNothing:
        break;
    }
  }
}
