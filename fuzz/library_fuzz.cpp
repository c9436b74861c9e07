// Fuzz target: any bytes as a library file through the validator, the record index and the reading
// of the indexed records, with and without appending; no input may crash, hang or read out of
// bounds. Messages are answered at once by a back end whose keyboard always holds Esc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/library.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"

namespace {

struct FuzzFiles {
  std::string library_host, library_dos, append_host, append_dos;
};

FuzzFiles Prepare(const std::string& dir) {
  SetScreenMode(ScreenMode::kGraphics);
  return FuzzFiles{dir + "/LIB.BIB", "C:" + dir + "/LIB.BIB", dir + "/FEHLER.BIB",
                   "C:" + dir + "/FEHLER.BIB"};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempDir dir("lxfuzz-library");  // this run's own, removed at exit
  static const FuzzFiles files = Prepare(dir.path);
  FakeBackend backend;  // every input starts at clock 0 with an empty keyboard
  backend.answer_keys_with_esc = true;
  {
    std::ofstream out(files.library_host, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::remove(files.append_host);
  // Some inputs run with a tight text storage, so that indexing stops part way.
  RecordIndexStorageLimit_bytes = size % 3 == 0 ? 500 + static_cast<int64_t>(size) : INT64_MAX;

  ValidateLibrary(files.library_dos);
  if (LibraryStatus != kLibraryValid) {
    // Whatever the failed pass left, reading the whole file as one record stays in the buffer.
    ReadRecord(files.library_dos, 1, kMaxLibraryLines, RecordBuffer, 0, "");
    return 0;
  }
  if (RecordIndex.size() != static_cast<size_t>(RecordCount) + 1) std::abort();
  for (int record = 1; record <= RecordCount && record <= 64; ++record) {
    const std::string& entry = RecordIndex[static_cast<size_t>(record)];
    ReadRecord(files.library_dos, RecordStartLine(entry), RecordEndLine(entry), RecordBuffer,
               record % 2, files.append_dos);
    int separator_slot = 0, end_slot = 0;
    FindRecordMarkers(RecordBuffer, separator_slot, end_slot);
    if (separator_slot < 0 || separator_slot > kRecordBufferSlots || end_slot < 0 ||
        end_slot > kRecordBufferSlots)
      std::abort();
    SetRecordMark(record, '1');
    if (RecordMark(RecordIndex[static_cast<size_t>(record)]) != '1' && !entry.empty()) std::abort();
  }
  return 0;
}
