// Helpers shared by the tests: temporary directories (temp_dir.h), running the program headless
// under a script, and reading the screen dumps it writes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The lines joined with CR LF, each line ended, as DOS writes a text file.
std::string CrLfLines(const std::vector<std::string>& lines);
// The lines of a CR LF text (a run log, a settings file) without their CR LF.
std::vector<std::string> LogLines(const std::string& text);
// The lines of a text of LF lines (the speech log, what a program wrote) without their LF.
std::vector<std::string> LfLines(const std::string& text);

// Copies a screenshot to the folder that LX_KEEP_PNG names, as `name`, for a person to look at;
// without LX_KEEP_PNG it does nothing.
void KeepPng(const std::string& png_path, const std::string& name);

struct RunResult {
  int exit_status = -1;
  std::string stderr_text;
};

// The program the tests run: the built program, or the one LX_TEST_PROGRAM names (the same
// program built for another host).
std::string ProgramUnderTest();

// Runs `program` (default: ProgramUnderTest()) with LX_HEADLESS naming a script of `script` text,
// the given extra environment entries ("NAME=value", in this order, before the inherited ones,
// which they replace; LERNOX* entries of the host dropped) and the working directory `cwd` ("" =
// the current one).
RunResult RunHeadless(const std::string& script, const std::vector<std::string>& environment,
                      const std::string& cwd = "", const std::string& program = "");

// The same in two steps, for a test that acts on the running program (a signal) or runs several
// at once: StartHeadless returns when the program has started, FinishHeadless waits for its end.
// `in_child` runs in the child just before the program starts (a resource limit).
struct HeadlessProcess {
  pid_t pid = -1;
  std::string stderr_path;
  std::unique_ptr<TempDir> scratch;  // the script and the standard error file
};
HeadlessProcess StartHeadless(const std::string& script,
                              const std::vector<std::string>& environment,
                              const std::string& cwd = "",
                              const std::function<void()>& in_child = {},
                              const std::string& program = "");
// A program still running after `limit_s` seconds (0: no limit) is killed: a hang then fails the
// test with exit status kHung instead of holding it for ever.
inline constexpr int kHung = -2;
RunResult FinishHeadless(HeadlessProcess& process, int limit_s = 0);

// A binary P5 screen dump: width, height and one byte per pixel.
struct Pgm {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
Pgm ReadPgm(const std::string& path);

// A PNG decoded to 8-bit RGB, whatever its own colour type; empty when it is no readable PNG.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
  uint32_t At(int x, int y) const {
    const size_t at = static_cast<size_t>(y * width + x) * 3;
    return uint32_t{bytes[at]} << 16 | uint32_t{bytes[at + 1]} << 8 | bytes[at + 2];
  }
};
RgbImage ReadPng(const std::string& path);
