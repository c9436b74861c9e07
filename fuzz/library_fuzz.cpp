// Fuzz target: any bytes as a library file through the validator, the record index, the reading
// of the indexed records and the error library of the records left unread; no input may crash,
// hang or read out of bounds. Messages are answered at once by a back end whose keyboard always
// holds Esc.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "learning/internal/learning_internal.h"
#include "library/internal/library_internal.h"
#include "memory_drive.h"
#include "platform/platform.h"
#include "support/fake_backend.h"

namespace {

constexpr std::string_view kLibrary = "Z:\\LIB.BIB", kErrors = "Z:\\FEHLER.BIB";

const MemoryDrive& Drive() {
  static const MemoryDrive drive;  // this run's own, removed at exit
  static const bool ready =
      (SetScreenMode(ScreenMode::kGraphics), drive.Write("FEHLER.BIB", ""), true);
  (void)ready;
  return drive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryDrive& drive = Drive();
  FakeBackend backend;  // every input starts at clock 0 with an empty keyboard
  backend.answer_keys_with_esc = true;
  drive.Write("LIB.BIB", std::string_view(reinterpret_cast<const char*>(data), size));
  // Emptied, not removed: the drive's folder stays as it was, so its listing is read only once.
  drive.Empty("FEHLER.BIB");
  // Some inputs run with a tight text storage, so that indexing stops part way.
  RecordIndexStorageLimit_bytes = size % 3 == 0 ? 500 + static_cast<int64_t>(size) : INT64_MAX;

  ValidateLibrary(kLibrary);
  if (LibraryStatus != kLibraryValid) {
    // Whatever the failed pass left, reading the whole file as one record stays in the buffer.
    ReadRecord(kLibrary, 1, kMaxLibraryLines, RecordBuffer, RecordSourceBuffer);
    return 0;
  }
  if (RecordIndex.size() != static_cast<size_t>(RecordCount) + 1) std::abort();
  // The first record, one in the middle and the last: each read goes through the file from its
  // start.
  const int records[] = {1, RecordCount / 2, RecordCount};
  int last_read = 0;
  for (const int record : records) {
    if (record <= last_read || record > RecordCount) continue;
    last_read = record;
    const std::string& entry = RecordIndex[static_cast<size_t>(record)];
    ReadRecord(kLibrary, RecordStartLine(entry), RecordEndLine(entry), RecordBuffer,
               RecordSourceBuffer);
    int separator_slot = 0, end_slot = 0;
    FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
    if (separator_slot < 0 || separator_slot > kRecordBufferSlots || end_slot < 0 ||
        end_slot > kRecordBufferSlots)
      std::abort();
    SetRecordMark(record, '1');
    if (RecordMark(RecordIndex[static_cast<size_t>(record)]) != '1' && !entry.empty()) std::abort();
  }
  // The records not read, as the error library of a round in order that ends on them.
  LibraryLocation.full_path = kLibrary;
  WriteErrorLibrary(kErrors);
  return 0;
}
