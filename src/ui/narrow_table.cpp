// NarrowTable: how many pixels the proportional text members take off the advance for each
// character code, 0 for the wide letters up to 3 for the comma.
#include "ui/internal/ui_internal.h"

namespace {

constexpr std::array<uint8_t, 256> MakeNarrowTable() {
  std::array<uint8_t, 256> table{};
  constexpr std::string_view kOnePixel = "!\"#$%*-/23456789<=>BCEJKLP[]^abcdefghjknopqrstuvxyz";
  constexpr std::string_view kTwoPixels = " '()+.1:;I`il";
  for (char c : kOnePixel) table[static_cast<unsigned char>(c)] = 1;
  for (char c : kTwoPixels) table[static_cast<unsigned char>(c)] = 2;
  table[static_cast<unsigned char>(',')] = 3;
  return table;
}

}  // namespace

const std::array<uint8_t, 256> NarrowTable = MakeNarrowTable();
