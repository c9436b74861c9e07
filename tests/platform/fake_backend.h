// A back end for in-process tests of the platform services: a clock the test controls, a count
// of polls by kind, the sound it was given, and a hook that runs at every poll.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend.h"

struct FakeSound {
  int64_t start_ms;
  double freq_hz, duration_ms;
};

struct FakeBackend {
  int64_t now_ms = 0;
  int64_t start_local_seconds = 0;
  int polls[3] = {0, 0, 0};  // by PollKind
  std::vector<int64_t> deadlines;
  std::vector<FakeSound> sounds;
  std::function<void()> on_poll;  // runs after the clock moved
  Backend saved;

  static FakeBackend*& Active() {
    static FakeBackend* active = nullptr;
    return active;
  }
  // Polls move the clock 1 ms, and a timed wait to its deadline.
  FakeBackend() : saved(g_backend) {
    Active() = this;
    g_backend = Backend{
        [] { return Active()->now_ms; },
        [] { return Active()->start_local_seconds; },
        [](PollKind kind, int64_t deadline_ms) {
          FakeBackend& fake = *Active();
          ++fake.polls[static_cast<int>(kind)];
          fake.deadlines.push_back(deadline_ms);
          ++fake.now_ms;
          if (kind == PollKind::kTimedWait && deadline_ms != INT64_MAX && deadline_ms > fake.now_ms)
            fake.now_ms = deadline_ms;
          if (fake.on_poll) fake.on_poll();
        },
        [](int64_t start_ms, double freq_hz, double duration_ms) {
          Active()->sounds.push_back(FakeSound{start_ms, freq_hz, duration_ms});
        },
        [] {},
        [] {},
    };
  }
  ~FakeBackend() {
    g_backend = saved;
    Active() = nullptr;
  }
  FakeBackend(const FakeBackend&) = delete;
  FakeBackend& operator=(const FakeBackend&) = delete;
  int Polls(PollKind kind) const { return polls[static_cast<int>(kind)]; }
};
