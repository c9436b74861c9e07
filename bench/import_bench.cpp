// `lernox import` of a word list as a German spreadsheet saves it: 100,000 rows of CSV with ";"
// between the cells, in Windows-1252 with CR LF, quoted cells holding ";" among them. The rows that
// fit a library become its records, the rest are counted and refused. The floor is Python's csv
// module reading the same file from Windows-1252 and writing one line a row. Both run as the
// processes a user starts, alternately.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "run_quietly.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kPythonFloor =
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='cp1252') as f, "
    "open(sys.argv[2], 'w', encoding='utf-8') as out:\n"
    "    for row in csv.reader(f, delimiter=';'):\n"
    "        out.write('\\t'.join(row) + '\\n')\n";

}  // namespace

int main() {
  TempDir dir("lximportbench");
  const std::string list = dir.File("vokabeln.csv");
  {
    std::ofstream out(list, std::ios::binary);
    for (int row = 1; row <= 100000; ++row)
      out << "\"\xDC"
          << "bung " << row << "; die Frage\";Stra\xDF"
          << "e " << row << ";Antwort " << row << "\r\n";
  }
  const PairTiming timing = TimePairs(
      11,
      [&] {
        RunQuietly({LX_TOOL, "import", list, dir.File("VOKABELN.BIB")});
      },
      [&] {
        RunQuietly({"python3", "-c", kPythonFloor, list, dir.File("zeilen.txt")});
      });
  PrintPairHeader("import", "python csv");
  PrintPair("100,000-row ; CSV, Windows-1252", timing);
  return 0;
}
