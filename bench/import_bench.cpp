// `lernox import` of a 50,000-row CSV list (quoted cells with commas, alternatives): the rows that
// fit a library become its records, the rest are refused; against a plain std::getline read of the
// list with a write of a file of the library's size.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_pairs.h"
#include "lernox/lernox_tool.h"
#include "support/temp_dir.h"

int main() {
  TempDir dir("lximportbench");
  const std::string list = dir.File("liste.csv"), library = dir.File("LISTE.BIB");
  {
    std::ofstream out(list, std::ios::binary);
    for (int row = 1; row <= 50000; ++row)
      out << "\"Übung " << row << ", die Frage\",\"Antwort " << row << "; andere\"\n";
  }
  const std::vector<std::string> words = {list, library};
  const PairTiming timing = TimePairs(
      15,
      [&] {
        // The command's own lines (the count, the refused rows) are not the benchmark's.
        std::fflush(stdout);
        const int out = dup(1), err = dup(2), null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        ImportCommand(words);
        std::fflush(stdout);
        dup2(out, 1);
        dup2(err, 2);
        for (int fd : {out, err, null}) close(fd);
      },
      [&] {
        std::ifstream in(list, std::ios::binary);
        std::string line, text;
        while (std::getline(in, line)) text += line + "\n";
        std::ofstream out(dir.File("FLOOR.BIB"), std::ios::binary);
        out << text.substr(0, 32766 * 14);
      });
  PrintPairHeader("import", "getline+write");
  PrintPair("50,000-row CSV to a 32,766-line library", timing);
  return 0;
}
