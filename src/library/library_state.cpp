// The loaded library as program-wide values and their state at program start: no library, an
// empty index of the entries 0 to 50. They are gathered in one place so that a test can put them
// back as at program start with one call.
#include <cstdint>
#include <limits>

#include "library/internal/library_internal.h"

namespace {

// Every value with its state at program start; a reset assigns a fresh one.
struct LibraryValues {
  FileLocation LibraryLocation;
  int16_t LibraryStatus = kNoLibrary;
  int16_t RecordCount = 0;
  std::string GlobalQuestion;
  std::string GlobalQuestionSource;
  bool LibraryIsUtf8 = false;
  int16_t MultiLineFlag = 0;
  std::vector<std::string> RecordIndex = std::vector<std::string>(kStartRecordIndexLast + 1);
  RecordSlots RecordBuffer;
  RecordSlots RecordSourceBuffer;
  int64_t RecordIndexStorageLimit_bytes = std::numeric_limits<int64_t>::max();
  RecordStartPlaces RecordStarts;
};
LibraryValues values;

}  // namespace

FileLocation& LibraryLocation = values.LibraryLocation;
int16_t& LibraryStatus = values.LibraryStatus;
int16_t& RecordCount = values.RecordCount;
std::string& GlobalQuestion = values.GlobalQuestion;
std::string& GlobalQuestionSource = values.GlobalQuestionSource;
bool& LibraryIsUtf8 = values.LibraryIsUtf8;
int16_t& MultiLineFlag = values.MultiLineFlag;
std::vector<std::string>& RecordIndex = values.RecordIndex;
RecordSlots& RecordBuffer = values.RecordBuffer;
RecordSlots& RecordSourceBuffer = values.RecordSourceBuffer;
int64_t& RecordIndexStorageLimit_bytes = values.RecordIndexStorageLimit_bytes;
RecordStartPlaces& RecordStarts = values.RecordStarts;

void ResetLibraryValues() {
  values = LibraryValues{};
}

void CreateEmptyRecordIndex() {
  RecordIndex.assign(kStartRecordIndexLast + 1, std::string());
}
