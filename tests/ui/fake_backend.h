// A back end inside the test process: its clock moves 1 ms per poll and jumps to the end of a
// timed wait or to the next scheduled input, whichever comes first; it records every tone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

struct RecordedTone {
  int64_t start_ms;
  double freq_hz;
  double duration_ms;
};

class FakeBackend {
 public:
  FakeBackend() {
    saved_ = g_backend;
    now_ms_ = 0;
    polls_ = 0;
    tones_.clear();
    events_.clear();
    g_backend.now_ms = [] { return now_ms_; };
    g_backend.start_local_seconds = [] { return int64_t{0}; };
    g_backend.poll = Poll;
    g_backend.sound = [](int64_t start_ms, double freq_hz, double duration_ms) {
      tones_.push_back({start_ms, freq_hz, duration_ms});
    };
    KeyboardFlush();
    HostMouse(0, 0, 0);
    SpeakerReset();
  }
  ~FakeBackend() { g_backend = saved_; }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;

  // Runs `action` at the first poll at or after at_ms on the clock.
  void At(int64_t at_ms, std::function<void()> action) {
    events_.emplace(at_ms, std::move(action));
  }
  const std::vector<RecordedTone>& Tones() const { return tones_; }
  int64_t Polls() const { return polls_; }

 private:
  static void Poll(PollKind /*kind*/, int64_t deadline_ms) {
    ++polls_;
    ++now_ms_;
    int64_t next_event_ms = events_.empty() ? INT64_MAX : events_.begin()->first;
    if (deadline_ms != INT64_MAX && now_ms_ < deadline_ms)
      now_ms_ = std::min(deadline_ms, std::max(now_ms_, next_event_ms));
    while (!events_.empty() && events_.begin()->first <= now_ms_) {
      auto action = std::move(events_.begin()->second);
      events_.erase(events_.begin());
      action();
    }
  }

  Backend saved_{};
  static inline int64_t now_ms_ = 0;
  static inline int64_t polls_ = 0;
  static inline std::vector<RecordedTone> tones_;
  static inline std::multimap<int64_t, std::function<void()>> events_;
};
