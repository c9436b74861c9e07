// The library folder's own values and procedures: the multi-line mark and the index's storage
// limit with the reset of the folder's values, the buffered read of the validator, the index
// built from the noted lines, and the parts of mirroring. Only library/ includes it (and its
// tests, benchmarks and fuzz targets, to drive it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/library.h"
#include "platform/dos.h"

// ---- The loaded library ----

// The record index a start-up creates: entries 0 to 50, all empty.
inline constexpr int kStartRecordIndexLast = 50;
// 1 when some record has two or more question lines or two or more answer lines.
extern int16_t& MultiLineFlag;
// Bytes of text storage the record index may occupy. Indexing stops with the memory shortage
// message when less than 500 of them would remain free; an allocation failure of the host ends
// the same way. Without a limit of its own the host's memory is the only bound.
extern int64_t& RecordIndexStorageLimit_bytes;

// Where the record start lines of a validated library lie in its file, kept beside the index by
// the validation: the line numbers with their byte offsets in the order of the file, under the
// file's path and stamp then. ReadRecord goes straight to a start line listed here while the
// file's stamp is the same (a settled one), instead of reading the lines before it.
struct RecordStartPlaces {
  std::string full_path;
  DosFileStamp stamp;
  std::vector<std::pair<int, int64_t>> lines;
};
extern RecordStartPlaces& RecordStarts;

// Puts every value of library.h and of this header back as at program start.
void ResetLibraryValues();

// ---- Reading a library ----

// NextLibraryLine for a line that lies whole in the file's buffer; false, having read nothing,
// for any other, which NextLibraryLine then reads. It never waits (DosNextBufferedSourceLine).
bool NextBufferedLibraryLine(LibraryReader& reader);

// ---- Validation and indexing ----

// A record start or end line of the library, as the validation's pass notes it for the index.
struct RecordMarkerLine {
  int number = 0;
  LineKind kind = LineKind::kStart;
};
// The index of the validated library from its start and end lines: one entry for each of the
// record_count records. Returns false on a memory shortage; the index is then partly built.
bool BuildRecordIndex(const std::vector<RecordMarkerLine>& markers, int record_count);

// ---- Mirroring ----

// The path of a new library `name` in the directory of a library: "C:\KURS\" + name + ".BIB",
// "C:\" + name + ".BIB" for the root.
std::string NewLibraryPath(std::string_view drive_letter, std::string_view directory_path,
                           std::string_view name);
// Writes target_path, a new library's name: line 1 of the source unchanged, then every five-line
// record of the source with its question and answer line exchanged; lines between records are
// left out. False, nothing written, when the name was taken meanwhile.
bool MirrorCopy(std::string_view source_path, std::string_view target_path);
