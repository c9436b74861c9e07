// The transliteration of the characters code page 437 lacks: the text a reader would have written
// on a DOS screen ("EUR" for "€", "oe" for "œ"), from the table glibc's iconv gives.
#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/cp437.h"

namespace {

struct Transliteration {
  char32_t code_point;
  std::string_view text;
};

constexpr Transliteration kTransliterations[] = {
#include "platform/devices/transliteration.inc"
};

}  // namespace

std::optional<std::string_view> TransliterationOf(char32_t code_point) {
  const auto found = std::lower_bound(
      std::begin(kTransliterations), std::end(kTransliterations), code_point,
      [](const Transliteration& entry, char32_t wanted) { return entry.code_point < wanted; });
  if (found == std::end(kTransliterations) || found->code_point != code_point) return std::nullopt;
  return found->text;
}
