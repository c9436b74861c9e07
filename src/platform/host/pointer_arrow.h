// The mouse pointer as every back end draws it: 'B' black outline, 'W' white inside, blank
// transparent; row 0 holds the tip, the hot spot.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 16> kPointerArrow = {
    "B               ",  //
    "BB              ",  //
    "BWB             ",  //
    "BWWB            ",  //
    "BWWWB           ",  //
    "BWWWWB          ",  //
    "BWWWWWB         ",  //
    "BWWWWWWB        ",  //
    "BWWWWWWWB       ",  //
    "BWWWWWWWWB      ",  //
    "BWWWWWBBBBB     ",  //
    "BWWBWWB         ",  //
    "BWB BWWB        ",  //
    "BB  BWWB        ",  //
    "B    BWWB       ",  //
    "     BBBB       ",  //
};
