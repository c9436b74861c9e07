// The host files of the commands: an input read whole, an output that replaces its file only
// complete and accepted, and the test whether two names are one file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "lernox/lernox_tool.h"

// Reads a host file into memory, replaces one by way of a scratch file, and compares two names by
// the file they reach. Failures come back as error texts: ReadHostFile returns false and leaves
// bytes alone, ReplaceHostFile returns the text itself, empty on success.
bool ReadHostFile(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) {
    error = std::strerror(EISDIR);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  std::ostringstream whole;
  whole << in.rdbuf();
  if (in.bad()) {
    error = std::strerror(errno);
    return false;
  }
  bytes = std::move(whole).str();
  return true;
}

std::string ReplaceHostFile(const std::string& path, std::string_view bytes,
                            std::string (*accept)(const std::string& written_path)) {
  // Beside the target, since rename cannot cross file systems; the process number keeps two runs
  // apart.
  const std::string scratch = path + "." + std::to_string(getpid()) + ".tmp";
  {
    // The block closes the stream before accept opens the scratch file by name.
    std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
    if (!out) return std::strerror(errno);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      const std::string error = std::strerror(errno);
      std::remove(scratch.c_str());
      return error;
    }
  }
  std::string refusal = accept != nullptr ? accept(scratch) : "";
  if (refusal.empty() && std::rename(scratch.c_str(), path.c_str()) != 0)
    refusal = std::strerror(errno);
  if (!refusal.empty()) std::remove(scratch.c_str());
  return refusal;
}

bool SameHostFile(const std::string& a, const std::string& b) {
  std::error_code code;
  // With an error code nothing is thrown: an output that does not exist yet gives false.
  return std::filesystem::equivalent(a, b, code);
}
