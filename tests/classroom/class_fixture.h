// The class tests' server and pupils: Debian's Apache with mod_dav on a free port of 127.0.0.1
// (configured by tests/classroom/webdav/), a pupil's folder with LERNOX naming it, and what the
// tests read back.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lernox/tool_run.h"

inline constexpr std::string_view kHistoryHeader =
    "art,zeit,bibliothek,pfad,datensatz,frage,eingabe,richtig,modus,ms,anzahl\n";

// The user and group id of www-data, whom Apache serves as when the tests run as root.
inline unsigned WwwData() {
  const passwd* entry = getpwnam("www-data");
  return entry != nullptr ? entry->pw_uid : 33;
}

// A socket on a free port of 127.0.0.1: listening, or closed again for a server to take its port.
struct LoopbackSocket {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  explicit LoopbackSocket(bool listening) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    if (listening) listen(fd, 16);
  }
  ~LoopbackSocket() { close(fd); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
};

inline int FreePort() {
  return LoopbackSocket(false).port;
}

// The test's own Apache, with its folders in a temporary folder.
struct DavServer {
  TempDir dir{"lxdav"};
  int port = FreePort();
  int start_status = -1;

  DavServer() { Start(); }
  ~DavServer() { Stop(); }
  void Start() {
    const std::string command = std::string("sh ") + LX_DAV_SCRIPT + " " + dir.path + " " +
                                std::to_string(port) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    start_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Stop() {
    const std::string pid_text = ReadFile(dir.File("apache.pid"));
    if (pid_text.empty()) return;
    const pid_t pid = std::atoi(pid_text.c_str());
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) usleep(50'000);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  std::string Lists() const { return dir.File("www/dav/listen"); }
  std::string HandIns() const { return dir.File("www/dav/abgaben"); }
  // A file on the server, owned by the user Apache serves as.
  void Put(const std::string& path, const std::string& bytes) const {
    WriteFile(path, bytes);
    if (geteuid() == 0) {
      EXPECT_EQ(chown(path.c_str(), WwwData(), WwwData()), 0);
    }
  }
};

// A pupil's folder, with LERNOX naming it for the commands.
struct Pupil {
  TempDir folder{"lxpupil"};
  ToolRun Run(const std::vector<std::string>& words) const {
    setenv("LERNOX", folder.path.c_str(), 1);
    return RunToolProgram(LX_KLASSE, words, folder.path);
  }
  void Connect(const DavServer& server, const std::string& code) const {
    const ToolRun run = Run({"klasse", "verbinden", server.Url("/dav/listen/"),
                             server.Url("/dav/abgaben/"), "--code", code});
    ASSERT_EQ(run.status, 0) << run.err;
  }
};

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#define SKIP_WITHOUT_SERVER(server)                                                  \
  if ((server).start_status == 77) GTEST_SKIP() << "Apache with mod_dav is missing"; \
  ASSERT_EQ((server).start_status, 0)
