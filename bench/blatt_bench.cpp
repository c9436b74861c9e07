// `lernox blatt` of a 5,000-record library with the answer key, as a teacher runs it: the whole
// program from its start to the written PDF, shuffled; against poppler's pdftotext reading the
// same PDF back, a program that walks every page of it too.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "run_quietly.h"
#include "support/temp_dir.h"

int main() {
  TempDir dir("lxblattbench");
  const std::string library = dir.File("GROSS.BIB"), pdf = dir.File("gross.pdf");
  {
    // Questions of one to three lines that wrap, umlauts, two answers each.
    std::ofstream out(library, std::ios::binary);
    out << "Großer Test\r\n";
    for (int record = 1; record <= 5000; ++record) {
      out << "(\r\nFrage " << record << ": Wie heißt das Wort für die Übung";
      for (int word = 0; word < record % 30; ++word) out << " und noch ein Wort";
      out << "?\r\n#\r\nAntwort " << record << "\r\nandere " << record << "\r\n)\r\n";
    }
  }
  const std::vector<std::string> blatt = {LX_TOOL,     "blatt", library,      pdf,
                                          "--mischen", "4711",  "--loesungen"};
  if (!RunQuietly(blatt)) {
    std::fprintf(stderr, "lernox-tool blatt failed\n");
    return 1;
  }
  const PairTiming timing = TimePairs(
      7, [&] { RunQuietly(blatt); },
      [&] {
        RunQuietly({"pdftotext", "-layout", pdf, "-"});
      });
  PrintPairHeader("blatt", "pdftotext");
  PrintPair("5,000 records, shuffled, with the key", timing);
  return 0;
}
