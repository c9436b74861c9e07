// The loaded library as program-wide values and their state at program start: no library, an
// empty index of the entries 0 to 50.
#include <cstdint>
#include <limits>

#include "library/library.h"

FileLocation LibraryLocation;
int16_t LibraryStatus = kNoLibrary;
int16_t RecordCount = 0;
std::string GlobalQuestion;
std::string GlobalQuestionSource;
bool LibraryIsUtf8 = false;
int16_t MultiLineFlag = 0;
std::vector<std::string> RecordIndex(kStartRecordIndexLast + 1);
RecordSlots RecordBuffer;
RecordSlots RecordSourceBuffer;
int64_t RecordIndexStorageLimit_bytes = std::numeric_limits<int64_t>::max();

void CreateEmptyRecordIndex() {
  RecordIndex.assign(kStartRecordIndexLast + 1, std::string());
}
