// Text files: line ends CR LF, LF and CR, Ctrl-Z, NUL and every other byte kept, lines cut at
// 32,767 bytes, input fields, writing with CR LF, new files under DOS names, outputs that replace
// a file only when complete, appends that leave no torn line, special files refused, the errors
// of the trap, and a request to end served while reading, also inside a huge line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/dos_test_tree.h"
#include "platform/internal/backend.h"
#include "platform/platform.h"

namespace {

// A listening Unix socket at `path`; stays until the test process ends.
void BindSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  listen(fd, 1);
}

// The names in a host directory, hidden ones included.
std::vector<std::string> HostNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process whose files may grow to `limit_bytes` only (writes past it fail
// as on a full disk) and returns its exit status.
template <typename Body>
int WithFileSizeLimit(rlim_t limit_bytes, Body body) {
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{limit_bytes, limit_bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using Lines = std::vector<std::string>;

// Reads `content` with `read` until the end-of-file test says it is done, then once more past
// the end, which must be error 62.
Lines ReadAll(const DosTestTree& tree, const std::string& content, std::string (*read)(int)) {
  WriteFile(tree.Host("in.txt"), content);
  int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
  Lines lines;
  while (!DosEof(handle) && lines.size() < 100) lines.push_back(read(handle));
  DosArmErrorTrap();
  EXPECT_EQ(read(handle), "");
  EXPECT_EQ(DosDisarmErrorTrap(), 62);
  DosClose(handle);
  return lines;
}

// The lines DosNextSourceLine gives for `content` until it says the file has ended.
Lines NextSourceLines(const DosTestTree& tree, const std::string& content) {
  WriteFile(tree.Host("in.txt"), content);
  int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
  Lines lines;
  std::string storage;
  for (std::string_view line; lines.size() < 100 && DosNextSourceLine(handle, line, storage);)
    lines.emplace_back(line);
  EXPECT_TRUE(DosEof(handle));
  DosClose(handle);
  return lines;
}

// Passes over the first line of `content`, then reads the second.
std::string ReadAfterSkip(const DosTestTree& tree, const std::string& content) {
  WriteFile(tree.Host("in.txt"), content);
  int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
  DosSkipLine(handle);
  std::string line = DosReadLine(handle);
  DosClose(handle);
  return line;
}

TEST(DosFiles, LineEndsAndBytes) {
  DosTestTree tree;
  using namespace std::string_literals;
  struct Case {
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {"eins\r\nzwei\r\n", {"eins", "zwei"}},
      {"eins\nzwei\n", {"eins", "zwei"}},
      {"eins\rzwei\r", {"eins", "zwei"}},
      {"a\r\n\nb\rc\n\r", {"a", "", "b", "c", ""}},
      {"a\r\nletzte", {"a", "letzte"}},
      {"a\r\nb\x1A"
       "danach\r\n",
       {"a", "b"}},
      {"\x1A"
       "x\r\n",
       {}},
      {"x\0y\r\n\0\r\n"s, {"x\0y"s, "\0"s}},
      {"\t\x84\xE1 \xFF  \r\n", {"\t\x84\xE1 \xFF  "}},
      {"\r\n", {""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(tree, c.content, DosReadLine), c.lines);
    EXPECT_EQ(NextSourceLines(tree, c.content), c.lines);
  }
  // Passing over the first line leaves the reading where reading it would.
  for (const Case& c : cases) {
    if (c.lines.size() < 2) continue;
    EXPECT_EQ(ReadAfterSkip(tree, c.content), c.lines[1]);
  }

  // A stop at every place of an eight-byte word, among bytes one bit off the stops.
  for (std::size_t length = 0; length <= 17; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line.push_back("\x0B\x0C\x0E\x1B\x8D\x8A\x9A"[i % 7]);
    EXPECT_EQ(ReadAll(tree, line + "\n" + line + "\r\n" + line + "\r" + line + ".\x1A" + line,
                      DosReadLine),
              (Lines{line, line, line, line + "."}))
        << length;
  }

  std::string long_line;
  for (int i = 0; i < (1 << 20); ++i) long_line.push_back(static_cast<char>('a' + i % 26));
  // A line keeps its first 32,767 bytes; the rest of it is skipped as part of the same line.
  Lines lines = ReadAll(tree, long_line + "\r\nEnde", DosReadLine);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0] == long_line.substr(0, 32767));
  EXPECT_EQ(lines[1], "Ende");
  EXPECT_EQ(ReadAfterSkip(tree, long_line + "\r\nEnde"), "Ende");
  EXPECT_EQ(NextSourceLines(tree, long_line + "\r\nEnde"), lines);
  // Around the longest line, also when the whole of it lies in the buffer.
  for (std::size_t length : {32766u, 32767u, 32768u}) {
    EXPECT_EQ(NextSourceLines(tree, long_line.substr(0, length) + "\nB\n"),
              (Lines{long_line.substr(0, std::min<std::size_t>(length, kDosMaxLineBytes)), "B"}))
        << length;
  }
  EXPECT_EQ(ReadAll(tree, long_line.substr(0, 32767) + "\nB", DosReadLine).at(0).size(), 32767u);
  EXPECT_EQ(ReadAll(tree, long_line.substr(0, 32768) + "\rB", DosReadLine).at(0).size(), 32767u);
  // CR and LF of one line end on both sides of a read of 64 KiB.
  std::string filler(65535, 'x');
  EXPECT_EQ(ReadAll(tree, filler + "\r\nB\r\n", DosReadLine),
            (Lines{filler.substr(0, 32767), "B"}));
  EXPECT_EQ(NextSourceLines(tree, filler + "\r\nB\r\n"), (Lines{filler.substr(0, 32767), "B"}));
}

// A buffered line is taken only when it lies whole in the buffer with its line end (a first read
// fills the buffer); for any other nothing is read, and the next read gives that line.
TEST(DosFiles, ABufferedLineIsTakenOnlyWhenWholeInTheBuffer) {
  DosTestTree tree;
  const std::string long_line(40000, 'x');
  const struct {
    std::string content;
    Lines buffered;
    std::string next;  // empty: the file has ended
  } cases[] = {
      {"a\r\nb", {"a"}, "b"},  // no line end after the last line
      {"a\nb\r", {"a"}, "b"},  // a CR at the buffer's end, which LF may follow
      {"a\r\n\x1A"
       "b\r\n",
       {"a"},
       ""},
      {long_line + "\r\nc\r\n", {}, long_line.substr(0, kDosMaxLineBytes)},
  };
  for (const auto& c : cases) {
    WriteFile(tree.Host("in.txt"), "0\r\n" + c.content);
    int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
    EXPECT_EQ(DosReadLine(handle), "0");
    Lines buffered;
    for (std::string_view line; DosNextBufferedSourceLine(handle, line);)
      buffered.emplace_back(line);
    EXPECT_EQ(buffered, c.buffered) << c.content.substr(0, 8);
    EXPECT_EQ(DosEof(handle), c.next.empty());
    if (!c.next.empty()) {
      EXPECT_TRUE(DosReadLine(handle) == c.next) << c.content.substr(0, 8);
    }
    DosClose(handle);
  }
}

// Short lines up to a line end whose CR is the last byte of the first read of 64 KiB, followed by
// LF, by the next line, or by Ctrl-Z: read, passed over and read as their bytes, in code page 437
// and in UTF-8.
TEST(DosFiles, ShortLinesUpToALineEndAcrossARead) {
  DosTestTree tree;
  struct Case {
    std::string after_cr;
    Lines last_lines;
  } cases[] = {{"\nB\r\n", {"zzz", "B"}},
               {"B\r\n", {"zzz", "B"}},
               {"\x1A"
                "B\r\n",
                {"zzz"}}};
  constexpr int kShortLines = 5461;  // 12 bytes each, so that the CR after "zzz" is byte 65,535
  const struct {
    std::string ten_bytes, read;
  } forms[] = {{"yyyyyyyyyy", "yyyyyyyyyy"}, {"äöüßé", std::string("äöüßé"_cp)}};
  for (const auto& [ten_bytes, read_as] : forms) {
    for (const Case& c : cases) {
      std::string content;
      for (int i = 0; i < kShortLines; ++i) content += ten_bytes + "\r\n";
      WriteFile(tree.Host("in.txt"), content + "zzz\r" + c.after_cr);
      Lines expected(kShortLines, read_as);
      expected.insert(expected.end(), c.last_lines.begin(), c.last_lines.end());
      Lines read, sources;
      int handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
      while (!DosEof(handle)) read.push_back(DosReadLine(handle));
      DosClose(handle);
      EXPECT_EQ(read, expected) << ten_bytes << " " << c.after_cr.size();
      handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
      for (int i = 0; i < kShortLines; ++i) DosSkipLine(handle);
      EXPECT_EQ(DosReadLine(handle), "zzz");
      EXPECT_EQ(DosEof(handle), c.last_lines.size() == 1);
      DosClose(handle);
      handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
      for (std::string source; !DosEof(handle);) {
        DosReadSourceLine(handle, source);
        sources.push_back(source);
      }
      DosClose(handle);
      expected.assign(kShortLines, ten_bytes);
      expected.insert(expected.end(), c.last_lines.begin(), c.last_lines.end());
      EXPECT_EQ(sources, expected);
      handle = DosOpen("D:\\IN.TXT", DosOpenMode::kInput);
      sources.clear();
      std::string storage;
      for (std::string_view line; DosNextSourceLine(handle, line, storage);)
        sources.emplace_back(line);
      DosClose(handle);
      EXPECT_EQ(sources, expected);
    }
  }
}

TEST(DosFiles, InputFields) {
  DosTestTree tree;
  struct Case {
    std::string content;
    Lines fields;
  };
  const Case cases[] = {
      {"A1\r\nA2\r\n", {"A1", "A2"}},
      {"   A1  ,B2 \r\n", {"A1", "B2"}},
      {"\"x, y\" , danach\r\n", {"x, y", "danach"}},
      {"  \"  innen  \"  \r\nz", {"  innen  ", "z"}},
      {"\r\nX\r\n\r\n", {"", "X", ""}},
      {"a,\r\nb,,c", {"a", "", "b", "", "c"}},
      {"A\nB\rC", {"A", "B", "C"}},
      {"\"offen", {"offen"}},
      {"c:\\dos\\edit.com\r\n", {"c:\\dos\\edit.com"}},
      {"EIN\x1A"
       "AUS\r\n",
       {"EIN"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadAll(tree, c.content, DosReadField), c.fields) << c.content;
}

TEST(DosFiles, WritingAppendingAndNewNames) {
  DosTestTree tree;
  using namespace std::string_literals;
  int handle = DosOpen("D:\\KURSE\\neu.bib", DosOpenMode::kOutput);
  DosWriteLine(handle, "eins");
  DosWriteLine(handle, "");
  DosWriteLine(handle, "zw\0ei\x84"s);
  DosWrite(handle, "ohne Ende");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/NEU.BIB")), "eins\r\n\r\nzw\0ei\x84\r\nohne Ende"s);

  handle = DosOpen("D:\\KURSE\\NEU.BIB", DosOpenMode::kAppend);
  DosWriteLine(handle, "dazu");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/NEU.BIB")), "eins\r\n\r\nzw\0ei\x84\r\nohne Endedazu\r\n"s);

  // Output truncates the existing file whose name matches without regard to case.
  handle = DosOpen("D:\\KURSE\\mathe.bib", DosOpenMode::kOutput);
  DosWriteLine(handle, "neu");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), "neu\r\n");

  handle = DosOpen("D:\\LOG.TXT", DosOpenMode::kAppend);
  DosWriteLine(handle, "erste");
  DosClose(handle);
  EXPECT_EQ(ReadFile(tree.Host("LOG.TXT")), "erste\r\n");

  // A settings file of 20 entries, some empty, reads back entry for entry.
  Lines entries = {
      "1", "", "EIN", "GESICHT", "GESICHT", "EIN", "DAUER", "DAUER", "AUS", "c:\\dos\\edit.com",
      "",  "", "",    "",        "",        "",    "",      "",      "",    ""};
  handle = DosOpen("D:\\LERNOX.SET", DosOpenMode::kOutput);
  for (const std::string& entry : entries) DosWriteLine(handle, entry);
  DosClose(handle);
  handle = DosOpen("D:\\LERNOX.SET", DosOpenMode::kInput);
  Lines read;
  for (std::size_t i = 0; i < entries.size(); ++i) read.push_back(DosReadField(handle));
  EXPECT_TRUE(DosEof(handle));
  DosClose(handle);
  EXPECT_EQ(read, entries);
}

TEST(DosFiles, BytesOfABinaryFile) {
  DosTestTree tree;
  std::string font(4103, '\0');
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7);
  WriteFile(tree.Host("lernox.fnt"), font);
  int handle = DosOpen("D:\\LERNOX.FNT", DosOpenMode::kBinary);
  EXPECT_EQ(DosReadBytes(handle, 7), font.substr(0, 7));
  EXPECT_EQ(DosReadBytes(handle, 4096), font.substr(7));  // Ctrl-Z bytes are data here
  EXPECT_TRUE(DosEof(handle));
  DosArmErrorTrap();
  DosReadBytes(handle, 1);
  EXPECT_EQ(DosDisarmErrorTrap(), 62);
  DosClose(handle);
}

TEST(DosFiles, ErrorsTheTrapSees) {
  DosTestTree tree;
  DosTestTree::MapDrives("D=" + tree.dir.path + ";F=/dev");
  std::filesystem::create_symlink("/dev/zero", tree.Host("Kurse/zero.bib"));
  BindSocket(tree.Host("Kurse/socket"));
  struct Case {
    const char* path;
    DosOpenMode mode;
    int error;
  };
  const Case cases[] = {
      {"D:\\KURSE\\FEHLT.BIB", DosOpenMode::kInput, 53},
      {"D:\\FEHLT\\MATHE.BIB", DosOpenMode::kInput, 76},
      {"D:\\FEHLT\\NEU.BIB", DosOpenMode::kOutput, 76},
      {"D:\\KURSE\\README\\X", DosOpenMode::kInput, 76},
      {"Q:\\MATHE.BIB", DosOpenMode::kInput, 68},
      {"D:\\KURSE", DosOpenMode::kInput, 75},
      {"D:\\KURSE\\UNTER\\", DosOpenMode::kOutput, 75},
      {"D:\\KURSE\\BROKEN.BIB", DosOpenMode::kInput, 53},
      {"D:\\KURSE\\*.BIB", DosOpenMode::kInput, 64},
      {"D:\\KURSE\\A+B.BIB", DosOpenMode::kOutput, 64},
      {"", DosOpenMode::kInput, 64},
      {"D:\\KURSE\\\\MATHE.BIB", DosOpenMode::kInput, 76},
      // What is not an ordinary file is refused at once, never waited for.
      {"D:\\KURSE\\FIFO", DosOpenMode::kInput, 75},
      {"D:\\KURSE\\FIFO", DosOpenMode::kBinary, 75},
      {"D:\\KURSE\\FIFO", DosOpenMode::kAppend, 68},
      {"D:\\KURSE\\ZERO.BIB", DosOpenMode::kInput, 75},
      {"D:\\KURSE\\ZERO.BIB", DosOpenMode::kAppend, 75},
      {"D:\\KURSE\\SOCKET", DosOpenMode::kInput, 68},
      // An output replaces an ordinary file only.
      {"D:\\KURSE\\FIFO", DosOpenMode::kOutput, 75},
      {"D:\\KURSE\\ZERO.BIB", DosOpenMode::kOutput, 75},
      {"F:\\FULL", DosOpenMode::kOutput, 75},
      {"F:\\ZERO", DosOpenMode::kInput, 75},
      {"D:\\KURSE\\\\NEU.BIB", DosOpenMode::kOutput, 76},
      {"D:/KURSE//MATHE.BIB", DosOpenMode::kAppend, 76},
      {"LPT1", DosOpenMode::kInput, 75},
  };
  for (const Case& c : cases) {
    DosArmErrorTrap();
    int handle = DosOpen(c.path, c.mode);
    EXPECT_EQ(handle, 0) << c.path;
    // A failed open reads as an empty file and takes writes without effect.
    EXPECT_TRUE(DosEof(handle));
    DosWriteLine(handle, "nichts");
    DosClose(handle);
    EXPECT_EQ(DosDisarmErrorTrap(), c.error) << c.path;
  }

  if (geteuid() != 0) {
    chmod(tree.Host("Kurse/Unter").c_str(), 0500);
    DosArmErrorTrap();
    DosClose(DosOpen("D:\\KURSE\\UNTER\\NEU.BIB", DosOpenMode::kOutput));
    EXPECT_EQ(DosDisarmErrorTrap(), 70);
    chmod(tree.Host("Kurse/Unter").c_str(), 0700);
  }
}

// An output goes to a hidden file beside the old one, which stays untouched until the close
// replaces it whole; an output never closed, or one whose writes failed, leaves the old file.
TEST(DosFiles, OutputReplacesTheOldFileOnlyWhenComplete) {
  DosTestTree tree;
  const std::string old_text = "Kurse/Mathe.BIB";
  const std::vector<std::string> before = HostNames(tree.Host("Kurse"));
  int handle = DosOpen("D:\\KURSE\\MATHE.BIB", DosOpenMode::kOutput);
  DosWriteLine(handle, std::string(100000, 'n'));  // more than one buffer has gone out
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), old_text);
  int reader = DosOpen("D:\\KURSE\\MATHE.BIB", DosOpenMode::kInput);
  EXPECT_EQ(DosReadLine(reader), old_text);
  DosClose(reader);
  DosReset();  // as the fatal report does: the unfinished output goes
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), old_text);
  EXPECT_EQ(HostNames(tree.Host("Kurse")), before);

  // Through a link the file it names is replaced and the link stays; the mode stays too.
  chmod(tree.Host("Kurse/Mathe.BIB").c_str(), 0640);
  handle = DosOpen("D:\\KURSE\\LINK.BIB", DosOpenMode::kOutput);
  DosWriteLine(handle, "neu");
  DosClose(handle);
  EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("Kurse/link.bib")));
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), "neu\r\n");
  struct stat info;
  ASSERT_EQ(stat(tree.Host("Kurse/Mathe.BIB").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(HostNames(tree.Host("Kurse")), before);

  // A disk that fills up: the old file stays byte for byte, the hidden file goes.
  int status = WithFileSizeLimit(1000, [] {
    DosArmErrorTrap();
    int full = DosOpen("D:\\KURSE\\MATHE.BIB", DosOpenMode::kOutput);
    for (int i = 0; i < 100; ++i) DosWriteLine(full, std::string(1000, 'x'));
    DosClose(full);
    _exit(DosDisarmErrorTrap());
  });
  EXPECT_EQ(status, 61);
  EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), "neu\r\n");
  EXPECT_EQ(HostNames(tree.Host("Kurse")), before);

  // A file that may not be written stays, as when it was written over in place.
  if (geteuid() != 0) {
    chmod(tree.Host("Kurse/Mathe.BIB").c_str(), 0440);
    DosArmErrorTrap();
    DosClose(DosOpen("D:\\KURSE\\MATHE.BIB", DosOpenMode::kOutput));
    EXPECT_EQ(DosDisarmErrorTrap(), 70);
    EXPECT_EQ(ReadFile(tree.Host("Kurse/Mathe.BIB")), "neu\r\n");
  }
}

// A new name's output takes the name only while nothing holds it: a file or a directory that
// took it while the output was written stays as it was, the output goes without a trace and the
// close says so; a free name is taken as by any output.
TEST(DosFiles, ANewNameIsTakenOnlyWhenFree) {
  DosTestTree tree;
  const std::vector<std::string> before = HostNames(tree.Host("Kurse"));
  for (const bool directory : {false, true}) {
    SCOPED_TRACE(directory ? "a directory" : "a file");
    const std::string taken = tree.Host("Kurse/FEHLER.BIB");
    int handle = DosOpenNew("D:\\KURSE\\FEHLER.BIB");
    DosWriteLine(handle, "meine Fehler");
    if (directory)
      std::filesystem::create_directory(taken);
    else
      WriteFile(taken, "die des anderen\r\n");
    EXPECT_FALSE(DosCloseNew(handle));
    if (directory)
      EXPECT_TRUE(std::filesystem::is_empty(taken));
    else
      EXPECT_EQ(ReadFile(taken), "die des anderen\r\n");
    // Taken before the open, too.
    handle = DosOpenNew("D:\\KURSE\\fehler.bib");
    DosWriteLine(handle, "meine Fehler");
    EXPECT_FALSE(DosCloseNew(handle));
    std::filesystem::remove(taken);
    EXPECT_EQ(HostNames(tree.Host("Kurse")), before);
  }
  const int handle = DosOpenNew("D:\\KURSE\\FEHLER.BIB");
  DosWriteLine(handle, "meine Fehler");
  EXPECT_TRUE(DosCloseNew(handle));
  EXPECT_EQ(ReadFile(tree.Host("Kurse/FEHLER.BIB")), "meine Fehler\r\n");
}

// A line appended to a log goes out in one write with its CR LF; when the disk takes only part
// of it, the part is cut off again, so the next line starts on a line of its own.
// A FIFO with a reader under an output's name takes nothing: 75, at the open or, when it took the
// name while the output was written, at the close.
TEST(DosFiles, AnOutputNeverGoesIntoAFifo) {
  DosTestTree tree;
  const std::string fifo = tree.Host("ROHR.TXT");
  mkfifo(fifo.c_str(), 0600);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  DosArmErrorTrap();
  int handle = DosOpen("D:\\ROHR.TXT", DosOpenMode::kOutput);
  DosWriteLine(handle, "Einstellung");
  DosClose(handle);
  EXPECT_EQ(DosDisarmErrorTrap(), 75);
  char byte = 0;
  EXPECT_LE(read(reader, &byte, 1), 0) << "nothing reached the reader";

  WriteFile(tree.Host("ALT.TXT"), "alt\r\n");
  DosArmErrorTrap();
  handle = DosOpen("D:\\ALT.TXT", DosOpenMode::kOutput);
  DosWriteLine(handle, "neu");
  std::filesystem::remove(tree.Host("ALT.TXT"));
  std::filesystem::create_symlink(fifo, tree.Host("ALT.TXT"));
  DosClose(handle);
  EXPECT_EQ(DosDisarmErrorTrap(), 75);
  EXPECT_TRUE(std::filesystem::is_fifo(tree.Host("ALT.TXT")));
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
}

// A save removes the hidden files that saves of killed processes left in its directory, and
// nothing else: not those of a process that still runs, not other hidden files.
TEST(DosFiles, ASaveRemovesTheLeftoversOfKilledSaves) {
  DosTestTree tree;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string stale = tree.Host(".LERNOX.SET." + std::to_string(gone) + "-3.tmp");
  const std::string running = tree.Host(".LERNOX.SET.1-1.tmp");
  const std::string other = tree.Host(".notiz-1.tmp");
  for (const std::string& path : {stale, running, other}) WriteFile(path, "halb");
  int handle = DosOpen("D:\\NEU.TXT", DosOpenMode::kOutput);
  DosWriteLine(handle, "x");
  DosClose(handle);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(DosFiles, AFailedAppendLeavesNoTornLine) {
  DosTestTree tree;
  const std::string log = "erste\r\n";
  WriteFile(tree.Host("LOG.TXT"), log);
  int status = WithFileSizeLimit(log.size() + 10, [] {
    DosArmErrorTrap();
    int handle = DosOpen("D:\\LOG.TXT", DosOpenMode::kAppend);
    DosWriteLine(handle, "eine Zeile, die nicht mehr passt");
    DosClose(handle);
    _exit(DosDisarmErrorTrap());
  });
  EXPECT_EQ(status, 61);
  EXPECT_EQ(ReadFile(tree.Host("LOG.TXT")), log);
}

int g_end_requests = 0;
struct EndServed {};
void ServeEnd() {
  ++g_end_requests;
  throw EndServed{};
}

// A request to end that comes while a long file is read is served at the next line, not at the
// end of the file, read a line at a time or as source lines.
TEST(DosFiles, ReadingServesARequestToEnd) {
  DosTestTree tree;
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "Zeile\r\n";
  WriteFile(tree.Host("LANG.BIB"), lines);
  for (const bool as_source : {false, true}) {
    g_end_requests = 0;
    int handle = DosOpen("D:\\LANG.BIB", DosOpenMode::kInput);
    PlatformSetEndRequestHandler(ServeEnd);
    int read = 0;
    std::string storage;
    std::string_view line;
    try {
      while (as_source ? DosNextSourceLine(handle, line, storage) : !DosEof(handle)) {
        if (!as_source) DosReadLine(handle);
        if (++read == 10) PlatformRequestEnd();
      }
    } catch (const EndServed&) {
    }
    PlatformSetEndRequestHandler(nullptr);
    EXPECT_EQ(read, 10) << as_source;
    EXPECT_EQ(g_end_requests, 1) << as_source;
    DosClose(handle);
  }
}

int g_served_inside = 0;
void CountServed() {
  ++g_served_inside;
}

// A disk image taken for a library: one line of 2 GiB (sparse, so it takes no room). A request to
// end that comes while it is read is served inside it, once.
TEST(DosFiles, AHugeLineServesARequestToEndInsideIt) {
  DosTestTree tree;
  constexpr off_t kLineBytes = off_t{2} << 30;
  const int fd = open(tree.Host("IMAGE.BIB").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_EQ(ftruncate(fd, kLineBytes), 0);
  ASSERT_EQ(pwrite(fd, "\r\nZwei\r\n", 8, kLineBytes), 8);
  close(fd);

  std::atomic<bool> reading{false};
  std::thread requester([&] {
    while (!reading) std::this_thread::yield();
    PlatformRequestEnd();  // as a signal handler does
  });
  PlatformSetEndRequestHandler(CountServed);
  int handle = DosOpen("D:\\IMAGE.BIB", DosOpenMode::kInput);
  reading = true;
  EXPECT_EQ(DosReadLine(handle).size(), kDosMaxLineBytes);
  requester.join();
  EXPECT_EQ(g_served_inside, 1) << "served inside the line";
  EXPECT_EQ(DosReadLine(handle), "Zwei");
  DosClose(handle);
  PlatformSetEndRequestHandler(nullptr);
  EXPECT_EQ(g_served_inside, 1);
}

}  // namespace
