// Running the built lernox-tool (or another program of the launcher's) as a user runs it: words, a
// working directory, and what it prints on its two streams with its exit status.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/test_support.h"

struct ToolRun {
  int status = -1;
  std::string out, err;
  long max_rss_kib = 0;  // the most memory it held
};

// Starts `program` in `cwd` with its standard output and error going to the two files; its
// process id.
inline pid_t StartToolProgram(const char* program, const std::vector<std::string>& words,
                              const std::string& cwd, const std::string& out_path = "/dev/null",
                              const std::string& err_path = "/dev/null") {
  std::vector<std::string> argv_text = {program};
  argv_text.insert(argv_text.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& word : argv_text) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT, 0600);
  pid_t pid = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline pid_t StartTool(const std::vector<std::string>& words, const std::string& cwd) {
  return StartToolProgram(LX_TOOL, words, cwd);
}

// Runs `program` with the words in `cwd` and waits for it.
inline ToolRun RunToolProgram(const char* program, const std::vector<std::string>& words,
                              const std::string& cwd) {
  TempDir streams("lxtoolrun");
  const std::string out_path = streams.File("out"), err_path = streams.File("err");
  ToolRun run;
  if (const pid_t pid = StartToolProgram(program, words, cwd, out_path, err_path); pid > 0) {
    int wait_status = 0;
    rusage usage{};
    wait4(pid, &wait_status, 0, &usage);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    run.max_rss_kib = usage.ru_maxrss;
  }
  run.out = ReadFile(out_path);
  run.err = ReadFile(err_path);
  return run;
}

inline ToolRun RunTool(const std::vector<std::string>& words, const std::string& cwd) {
  return RunToolProgram(LX_TOOL, words, cwd);
}
