// The PC speaker: tones, the console bell, and the player of the PC-speaker music notation with
// its foreground and background modes.
#pragma once

#include <string_view>
#include <vector>

// How a tone sounds: the speaker's square wave, or the softer wave of a sound card.
enum class ToneVoice { kSpeaker, kSoft };

// One piece of sound: a frequency (0 = a pause) for a duration, then silence for silence_ms (the
// part of a note that MN and MS leave unsounded).
struct ToneSegment {
  double freq_hz = 0;
  double duration_ms = 0;
  double silence_ms = 0;
};

// The player's state that persists from one string to the next.
struct MusicState {
  int octave = 4;
  int length = 4;
  int tempo = 120;
  int articulation_eighths = 7;  // MN 7/8, ML 8/8, MS 6/8
  bool background = false;
};

// Translates a note string into segments and updates state (values clamped into range).
std::vector<ToneSegment> ParseMusic(std::string_view notes, MusicState& state);

// Sounds freq_hz for `ticks` timer ticks; in foreground the caller waits until it has sounded,
// with background music queued it plays after what is queued.
void SpeakerTone(int freq_hz, int ticks);
void SpeakerBell();  // 800 Hz for 250 ms
// Plays a note string with the program-wide MusicState (MB: returns at once, plays on).
void SpeakerPlay(std::string_view notes, ToneVoice voice = ToneVoice::kSpeaker);
// Resets the program-wide MusicState and drops queued sound (platform start).
void SpeakerReset();
