// The directory tree the DOS service tests run on: long names, mixed case, names that differ only
// in case, links (good and broken), hidden entries, a pipe and a deep path, mapped as drive D:.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/test_support.h"

struct DosTestTree {
  TempDir dir;
  std::string Host(const std::string& relative) const { return dir.File(relative); }

  DosTestTree() {
    namespace fs = std::filesystem;
    fs::create_directories(Host("Kurse/Unter"));
    fs::create_directories(Host("deep/a/b/c/d/e/f/g/h"));
    fs::create_directories(Host("Kurse/.versteckt"));
    // Each file holds its own host name, so that a test sees which one a DOS name opened.
    for (const char* name :
         {"Kurse/Englisch Vokabeln.bib", "Kurse/englisch-grammatik.bib", "Kurse/Mathe.BIB",
          "Kurse/readme", "Kurse/.hidden", "Kurse/DATA", "Kurse/Data", "Kurse/two.dots.txt",
          "Kurse/Unter/Tief.bib", "deep/a/b/c/d/e/f/g/h/TIEF.TXT", "wurzel.txt"})
      WriteFile(Host(name), name);
    fs::create_symlink(Host("Kurse/Mathe.BIB"), Host("Kurse/link.bib"));
    fs::create_symlink(Host("Kurse/gibtsnicht"), Host("Kurse/broken.bib"));
    fs::create_directory_symlink(Host("deep"), Host("Kurse/dirlink"));
    mkfifo(Host("Kurse/fifo").c_str(), 0600);
    MapDrives("D=" + dir.path + ";E=" + dir.path + "/gibtsnicht");
  }
  ~DosTestTree() {
    unsetenv("LX_DRIVES");
    DosReset();
  }
  static void MapDrives(const std::string& drive_map) {
    setenv("LX_DRIVES", drive_map.c_str(), 1);
    DosReset();
  }
};

// The names a directory search finds, in the order it finds them.
inline std::vector<std::string> FindNames(const std::string& pattern, uint16_t attributes) {
  std::array<uint8_t, kFindRecordBytes> record{};
  DosSetDiskTransferArea(record.data());
  std::vector<std::string> names;
  for (int result = DosFindFirst(pattern, attributes); result == 0; result = DosFindNext())
    names.emplace_back(reinterpret_cast<const char*>(record.data() + kFindNameOffset));
  return names;
}
