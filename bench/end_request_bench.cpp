// Benchmark of how soon a request to end is served while a library of 32,766 lines is validated
// over and over: SIGTERM at a random moment, time until the process has ended; against the time
// one validation takes, the longest a request would wait if only the next poll served it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "library/library.h"
#include "platform/internal/backend.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

constexpr int kRecords = (kMaxLibraryLines - 1) / 5;
constexpr int kSignals = 20;

using Clock = std::chrono::steady_clock;

void WriteLibrary(const std::string& host_path) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln\r\n";
  for (int record = 1; record <= kRecords; ++record)
    out << "(\r\nFrage " << record << "\r\n#\r\nAntwort " << record << "\r\n)\r\n";
}

void OnTerm(int) {
  PlatformRequestEnd();
}

void Validate(const std::string& dos_path) {
  FakeBackend backend;
  backend.answer_keys_with_esc = true;
  SetScreenMode(ScreenMode::kGraphics);
  ValidateLibrary(dos_path);
}

}  // namespace

int main() {
  TempDir dir("lxbench-end");
  const std::string host_path = dir.File("LANG.BIB");
  WriteLibrary(host_path);
  const std::string dos_path = "C:" + host_path;

  auto start = Clock::now();
  Validate(dos_path);
  double validation_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  std::mt19937 random(1);
  std::uniform_int_distribution<int> delay_us(20000, 200000);
  std::vector<double> served_ms;
  for (int i = 0; i < kSignals; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      signal(SIGTERM, OnTerm);
      PlatformSetEndRequestHandler([] { _exit(0); });
      while (true) Validate(dos_path);
    }
    usleep(static_cast<useconds_t>(delay_us(random)));
    auto sent = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    served_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  }
  std::sort(served_ms.begin(), served_ms.end());
  std::printf("one validation of %d lines: %.1f ms\n", kMaxLibraryLines, validation_ms);
  std::printf("SIGTERM to the end of the process, %d times: median %.2f ms, slowest %.2f ms\n",
              kSignals, served_ms[served_ms.size() / 2], served_ms.back());
  return 0;
}
