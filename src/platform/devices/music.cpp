// The PC-speaker music notation: a note string becomes tones and pauses, with octave, length,
// tempo, articulation and foreground/background mode carried over from string to string.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/speaker.h"

namespace {
constexpr int kHighestNote = 83;  // B of octave 6

struct Reader {
  std::string_view text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  }
  // The next character in upper case, 0 at the end; blanks are skipped.
  char Peek() {
    SkipBlanks();
    if (pos >= text.size()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[pos])));
  }
  // A decimal number, if one follows; huge numbers saturate (they are clamped afterwards).
  bool Number(int& value) {
    SkipBlanks();
    if (pos >= text.size() || !std::isdigit(static_cast<unsigned char>(text[pos]))) return false;
    long long number = 0;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
      number = std::min(number * 10 + (text[pos] - '0'), 1000000LL);
      ++pos;
    }
    value = static_cast<int>(number);
    return true;
  }
  int Dots() {
    int dots = 0;
    while (Peek() == '.') {
      ++dots;
      ++pos;
    }
    return dots;
  }
};

double DurationMs(const MusicState& state, int length, int dots) {
  return 240000.0 / (state.tempo * length) * std::pow(1.5, dots);
}

double NoteFrequencyHz(int note) {
  return 440.0 * std::pow(2.0, (note - 33) / 12.0);
}

// A note (0 = C of octave 0) of the given length: its sounding part, then the silence of the
// articulation.
ToneSegment Note(const MusicState& state, int note, int length, int dots) {
  double duration_ms = DurationMs(state, length, dots);
  double tone_ms = duration_ms * state.articulation_eighths / 8.0;
  return ToneSegment{NoteFrequencyHz(std::clamp(note, 0, kHighestNote)), tone_ms,
                     duration_ms - tone_ms};
}

ToneSegment Pause(const MusicState& state, int length, int dots) {
  return ToneSegment{0, DurationMs(state, length, dots), 0};
}
}  // namespace

std::vector<ToneSegment> ParseMusic(std::string_view notes, MusicState& state) {
  static constexpr int kSemitoneOf[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  std::vector<ToneSegment> segments;
  Reader in{notes};
  int value = 0;
  while (char command = in.Peek()) {
    ++in.pos;
    if (command >= 'A' && command <= 'G') {
      int note = state.octave * 12 + kSemitoneOf[command - 'A'];
      char accidental = in.Peek();
      if (accidental == '#' || accidental == '+' || accidental == '-') {
        note += accidental == '-' ? -1 : 1;
        ++in.pos;
      }
      int length = in.Number(value) ? std::clamp(value, 1, 64) : state.length;
      segments.push_back(Note(state, note, length, in.Dots()));
    } else if (command == 'N') {
      int number = in.Number(value) ? std::clamp(value, 0, 84) : 0;
      int dots = in.Dots();
      segments.push_back(number == 0 ? Pause(state, state.length, dots)
                                     : Note(state, number - 1, state.length, dots));
    } else if (command == 'P') {
      int length = in.Number(value) ? std::clamp(value, 1, 64) : state.length;
      segments.push_back(Pause(state, length, in.Dots()));
    } else if (command == 'O') {
      if (in.Number(value)) state.octave = std::clamp(value, 0, 6);
    } else if (command == '>') {
      state.octave = std::min(state.octave + 1, 6);
    } else if (command == '<') {
      state.octave = std::max(state.octave - 1, 0);
    } else if (command == 'L') {
      if (in.Number(value)) state.length = std::clamp(value, 1, 64);
    } else if (command == 'T') {
      if (in.Number(value)) state.tempo = std::clamp(value, 32, 255);
    } else if (command == 'M') {
      char mode = in.Peek();
      bool known = true;
      if (mode == 'N') {
        state.articulation_eighths = 7;
      } else if (mode == 'L') {
        state.articulation_eighths = 8;
      } else if (mode == 'S') {
        state.articulation_eighths = 6;
      } else if (mode == 'F') {
        state.background = false;
      } else if (mode == 'B') {
        state.background = true;
      } else {
        known = false;
      }
      if (known) ++in.pos;
    }
    // Anything else (a stray dot, a separator) is passed over.
  }
  return segments;
}
