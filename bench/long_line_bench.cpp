// Benchmark of a library of one 100 MB line (a binary file given the library's name): the peak
// memory and the time of its validation, each run in a process of its own, against the floors of
// reading the same file with a plain std::getline (which holds the whole line) and with plain
// 64 KiB reads (which hold nothing), in alternating runs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kLineBytes = 100u * 1000u * 1000u;
constexpr int kRounds = 3;

// Bytes of every value but the line ends and Ctrl-Z, written a block at a time.
void WriteOneLine(const std::string& path) {
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(i * 131 + 7);
    block[i] = static_cast<char>(c == '\r' || c == '\n' || c == 0x1A ? 'x' : c);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::size_t written = 0; written < kLineBytes; written += block.size())
    out.write(block.data(),
              static_cast<std::streamsize>(std::min(block.size(), kLineBytes - written)));
}

struct Measure {
  double seconds = 0;
  long peak_kb = 0;
};

// Runs `work` in a child process; its time and its peak resident memory.
Measure InChild(const std::function<void()>& work) {
  std::fflush(stdout);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    work();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return Measure{took.count(), usage.ru_maxrss};
}

}  // namespace

int main() {
  TempDir dir("lxbench-line");
  const std::string host_path = dir.File("BINAER.BIB");
  WriteOneLine(host_path);

  auto validate = [&] {
    FakeBackend backend;
    backend.answer_keys_with_esc = true;
    SetScreenMode(ScreenMode::kGraphics);
    ValidateLibrary("C:" + host_path);
    std::printf("  validation: status %d, line 1 kept with %zu bytes\n", LibraryStatus,
                GlobalQuestion.size());
  };
  auto getline_floor = [&] {
    std::ifstream in(host_path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (line.size() != kLineBytes) std::puts("  getline: short line");
  };
  auto read_floor = [&] {
    int fd = open(host_path.c_str(), O_RDONLY);
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0;
    for (ssize_t got; (got = read(fd, buffer.data(), buffer.size())) > 0;)
      total += static_cast<std::size_t>(got);
    close(fd);
    if (total != kLineBytes) std::puts("  read: short file");
  };
  auto idle = [] {};

  std::printf("one line of %zu bytes; peak resident memory of each process\n", kLineBytes);
  for (int round = 1; round <= kRounds; ++round) {
    Measure base = InChild(idle);
    Measure ours = InChild(validate);
    Measure lines = InChild(getline_floor);
    Measure reads = InChild(read_floor);
    std::printf(
        "round %d: idle %ld KB | validation %ld KB %.2f s | std::getline %ld KB %.2f s | "
        "64 KiB reads %ld KB %.2f s\n",
        round, base.peak_kb, ours.peak_kb, ours.seconds, lines.peak_kb, lines.seconds,
        reads.peak_kb, reads.seconds);
  }
  return 0;
}
