// Time: the back end's clock in milliseconds, the date and time of day, the timed waits, and the
// random generator seeded from the time of day.
#pragma once

#include <cstdint>
#include <string>

inline constexpr double kTickMs = 65536.0 * 1000.0 / 1193182.0;  // 54.925 ms

// Milliseconds since the platform started (virtual in the headless back end), for a time stamp:
// reading it wakes no poll.
int64_t ClockStampMs();
// Date "dd.mm.yyyy" and time "hh:mm:ss" of the host clock (the headless clock starts at LX_CLOCK).
std::string ClockDate();
std::string ClockTime();
int32_t ClockSecondsSinceMidnight();
// The local date and time with the host time zone's offset, 2027-01-04T10:15:00+01:00. A record's
// time stamp: reading it wakes no poll.
std::string ClockIsoLocalTime();

// Waits `seconds` seconds or until a key is waiting, whichever comes first; 0 waits for a key only.
// The key stays in the buffer. Each check is a poll of the back end.
void WaitSecondsOrKey(int32_t seconds);
// Waits `delay_ms` milliseconds that nothing cuts short (a foreground tone).
void WaitMs(int64_t delay_ms);

// Random values uniform in [0, 1); seeded once (start-up seeds from the time of day).
void RandomSeed(uint32_t seed);
double RandomNext();
