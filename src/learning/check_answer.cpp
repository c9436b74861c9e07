// CheckAnswer: the typed answer against the answer lines of the record in the record buffer,
// exactly or with the letters a to z taken as upper case; a character the page lacks is shown by
// its transliteration ("oeuvre" for "œuvre"), which the answer is compared with.
#include <algorithm>

#include "learning/internal/learning_internal.h"
#include "settings/settings.h"

namespace {

// Only a to z: umlauts and ß stay as they are.
std::string UpperAtoZ(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Every "?" of a line's source stays a "?" in its code page 437 form, and a character the page
// lacks becomes one only when it has no transliteration: then no key gives that character.
bool ShowsMissingCharacter(std::string_view line, std::string_view source) {
  return std::count(line.begin(), line.end(), '?') != std::count(source.begin(), source.end(), '?');
}

}  // namespace

bool CheckAnswer(std::string_view answer, const RecordSlots& buffer,
                 const RecordSlots& source_buffer, int separator_slot, int end_slot,
                 std::string_view case_check) {
  const bool exact = case_check == kSwitchOn;
  const std::string typed = exact ? std::string(answer) : UpperAtoZ(answer);
  // A record changed on disk may lack its markers: without a separator it has no answer lines,
  // and only slots of the buffer are read.
  if (separator_slot < 1) return false;
  const int last = std::min(end_slot - 1, kRecordBufferSlots);
  for (int slot = separator_slot + 1; slot <= last; ++slot) {
    const std::string& line = buffer[static_cast<size_t>(slot)];
    if (ShowsMissingCharacter(line, source_buffer[static_cast<size_t>(slot)])) continue;
    if (exact ? line == typed : UpperAtoZ(line) == typed) return true;
  }
  return false;
}
