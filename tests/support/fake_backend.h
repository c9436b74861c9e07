// A back end inside the test process: a clock the test controls, polls counted by kind, every
// sound recorded, input scheduled at a clock time, a hook at every poll, Esc for every key read and
// polls that sleep until the next input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/internal/backend.h"
#include "platform/internal/host_input.h"
#include "platform/internal/speech_voices.h"
#include "platform/speaker.h"
#include "platform/speech.h"

struct FakeSound {
  int64_t start_ms;
  double freq_hz, duration_ms;
  ToneVoice voice;
};

struct FakeSpeech {
  int64_t start_ms;
  std::string text;
  uint64_t generation;
  bool cuts_off, synthesized;
};

// While one lives it is g_backend; it starts with an empty keyboard, the pointer at (0, 0) with no
// button and a quiet speaker, and puts the previous back end back when it goes (they nest).
// A poll moves the clock 1 ms; a timed wait jumps on to its deadline or to the next scheduled
// action, whichever comes first, so that waits cost no real time and never pass their input.
struct FakeBackend {
  int64_t now_ms = 0;
  int64_t start_local_seconds = 0;
  std::vector<int64_t> deadlines;  // of every poll, INT64_MAX for none
  std::vector<FakeSound> sounds;
  std::vector<FakeSpeech> speech;      // every text asked for, and every stop (an empty text)
  std::vector<std::string> announced;  // every text handed to the screen reader
  PollKind last_poll_kind = PollKind::kTimedWait;
  std::function<void()> on_poll;  // runs after the clock moved and the due actions ran
  // Every keyboard poll delivers Esc, so that whatever waits for a key (a message box) ends.
  bool answer_keys_with_esc = false;
  // Every poll sleeps as an idle window's would: on to the next scheduled input or its deadline,
  // whichever comes first; a poll whose deadline has come, or a key read while a key waits,
  // returns at once.
  bool sleeps_for_input = false;

  FakeBackend() : saved_backend_(g_backend), saved_active_(active_) {
    active_ = this;
    g_backend = Backend{
        [] { return active_->now_ms; },
        [] { return active_->start_local_seconds; },
        [](PollKind kind, int64_t deadline_ms) { active_->Poll(kind, deadline_ms); },
        [](int64_t start_ms, double freq_hz, double duration_ms, ToneVoice voice) {
          active_->sounds.push_back(FakeSound{start_ms, freq_hz, duration_ms, voice});
        },
        [](int64_t start_ms, std::string_view text, uint64_t generation, bool cuts_off,
           bool synthesized) {
          active_->speech.push_back(
              FakeSpeech{start_ms, std::string(text), generation, cuts_off, synthesized});
        },
        nullptr,
        [] {},
        nullptr,
        [] {},
    };
    g_backend.announce = [](std::string_view text) { active_->announced.emplace_back(text); };
    KeyboardFlush();
    HostMouse(0, 0, 0);
    SpeakerReset();
  }
  // Speech stops with the back end: no sample of it may reach a back end that is gone.
  ~FakeBackend() {
    SpeechStopBeforeBackendGoes();
    g_backend = saved_backend_;
    active_ = saved_active_;
  }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;

  // Runs `action` at the first poll at or after at_ms on the clock.
  void At(int64_t at_ms, std::function<void()> action) {
    actions_.emplace(at_ms, std::move(action));
  }
  int Polls(PollKind kind) const { return polls_[static_cast<int>(kind)]; }
  // The pitches of the sounds that were not silence, in order.
  std::vector<int> TonesHz() const {
    std::vector<int> pitches;
    for (const FakeSound& sound : sounds)
      if (sound.freq_hz != 0) pitches.push_back(static_cast<int>(sound.freq_hz));
    return pitches;
  }

 private:
  void Poll(PollKind kind, int64_t deadline_ms) {
    ++polls_[static_cast<int>(kind)];
    last_poll_kind = kind;
    deadlines.push_back(deadline_ms);
    ++now_ms;
    int64_t next_action_ms = actions_.empty() ? INT64_MAX : actions_.begin()->first;
    if (deadline_ms != INT64_MAX && now_ms < deadline_ms)
      now_ms = std::min(deadline_ms, std::max(now_ms, next_action_ms));
    else if (sleeps_for_input && deadline_ms == INT64_MAX && next_action_ms != INT64_MAX &&
             !(kind == PollKind::kKeyboard && KeyboardHasKey()))
      now_ms = std::max(now_ms, next_action_ms);
    while (!actions_.empty() && actions_.begin()->first <= now_ms) {
      auto action = std::move(actions_.begin()->second);
      actions_.erase(actions_.begin());
      action();
    }
    if (on_poll) on_poll();
    if (answer_keys_with_esc && kind == PollKind::kKeyboard) HostKey(27);
  }

  int polls_[3] = {0, 0, 0};  // by PollKind
  std::multimap<int64_t, std::function<void()>> actions_;
  Backend saved_backend_;
  FakeBackend* saved_active_;
  static inline FakeBackend* active_ = nullptr;
};
