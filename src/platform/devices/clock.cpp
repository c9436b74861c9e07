// The clock: milliseconds of the back end, the date and time of day, and the timed waits that poll
// the back end. Each value the program reads tells the polls when it changes, so that a waiting
// back end wakes for it and not before.
#include "platform/clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/input.h"
#include "platform/internal/backend.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
// Once a value the program read has changed, this many polls return at once, so that every poll
// of the loop's pass comes back before the program reads the clock again, however late the host
// let it run; a program that no longer reads the clock then sleeps again.
constexpr int kPollsToNotice = 8;

// When, on the back end's clock, the first of the values the program has read changes, and when
// it was read (a clock that went back is a new back end's).
int64_t g_next_change_ms = INT64_MAX;
int64_t g_read_ms = 0;
int g_polls_since_change = 0;

void ChangesIn(int64_t wait_ms) {
  int64_t now_ms = g_backend.now_ms();
  // A change that has come is replaced by the one this read waits for.
  if (g_next_change_ms <= now_ms || now_ms < g_read_ms) g_next_change_ms = INT64_MAX;
  g_next_change_ms = std::min(g_next_change_ms, now_ms + wait_ms);
  g_read_ms = now_ms;
  g_polls_since_change = 0;
}

// Local time now, in milliseconds since 1970-01-01T00:00:00 counted in local time.
int64_t LocalMs() {
  return g_backend.start_local_seconds() * 1000 + g_backend.now_ms();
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
// The local hour (since 1970) whose offset from UTC was looked up last, and that offset.
int64_t g_offset_hour = INT64_MIN, g_offset_minutes = 0;

// The host zone's offset from UTC, in minutes, at a local date and time.
int64_t LocalOffsetMinutes(const CivilDate& date, int64_t second_of_day, int64_t local_seconds) {
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year - 1900);
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  fields.tm_hour = static_cast<int>(second_of_day / 3600);
  fields.tm_min = static_cast<int>(second_of_day / 60 % 60);
  fields.tm_sec = static_cast<int>(second_of_day % 60);
  fields.tm_isdst = -1;
  const std::time_t utc_seconds = std::mktime(&fields);
  return utc_seconds == static_cast<std::time_t>(-1) ? 0 : (local_seconds - utc_seconds) / 60;
}
}  // namespace

int64_t ClockNextChangeMs() {
  int64_t now_ms = g_backend.now_ms();
  if (now_ms < g_read_ms || (g_next_change_ms <= now_ms && ++g_polls_since_change > kPollsToNotice))
    g_next_change_ms = INT64_MAX;  // nobody reads that value any more
  return g_next_change_ms;
}

int64_t ClockStampMs() {
  return g_backend.now_ms();
}

std::string ClockDate() {
  constexpr int64_t kMsPerDay = kSecondsPerDay * 1000;
  int64_t local_ms = LocalMs();
  ChangesIn(kMsPerDay - (local_ms - FloorDiv(local_ms, kMsPerDay) * kMsPerDay));
  CivilDate date = DateOfDay(FloorDiv(local_ms, kMsPerDay));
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
  int64_t local_ms = LocalMs();
  int64_t seconds = FloorDiv(local_ms, 1000);
  ChangesIn((seconds + 1) * 1000 - local_ms);
  return static_cast<int32_t>(seconds - FloorDiv(seconds, kSecondsPerDay) * kSecondsPerDay);
}

std::string ClockIsoLocalTime() {
  const int64_t local_seconds = FloorDiv(LocalMs(), 1000);
  const int64_t day = FloorDiv(local_seconds, kSecondsPerDay);
  const int64_t second_of_day = local_seconds - day * kSecondsPerDay;
  const CivilDate date = DateOfDay(day);
  // The offset is the host zone's at that local time: mktime reads the fields as local time. A
  // zone changes its offset only at the start of an hour, so one look-up serves the hour.
  if (FloorDiv(local_seconds, 3600) != g_offset_hour) {
    g_offset_hour = FloorDiv(local_seconds, 3600);
    g_offset_minutes = LocalOffsetMinutes(date, second_of_day, local_seconds);
  }
  const int64_t offset_minutes = g_offset_minutes;
  const int64_t offset_size = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[48];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d%c%02d:%02d",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(second_of_day / 3600), static_cast<int>(second_of_day / 60 % 60),
                static_cast<int>(second_of_day % 60), offset_minutes < 0 ? '-' : '+',
                static_cast<int>(offset_size / 60), static_cast<int>(offset_size % 60));
  return text;
}

void WaitSecondsOrKey(int32_t seconds) {
  if (seconds < 0) seconds = 0;
  int64_t deadline_ms = seconds == 0 ? INT64_MAX : g_backend.now_ms() + int64_t{seconds} * 1000;
  do {
    PlatformPoll(PollKind::kTimedWait, deadline_ms);
  } while (!KeyboardHasKey() && g_backend.now_ms() < deadline_ms);
}

void WaitMs(int64_t delay_ms) {
  if (delay_ms <= 0) return;
  int64_t deadline_ms = g_backend.now_ms() + delay_ms;
  while (g_backend.now_ms() < deadline_ms) PlatformPoll(PollKind::kTimedWait, deadline_ms);
}
