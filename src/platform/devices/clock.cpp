// The clock: milliseconds of the back end, BIOS timer ticks since midnight, the date and time of
// day, and the timed waits that poll the back end.
#include "platform/clock.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/input.h"
#include "platform/internal/backend.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kTimerHz = 1193182;
constexpr int64_t kTimerDivisor = 65536;

// Local time now, in milliseconds since 1970-01-01T00:00:00 counted in local time.
int64_t LocalMs() {
  return g_backend.start_local_seconds() * 1000 + ClockMs();
}

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

struct CivilDate {
  int64_t year;
  int month, day;
};

// The proleptic Gregorian date of a day number counted from 1970-01-01.
CivilDate DateOfDay(int64_t day) {
  int64_t z = day + 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t day_of_era = z - era * 146097;
  int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  int64_t month_index = (5 * day_of_year + 2) / 153;
  int day_of_month = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  return CivilDate{year_of_era + era * 400 + (month <= 2), month, day_of_month};
}
}  // namespace

int64_t ClockMs() {
  return g_backend.now_ms();
}

uint32_t ClockTicks() {
  int64_t ms_today = LocalMs() - FloorDiv(LocalMs(), kSecondsPerDay * 1000) * kSecondsPerDay * 1000;
  return static_cast<uint32_t>(ms_today * kTimerHz / (kTimerDivisor * 1000));
}

std::string ClockDate() {
  CivilDate date = DateOfDay(FloorDiv(LocalMs(), kSecondsPerDay * 1000));
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%04lld", date.day, date.month,
                static_cast<long long>(date.year));
  return text;
}

std::string ClockTime() {
  int32_t seconds = ClockSecondsSinceMidnight();
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

int32_t ClockSecondsSinceMidnight() {
  int64_t seconds = FloorDiv(LocalMs(), 1000);
  return static_cast<int32_t>(seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
}

void WaitSecondsOrKey(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  int64_t deadline_ms = seconds == 0 ? INT64_MAX : ClockMs() + int64_t{seconds} * 1000;
  do {
    PlatformPoll(PollKind::kTimedWait, deadline_ms);
  } while (!KeyboardHasKey() && ClockMs() < deadline_ms);
}

void WaitMs(int64_t delay_ms) {
  if (delay_ms <= 0) return;
  int64_t deadline_ms = ClockMs() + delay_ms;
  while (ClockMs() < deadline_ms) PlatformPoll(PollKind::kTimedWait, deadline_ms);
}
