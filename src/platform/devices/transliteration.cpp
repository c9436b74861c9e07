// The transliteration of the characters code page 437 lacks: the text a reader would have written
// on a DOS screen ("EUR" for "€", "oe" for "œ"), from the table glibc's iconv gives.
#include <algorithm>
#include <array>
#include <cstdint>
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

// A character below U+10000 is found through two tables: the 256 characters that share its high
// byte have a row of their own when one of them has a transliteration, and the row holds each
// one's place in the list, counted from 1 (0 for none).
constexpr std::size_t kRowCount = [] {
  std::array<bool, 256> used{};
  for (const Transliteration& entry : kTransliterations)
    if (entry.code_point < 0x10000) used[entry.code_point >> 8] = true;
  return static_cast<std::size_t>(std::count(used.begin(), used.end(), true));
}();

struct RowTables {
  std::array<uint8_t, 256> row_of_high_byte{};  // counted from 1, 0 for none
  std::array<std::array<uint16_t, 256>, kRowCount> rows{};
};

constexpr RowTables kRowTables = [] {
  RowTables tables;
  std::size_t rows_used = 0;
  for (std::size_t i = 0; i < std::size(kTransliterations); ++i) {
    const char32_t code_point = kTransliterations[i].code_point;
    if (code_point >= 0x10000) continue;
    uint8_t& row = tables.row_of_high_byte[code_point >> 8];
    if (row == 0) row = static_cast<uint8_t>(++rows_used);
    tables.rows[row - 1u][code_point & 0xFF] = static_cast<uint16_t>(i + 1);
  }
  return tables;
}();
static_assert(std::size(kTransliterations) < 0xFFFF && kRowCount < 0xFF);

}  // namespace

std::optional<std::string_view> TransliterationOf(char32_t code_point) {
  if (code_point < 0x10000) {
    const uint8_t row = kRowTables.row_of_high_byte[code_point >> 8];
    const uint16_t place = row == 0 ? 0 : kRowTables.rows[row - 1u][code_point & 0xFF];
    if (place == 0) return std::nullopt;
    return kTransliterations[place - 1u].text;
  }
  const auto found = std::lower_bound(
      std::begin(kTransliterations), std::end(kTransliterations), code_point,
      [](const Transliteration& entry, char32_t wanted) { return entry.code_point < wanted; });
  if (found == std::end(kTransliterations) || found->code_point != code_point) return std::nullopt;
  return found->text;
}
