// The music notation player: the program's two melodies, every command of the notation, the
// clamping of out-of-range values and the state carried from string to string.
#include <gtest/gtest.h>

#include <vector>

#include "platform/speaker.h"

namespace {
// The sounding part and the silent rest of one note; together they make its full length. A pause
// has frequency 0 and its whole length in duration_ms.
struct Expected {
  double freq_hz, duration_ms, silence_ms;
};

// The size check must come first and be an ASSERT: it leaves this helper on a mismatch, before the
// loop could index past the shorter list. The melodies pass a wider tolerance because their
// frequencies are given to one decimal.
void ExpectSegments(const std::vector<ToneSegment>& actual, const std::vector<Expected>& expected,
                    double tolerance_hz = 0.005) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(actual[i].freq_hz, expected[i].freq_hz, tolerance_hz) << "segment " << i;
    EXPECT_NEAR(actual[i].duration_ms, expected[i].duration_ms, 0.001) << "segment " << i;
    EXPECT_NEAR(actual[i].silence_ms, expected[i].silence_ms, 0.001) << "segment " << i;
  }
}
}  // namespace

// A note lasts 240000 / (tempo x length) ms, here 240000 / (80 x 24) = 125 ms. Normal articulation
// sounds 7/8 of it, 109.375 ms, and leaves 15.625 ms silent.
TEST(Music, RightAnswerMelody) {
  MusicState state;
  std::vector<ToneSegment> notes = ParseMusic("MBt80o1l24cdefgab", state);
  ExpectSegments(notes,
                 {{130.8, 109.375, 15.625},
                  {146.8, 109.375, 15.625},
                  {164.8, 109.375, 15.625},
                  {174.6, 109.375, 15.625},
                  {196.0, 109.375, 15.625},
                  {220.0, 109.375, 15.625},
                  {246.9, 109.375, 15.625}},
                 0.05);
  EXPECT_TRUE(state.background);
  EXPECT_EQ(state.octave, 1);
  EXPECT_EQ(state.length, 24);
  EXPECT_EQ(state.tempo, 80);
}

// The dot makes the first note half as long again: 240000 / (200 x 12) = 100 ms becomes 150 ms,
// split into 131.25 and 18.75. The blank between the commands is skipped, and l11 then applies to
// the five notes after it.
TEST(Music, WrongAnswerMelody) {
  MusicState state;
  double note_ms = 240000.0 / (200 * 11);
  ExpectSegments(ParseMusic("MBt200l12o3g. l11o2gfedc", state),
                 {{784.0, 131.25, 18.75},
                  {392.0, note_ms * 7 / 8, note_ms / 8},
                  {349.2, note_ms * 7 / 8, note_ms / 8},
                  {329.6, note_ms * 7 / 8, note_ms / 8},
                  {293.7, note_ms * 7 / 8, note_ms / 8},
                  {261.6, note_ms * 7 / 8, note_ms / 8}},
                 0.05);
  EXPECT_NEAR(note_ms, 109.1, 0.05);
  EXPECT_NEAR(note_ms * 7 / 8, 95.5, 0.05);
}

// Each string from the default state (octave 4, length 4, tempo 120, MN): a quarter lasts 500 ms.
TEST(Music, EveryCommand) {
  // Octaves count from 0, so the 440 Hz A is in octave 2 and the A of the default octave 4 is 1760
  // Hz.
  const double c4 = 1046.502, a4 = 1760, a5 = 3520;
  struct Case {
    const char* notes;
    // Each dot multiplies the length by 1.5, so "c.." lasts 500 x 1.5 x 1.5 = 1125 ms, sounding
    // for 984.375 of them. A length behind a note replaces the current one for that note alone:
    // "e-16." lasts 125 x 1.5 = 187.5 ms.
    std::vector<Expected> segments;
  } cases[] = {
      {"c", {{c4, 437.5, 62.5}}},
      {"C#", {{1108.731, 437.5, 62.5}}},
      {"c+", {{1108.731, 437.5, 62.5}}},
      {"d-", {{1108.731, 437.5, 62.5}}},
      {"c-", {{987.7666, 437.5, 62.5}}},  // B of octave 3
      {"b#", {{2093.005, 437.5, 62.5}}},  // C of octave 5
      {"c8c", {{c4, 218.75, 31.25}, {c4, 437.5, 62.5}}},
      {"c8.", {{c4, 328.125, 46.875}}},
      {"c..", {{c4, 984.375, 140.625}}},
      {"e-16.", {{1244.508, 164.0625, 23.4375}}},
      {"n0", {{0, 500, 0}}},
      {"n0.", {{0, 750, 0}}},
      {"n1", {{65.4064, 437.5, 62.5}}},
      {"n34", {{440, 437.5, 62.5}}},
      {"n84", {{7902.133, 437.5, 62.5}}},
      {"o2a", {{440, 437.5, 62.5}}},
      {"o0c", {{65.4064, 437.5, 62.5}}},
      {">a", {{a5, 437.5, 62.5}}},
      {"<a", {{880, 437.5, 62.5}}},
      {"o6>a", {{7040, 437.5, 62.5}}},
      {"o0<<a", {{110, 437.5, 62.5}}},
      {"l8a", {{a4, 218.75, 31.25}}},
      {"p8", {{0, 250, 0}}},
      {"p4.", {{0, 750, 0}}},
      {"l2p", {{0, 1000, 0}}},
      {"t60a", {{a4, 875, 125}}},
      {"mla", {{a4, 500, 0}}},
      {"msa", {{a4, 375, 125}}},
      {"msmna", {{a4, 437.5, 62.5}}},
      {"ms p4", {{0, 500, 0}}},  // pauses are never shortened
      {" O 2  A 8 ", {{440, 218.75, 31.25}}},
      {"x;a", {{a4, 437.5, 62.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    // A fresh state per case keeps the octave, tempo or articulation of one string from reaching
    // the next.
    MusicState state;
    ExpectSegments(ParseMusic(c.notes, state), c.segments);
  }
}

// Values beyond a limit act as the limit itself: octave 6, lengths 1 to 64, tempo 32 to 255, note
// 84. So "t10a" plays at tempo 32, where a quarter lasts 240000 / (32 x 4) = 1875 ms. The
// eleven-digit tempo, too large for 32 bits, must also end at 255. A flat below the lowest note or
// a sharp above the highest leaves the pitch at that end.
TEST(Music, OutOfRangeValuesAreClamped) {
  struct Case {
    const char* notes;
    std::vector<Expected> segments;
  } cases[] = {
      {"o9a", {{7040, 437.5, 62.5}}},
      {"l0a", {{1760, 1750, 250}}},
      {"l99a", {{1760, 27.34375, 3.90625}}},
      {"a0", {{1760, 1750, 250}}},
      {"a65", {{1760, 27.34375, 3.90625}}},
      {"t10a", {{1760, 1640.625, 234.375}}},
      {"t999a", {{1760, 205.88235, 29.41176}}},
      {"t99999999999a", {{1760, 205.88235, 29.41176}}},
      {"p0", {{0, 2000, 0}}},
      {"p65", {{0, 31.25, 0}}},
      {"n99", {{7902.133, 437.5, 62.5}}},
      {"o0c-", {{65.4064, 437.5, 62.5}}},
      {"o6b#", {{7902.133, 437.5, 62.5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    MusicState state;
    ExpectSegments(ParseMusic(c.notes, state), c.segments);
  }
}

// The steps build on each other through the one state, so their order matters.
TEST(Music, StateCarriesOverAndModesSwitch) {
  MusicState state;
  // A string of settings alone yields no segments but still changes the state.
  EXPECT_TRUE(ParseMusic("o2 l8 t60 ms mb", state).empty());
  EXPECT_EQ(state.octave, 2);
  EXPECT_EQ(state.length, 8);
  EXPECT_EQ(state.tempo, 60);
  EXPECT_EQ(state.articulation_eighths, 6);
  EXPECT_TRUE(state.background);
  // At tempo 60 an eighth lasts 240000 / (60 x 8) = 500 ms, and staccato sounds 6/8 of it, 375 ms.
  ExpectSegments(ParseMusic("a", state), {{440, 375, 125}});
  ParseMusic("MF", state);
  EXPECT_FALSE(state.background);
  // A number after a note leaves the current length as it was.
  ExpectSegments(ParseMusic("a4a", state), {{440, 750, 250}, {440, 375, 125}});
}
