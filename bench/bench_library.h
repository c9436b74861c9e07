// The largest library the benchmarks read (line 1 and 6,553 records of five lines: 32,766 lines)
// in each of the three encodings a library comes in, with the same words: plain ASCII, code page
// 437 with umlauts and ß, and UTF-8 with the same letters; and the floors of the reads of it, one
// std::getline pass over the file, keeping the lines or not.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "library/library.h"
#include "platform/platform.h"

enum class BenchEncoding { kAscii, kCp437, kUtf8 };
inline constexpr BenchEncoding kBenchEncodings[] = {BenchEncoding::kAscii, BenchEncoding::kCp437,
                                                    BenchEncoding::kUtf8};
inline constexpr int kBenchRecords = (kMaxLibraryLines - 1) / 5;

inline const char* BenchEncodingName(BenchEncoding encoding) {
  switch (encoding) {
    case BenchEncoding::kAscii:
      return "ASCII";
    case BenchEncoding::kCp437:
      return "code page 437";
    case BenchEncoding::kUtf8:
      return "UTF-8";
  }
  return "";
}

// Vocabulary-like records: one question line and one answer line, an umlaut or ß in most words
// outside ASCII. The file is left alone for a moment afterwards, as any library that was not
// written just now (its encoding is then found once and kept while it stays as it was).
inline void WriteBenchLibrary(const std::string& host_path, BenchEncoding encoding) {
  auto text = [&](const char* ascii, const char* cp437, const char* utf8) {
    return encoding == BenchEncoding::kAscii   ? ascii
           : encoding == BenchEncoding::kCp437 ? cp437
                                               : utf8;
  };
  const std::string sz = text("ss", "\xE1", "\xC3\x9F"), oe = text("oe", "\x94", "\xC3\xB6"),
                    ue = text("ue", "\x81", "\xC3\xBC"), ae = text("ae", "\x84", "\xC3\xA4");
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  out << "Vokabeln Englisch - Deutsch, gemischte Wortarten, f" << ue << "r die Pr" << ue
      << "fung\r\n";
  for (int record = 1; record <= kBenchRecords; ++record)
    out << "(\r\n  Wie hei" << sz << "t das W" << oe << "rtchen Nummer " << record
        << " auf Englisch, und wie sp" << ae << "ter?\r\n#\r\nword number " << record << " (Gr"
        << oe << sz << "e)\r\n)\r\n";
  out.close();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Makes `host_dir` drive D:, as a folder of libraries is, so that opening a library there lists
// that folder only (not the busy /tmp above it).
inline void MapDriveD(const std::string& host_dir) {
  setenv("LX_DRIVES", ("D=" + host_dir).c_str(), 1);
  DosReset();
}

// The floor of a load: the file's lines read with std::getline and kept, as any C++ program that
// shows a text holds them.
inline void GetlineLoad(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.empty()) std::puts("empty read");
}

// The floor: the file read line by line with std::getline, as any C++ program would.
inline void GetlinePass(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::string line;
  std::size_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size();
  if (bytes == 0) std::puts("empty read");
}
