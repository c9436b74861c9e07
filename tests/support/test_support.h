// Helpers shared by the tests: temporary directories, running the program headless under a script,
// and reading the screen dumps it writes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A fresh directory under /tmp, removed with everything in it when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string File(const std::string& name) const { return path + "/" + name; }
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

struct RunResult {
  int exit_status = -1;
  std::string stderr_text;
};

// Runs `program` (default: the built program) with LX_HEADLESS naming a script of `script` text,
// the given extra environment entries ("NAME=value", in this order, before the inherited ones,
// LERNOX* entries of the host dropped) and the working directory `cwd` ("" = the current one).
RunResult RunHeadless(const std::string& script, const std::vector<std::string>& environment,
                      const std::string& cwd = "", const std::string& program = "");

// A binary P5 screen dump: width, height and one byte per pixel.
struct Pgm {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};
Pgm ReadPgm(const std::string& path);
