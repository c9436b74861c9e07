// The outside programs in the page, where no process can start: the editor is a text area over
// the canvas, the print system the browser's print dialog. The editor gets the file in UTF-8 and
// its text goes back in the file's own encoding and line ends.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/web_parts.h"
#include "platform/internal/dos_host.h"

// The page's editor on `text` under the title `name`: the edited text, or null when cancelled.
EM_ASYNC_JS(char*, lx_page_edit, (const char* name, const char* text), {
  const edited = await Module.lxPage.edit(UTF8ToString(name), UTF8ToString(text));
  if (edited == null) return 0;
  const bytes = lengthBytesUTF8(edited) + 1;
  const copy = _malloc(bytes);
  stringToUTF8(edited, copy, bytes);
  return copy;
});
EM_JS(void, lx_page_print, (const char* text), { Module.lxPage.print(UTF8ToString(text)); });

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

DosTextForm FormOf(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosTextForm{};
  char buffer[4096];
  DosTextForm form = DosDetectTextForm(fd, buffer, sizeof buffer);
  close(fd);
  return form;
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out.push_back(c);
  return out;
}

// The whole file; empty when it cannot be read. (The C library's streams would bring the
// locale machinery into the page for this one read.)
std::string ReadWhole(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[16384];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return bytes;
}

bool WriteWhole(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// Writes the file whole under a temporary name, then puts it in place.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string temp = DosJoinHost(dir, "." + path.substr(slash + 1) + ".edit");
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = WriteWhole(fd, bytes);
  if (close(fd) != 0 || !written) {
    unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
  DosListingChanged(dir);
  return true;
}

int Edit(const std::string& path) {
  std::string bytes = ReadWhole(path);
  const DosTextForm form = FormOf(path);
  const DosTextEncoding encoding = form.encoding;
  if (encoding == DosTextEncoding::kUtf8Bom) bytes.erase(0, 3);
  const bool crlf = form.line_end == "\r\n";
  std::string utf8 = encoding == DosTextEncoding::kCp437 ? DosCp437ToUtf8(bytes) : bytes;
  std::string name = path.substr(path.rfind('/') + 1);
  char* edited = lx_page_edit(name.c_str(), WithoutCarriageReturns(utf8).c_str());
  if (edited == nullptr) return 0;
  std::string text = edited;
  std::free(edited);
  std::string out;
  if (encoding == DosTextEncoding::kUtf8Bom) out = kBom;
  std::string body = encoding == DosTextEncoding::kCp437 ? DosUtf8ToCp437(text) : text;
  for (char c : body) {
    if (c == '\n' && crlf) out.push_back('\r');
    out.push_back(c);
  }
  return ReplaceFile(path, out) ? 0 : 1;
}

}  // namespace

int WebRunProgram(const std::vector<std::string>& argv, const std::string* input) {
  if (input != nullptr) {
    lx_page_print(input->c_str());
    return 0;
  }
  if (argv.size() < 2) return -1;
  return Edit(argv.back());
}
