// The headless back end: a virtual clock that moves only when the program polls, input and
// screen dumps from a script carried out one command per poll, and sound and speech written to
// logs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/headless.h"
#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/internal/host_settings.h"
#include "platform/platform.h"

namespace {
constexpr int64_t kDefaultStartSeconds = 946728000;  // 2000-01-01T12:00:00
// How long a command may wait for the program to take it (virtual ms).
constexpr int64_t kTakeTimeoutMs = 60000;

struct HeadlessState {
  // The script, read a command at a time: the command started last, and the one after it once
  // it has been looked at.
  ScriptFile script;
  std::string script_path;
  ScriptCommand current;
  std::optional<ScriptCommand> upcoming;
  bool ended = false;   // the script has no command after `upcoming`
  bool active = false;  // `current` has started and is not complete yet
  // Progress of the active command.
  int step = 0;  // click: 0 pressed, 1 released; type: the key that is in the buffer
  uint32_t key_id = 0;
  uint64_t mouse_reads_at_step = 0;
  int64_t step_start_ms = 0;
  int64_t wait_end_ms = 0;

  uint64_t mouse_reads = 0;
  int64_t now_ms = 0;
  int64_t start_local_seconds = kDefaultStartSeconds;
  FILE* sound_log = nullptr;
  FILE* speech_log = nullptr;
};
HeadlessState g_headless;

const ScriptCommand& Current() {
  return g_headless.current;
}

[[noreturn]] void Fail(int status, const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  PlatformExit(status);
}

// The command after the current one, read when first asked for; null at the end of the script.
// The script was checked whole at the start, so a bad line now means the file changed meanwhile.
const ScriptCommand* Upcoming() {
  if (g_headless.upcoming || g_headless.ended)
    return g_headless.upcoming ? &*g_headless.upcoming : nullptr;
  ScriptCommand command;
  std::string error;
  switch (ReadScriptCommand(g_headless.script, command, error)) {
    case ScriptRead::kCommand:
      g_headless.upcoming = std::move(command);
      return &*g_headless.upcoming;
    case ScriptRead::kBad:
      Fail(2, g_headless.script_path + ": script line " +
                  std::to_string(g_headless.script.line_number) + ": " + error);
    case ScriptRead::kEnd:
      break;
  }
  g_headless.ended = true;
  return nullptr;
}

// Makes the upcoming command the current one; false at the end of the script.
bool TakeUpcoming() {
  if (Upcoming() == nullptr) return false;
  g_headless.current = std::move(*g_headless.upcoming);
  g_headless.upcoming.reset();
  return true;
}

std::string LineLabel(const ScriptCommand& command) {
  return "script line " + std::to_string(command.line) + " (" + command.source + ")";
}

void BeginStep() {
  g_headless.step_start_ms = g_headless.now_ms;
  g_headless.mouse_reads_at_step = g_headless.mouse_reads;
}

bool MouseReadSinceStep() {
  return g_headless.mouse_reads > g_headless.mouse_reads_at_step;
}

void PutKey(const ScriptKey& key) {
  g_headless.key_id = HostKey(key.code, key.scan);
  BeginStep();
}

void Dump(bool written, const ScriptCommand& command) {
  if (!written) Fail(2, LineLabel(command) + ": cannot write " + command.file);
}

// Carries out a command; instant ones are complete at once.
void Start(const ScriptCommand& command) {
  g_headless.step = 0;
  BeginStep();
  switch (command.op) {
    case ScriptOp::kMove:
      HostMouse(command.x, command.y, HostMouseButtons());
      break;
    case ScriptOp::kClick:
    case ScriptOp::kPress:
      HostMouse(command.x, command.y, static_cast<uint16_t>(HostMouseButtons() | command.button));
      break;
    case ScriptOp::kRelease:
      HostMouse(HostMouseX(), HostMouseY(), 0);
      break;
    case ScriptOp::kKey:
    case ScriptOp::kType:
      PutKey(command.keys[0]);
      break;
    case ScriptOp::kTypeAhead:
      // Keys typed while the program reads none wait in the buffer; a full buffer drops the rest.
      for (const ScriptKey& key : command.keys) HostKey(key.code, key.scan);
      break;
    case ScriptOp::kWait:
      g_headless.wait_end_ms = g_headless.now_ms + command.wait_ms;
      break;
    case ScriptOp::kShot: {
      // The parser accepted only names ending in .png or .pgm.
      bool png = command.file.back() == 'g' || command.file.back() == 'G';
      Dump(png ? WriteScreenPng(command.file) : WriteScreenPgm(command.file), command);
      break;
    }
    case ScriptOp::kText:
      Dump(WriteTextScreen(command.file), command);
      break;
    case ScriptOp::kClose:
      PlatformRequestEnd();
      break;
    case ScriptOp::kQuit:
      PlatformExit(0);
  }
}

// Whether the active command has been taken; moves multi-part commands on to their next part.
bool Complete(const ScriptCommand& command, PollKind kind) {
  switch (command.op) {
    case ScriptOp::kClick:
      // The press waits for a mouse read. The release is taken by a mouse read or, at a later
      // poll, by a read of something else: a screen that reads only keys after the click lets the
      // script go on, and a screen that reads the mouse always sees the release.
      if (g_headless.step == 1) return MouseReadSinceStep() || kind != PollKind::kMouse;
      if (!MouseReadSinceStep()) return false;
      g_headless.step = 1;
      // Only the clicked button goes up; one held by an earlier `press` stays down.
      HostMouse(HostMouseX(), HostMouseY(),
                static_cast<uint16_t>(HostMouseButtons() & ~command.button));
      BeginStep();
      return false;
    case ScriptOp::kPress:
    case ScriptOp::kRelease:
      return MouseReadSinceStep();
    case ScriptOp::kKey:
    case ScriptOp::kType:
      if (HostKeyWaiting(g_headless.key_id)) return false;
      if (++g_headless.step == static_cast<int>(command.keys.size())) return true;
      PutKey(command.keys[static_cast<size_t>(g_headless.step)]);
      return false;
    case ScriptOp::kWait:
      return g_headless.now_ms >= g_headless.wait_end_ms;
    default:
      return true;
  }
}

// The program polls (a read of `kind`): finish or advance the active command, or start the next
// one.
void StepScript(PollKind kind) {
  if (g_headless.active) {
    const ScriptCommand& command = Current();
    if (!Complete(command, kind)) {
      if (command.op != ScriptOp::kWait &&
          g_headless.now_ms - g_headless.step_start_ms > kTakeTimeoutMs)
        Fail(4, LineLabel(command) + ": not taken by the program after 60 s");
      return;
    }
    g_headless.active = false;
  }
  if (!TakeUpcoming()) Fail(3, "script ended");
  g_headless.active = true;
  Start(g_headless.current);
}

int64_t HeadlessNowMs() {
  return g_headless.now_ms;
}
int64_t HeadlessStartLocalSeconds() {
  return g_headless.start_local_seconds;
}

void HeadlessPoll(PollKind kind, int64_t deadline_ms) {
  ++g_headless.now_ms;
  StepScript(kind);
  if (kind == PollKind::kMouse) ++g_headless.mouse_reads;
  if (kind != PollKind::kTimedWait || !g_headless.active) return;
  // A timed wait jumps ahead, but only as far as the script lets it: to the end of a script wait,
  // or to the moment a command not yet taken would time out. Input delivered at this very poll
  // (a key may end the wait) and the command after an instant one wait for the next poll.
  const ScriptCommand& command = Current();
  int64_t target_ms = deadline_ms;
  if (command.op == ScriptOp::kWait) {
    target_ms = std::min(target_ms, g_headless.wait_end_ms);
  } else if ((command.op == ScriptOp::kClick || command.op == ScriptOp::kPress ||
              command.op == ScriptOp::kRelease || command.op == ScriptOp::kKey ||
              command.op == ScriptOp::kType) &&
             g_headless.step_start_ms < g_headless.now_ms) {
    target_ms = std::min(target_ms, g_headless.step_start_ms + kTakeTimeoutMs);
  } else {
    return;
  }
  if (target_ms > g_headless.now_ms) g_headless.now_ms = target_ms;
}

// Lines "start-ms frequency-Hz duration-ms", and " soft" after a tone in the softer voice: start
// and duration rounded to the nearest millisecond and frequency to the nearest hertz, halves away
// from zero (the speaker rounds the start from its queue, kept in fractions of a millisecond, so
// rounding never accumulates).
void HeadlessSound(int64_t start_ms, double freq_hz, double duration_ms, ToneVoice voice) {
  if (g_headless.sound_log == nullptr) return;
  std::fprintf(g_headless.sound_log, "%lld %ld %lld%s\n", static_cast<long long>(start_ms),
               std::lround(freq_hz), static_cast<long long>(std::llround(duration_ms)),
               voice == ToneVoice::kSoft ? " soft" : "");
}

// Lines "start-ms text", one for each text the program asked to speak, its line breaks written as
// blanks. There is no voice: the texts are only logged.
void HeadlessSpeech(int64_t start_ms, std::string_view utf8_text, uint64_t /*generation*/,
                    bool /*cuts_off*/, bool /*synthesized*/) {
  if (g_headless.speech_log == nullptr || utf8_text.empty()) return;
  std::string line = std::to_string(start_ms) + " " + std::string(utf8_text);
  std::replace(line.begin(), line.end(), '\n', ' ');
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), g_headless.speech_log);
}

bool IsScreenDump(const ScriptCommand& command) {
  return command.op == ScriptOp::kShot || command.op == ScriptOp::kText;
}

// While an outside program runs the program polls nothing. The click that started it is let go
// and the screen dumps next in the script are taken, so that a script sees the screen the program
// shows meanwhile; everything else waits for the program's next poll.
void HeadlessKeepAlive() {
  for (;;) {
    if (g_headless.active) {
      const ScriptCommand& command = Current();
      if (command.op != ScriptOp::kClick && !IsScreenDump(command)) return;
      if (!Complete(command, PollKind::kTimedWait)) return;
      g_headless.active = false;
    }
    const ScriptCommand* upcoming = Upcoming();
    if (upcoming == nullptr || !IsScreenDump(*upcoming)) return;
    TakeUpcoming();
    g_headless.active = true;
    Start(g_headless.current);
  }
}

void HeadlessShutdown() {
  for (FILE** log : {&g_headless.sound_log, &g_headless.speech_log}) {
    if (*log != nullptr) std::fclose(*log);
    *log = nullptr;
  }
}

// A log named by a host setting, appended to line by line; false when it cannot be opened.
// Opens a file a host setting names, as an ordinary file only: a FIFO would hold the start for
// ever and a directory cannot be read. Says why on standard error and gives -1 otherwise.
int OpenSettingFile(const std::string& path, int flags, const char* what) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat info;
  if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
  std::fprintf(stderr, "cannot open the %s %s: %s\n", what, path.c_str(),
               fd < 0 ? std::strerror(errno) : "not an ordinary file");
  if (fd >= 0) close(fd);
  return -1;
}

bool OpenLog(const std::optional<std::string>& path, const char* what, FILE*& log) {
  if (!path) return true;
  const int fd = OpenSettingFile(*path, O_WRONLY | O_CREAT | O_APPEND, what);
  if (fd < 0) return false;
  log = fdopen(fd, "a");
  if (log == nullptr) {
    close(fd);
    return false;
  }
  std::setvbuf(log, nullptr, _IOLBF, 0);
  return true;
}

int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2;
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t year_of_era = year - era * 400;
  int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// LX_CLOCK in the form 2026-12-22T10:00:00.
bool ParseClock(const std::string& text, int64_t& seconds) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month,
                                       &day, &hour, &minute, &second, &tail) != 6)
    return false;
  static constexpr int kDaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > kDaysInMonth[month - 1] ||
      (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
    return false;
  seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return true;
}
}  // namespace

bool OpenHeadlessBackend(const char* script_path) {
  const int fd = OpenSettingFile(script_path, O_RDONLY, "script");
  if (fd < 0) return false;
  // Every line is checked before the program starts, in a pass of its own; the run reads the
  // commands again as it takes them, so that a script of any size takes little memory.
  ScriptFile check;
  check.fd = fd;
  ScriptCommand command;
  std::string error;
  ScriptRead read = ScriptRead::kCommand;
  while ((read = ReadScriptCommand(check, command, error)) == ScriptRead::kCommand) {
  }
  if (read == ScriptRead::kBad || lseek(fd, 0, SEEK_SET) != 0) {
    std::fprintf(stderr, "%s: script line %d: %s\n", script_path, check.line_number,
                 read == ScriptRead::kBad ? error.c_str() : std::strerror(errno));
    close(fd);
    return false;
  }
  g_headless.script.fd = fd;
  g_headless.script_path = script_path;
  if (const auto& clock = CurrentHostSettings().clock) {
    if (!ParseClock(clock->c_str(), g_headless.start_local_seconds)) {
      std::fprintf(stderr, "LX_CLOCK=%s is not of the form 2026-12-22T10:00:00\n", clock->c_str());
      return false;
    }
  }
  if (!OpenLog(CurrentHostSettings().sound_log, "sound log", g_headless.sound_log) ||
      !OpenLog(CurrentHostSettings().speech_log, "speech log", g_headless.speech_log))
    return false;
  g_backend = Backend{
      HeadlessNowMs, HeadlessStartLocalSeconds, HeadlessPoll, HeadlessSound,   HeadlessSpeech,
      nullptr,       HeadlessKeepAlive,         nullptr,      HeadlessShutdown};
  return true;
}
