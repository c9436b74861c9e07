// Helpers shared by the tests: whole files, headless runs and screen dumps.
// They run the program as a child process so that a test sees exactly what a user would.
#include "support/test_support.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs the program on a script and hands back what it left behind. StartHeadless puts the script
// in a scratch directory, builds the child's environment and forks; FinishHeadless waits for that
// child and collects its status and stderr text; RunHeadless joins the two. The HeadlessProcess
// owns the scratch directory, so it must live until FinishHeadless has read the stderr file. The
// other functions handle whole files, images and splitting texts into lines.
extern char** environ;

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void KeepPng(const std::string& png_path, const std::string& name) {
  if (const char* keep = std::getenv("LX_KEEP_PNG"))
    std::filesystem::copy_file(png_path, std::string(keep) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// An LX_TEST_PROGRAM that is set but empty counts as not set.
std::string ProgramUnderTest() {
  const char* other = std::getenv("LX_TEST_PROGRAM");
  return other != nullptr && *other != '\0' ? std::string(other) : std::string(LX_EXE);
}

HeadlessProcess StartHeadless(const std::string& script,
                              const std::vector<std::string>& environment, const std::string& cwd,
                              const std::function<void()>& in_child, const std::string& program) {
  HeadlessProcess process;
  process.scratch = std::make_unique<TempDir>();
  std::string script_path = process.scratch->File("script.txt");
  process.stderr_path = process.scratch->File("stderr.txt");
  WriteFile(script_path, script);
  std::vector<std::string> env = environment;
  env.push_back("LX_HEADLESS=" + script_path);
  // The name keeps its '=', so that an entry for "PATH=" does not also match "PATHEXT=".
  auto given = [&](const std::string& text) {
    const std::string name = text.substr(0, text.find('=') + 1);
    for (const std::string& entry : environment)
      if (entry.rfind(name, 0) == 0) return true;
    return false;
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    // Variables of the caller's own shell must not steer the run: of the LERNOX and LX_ names the
    // child gets just those in `environment` and LX_HEADLESS.
    if (text.rfind("LERNOX", 0) == 0 || text.rfind("LX_", 0) == 0 || given(text)) continue;
    env.push_back(text);
  }
  std::vector<char*> envp;
  // These pointers go into the strings of `env`, which must not grow or change from here until
  // execve.
  for (auto& text : env) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::string exe = program.empty() ? ProgramUnderTest() : program;
  process.pid = fork();
  if (process.pid == 0) {
    // A failed setup step ends the child with its own status (120 to 122, or 127 when execve
    // fails), which the test sees as exit_status. _exit keeps the child from running the test
    // process's exit handlers.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(120);
    FILE* err = freopen(process.stderr_path.c_str(), "w", stderr);
    if (err == nullptr) _exit(121);
    FILE* in = freopen("/dev/null", "r", stdin);
    if (in == nullptr) _exit(122);
    if (in_child) in_child();
    char* argv[] = {exe.data(), nullptr};
    execve(exe.c_str(), argv, envp.data());
    _exit(127);
  }
  return process;
}

RunResult FinishHeadless(HeadlessProcess& process, int limit_s) {
  int status = 0;
  bool hung = false;
  // A limit of 0 or less waits without end; otherwise the child is polled every 10 ms.
  if (limit_s > 0) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
    while (waitpid(process.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        kill(process.pid, SIGKILL);
        hung = true;
        // Reaps the killed child, so that no zombie stays behind.
        waitpid(process.pid, &status, 0);
        break;
      }
      usleep(10000);
    }
  } else {
    waitpid(process.pid, &status, 0);
  }
  RunResult result;
  // A death by signal gives 128 plus its number, so SIGSEGV (11) reads as 139. A run killed at the
  // limit gives kHung instead of 137.
  result.exit_status = hung                ? kHung
                       : WIFEXITED(status) ? WEXITSTATUS(status)
                                           : 128 + WTERMSIG(status);
  result.stderr_text = ReadFile(process.stderr_path);
  return result;
}

RunResult RunHeadless(const std::string& script, const std::vector<std::string>& environment,
                      const std::string& cwd, const std::string& program) {
  HeadlessProcess process = StartHeadless(script, environment, cwd, {}, program);
  return FinishHeadless(process);
}

Pgm ReadPgm(const std::string& path) {
  std::string bytes = ReadFile(path);
  Pgm pgm;
  std::istringstream header(bytes);
  std::string magic;
  int max_value = 0;
  header >> magic >> pgm.width >> pgm.height >> max_value;
  if (magic != "P5") return Pgm{};
  // One whitespace byte parts the header from the pixels: in "P5\n640 480\n255\n" reading stops at
  // offset 14 and the pixels start at 15.
  auto offset = static_cast<size_t>(header.tellg()) + 1;
  pgm.pixels.assign(bytes.begin() + static_cast<long>(offset), bytes.end());
  return pgm;
}

RgbImage ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return RgbImage{};
  image.format = PNG_FORMAT_RGB;
  RgbImage rgb;
  rgb.bytes.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return RgbImage{};
  }
  rgb.width = static_cast<int>(image.width);
  rgb.height = static_cast<int>(image.height);
  return rgb;
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A final newline adds no empty line, but empty lines in between stay: "a\n\nb\n" gives "a", "",
// "b". A '\r' stays in its line.
std::vector<std::string> LfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Splits at "\r\n" alone, so a lone '\n' stays inside its line; a last line without an ending
// still counts.
std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
