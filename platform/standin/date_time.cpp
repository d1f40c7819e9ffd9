// The board's time zone is UTC.

#include "platform/date_time.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "standin/refusal.h"

namespace {

namespace chrono = std::chrono;
using platform::DateTime;

constexpr uint32_t kFailed = 1;

std::optional<int64_t> SecondsOf(const DateTime& time) {
  const chrono::year_month_day date{chrono::year(time.Year), chrono::month(time.Month), chrono::day(time.Day)};
  if (!date.ok() || time.Year < 1970 || time.Hour > 23 || time.Minute > 59 || time.Second > 59) return std::nullopt;
  const chrono::sys_seconds moment =
      chrono::sys_days(date) + chrono::hours(time.Hour) + chrono::minutes(time.Minute) + chrono::seconds(time.Second);
  return moment.time_since_epoch().count();
}

DateTime TimeOf(int64_t seconds) {
  const chrono::sys_seconds moment{chrono::seconds(seconds)};
  const auto day = chrono::floor<chrono::days>(moment);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss clock(moment - day);
  DateTime time{};
  time.Year = static_cast<int>(date.year());
  time.Month = static_cast<unsigned>(date.month());
  time.Day = static_cast<unsigned>(date.day());
  time.Hour = clock.hours().count();
  time.Minute = clock.minutes().count();
  time.Second = clock.seconds().count();
  time.Weekday = chrono::weekday(day).c_encoding();
  return time;
}

uint32_t ReadClock(DateTime* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  *time = TimeOf(now.tv_sec);
  time->Millisecond = now.tv_nsec / 1'000'000;
  return 0;
}

}  // namespace

uint32_t KERN_SystimeGet(DateTime* now) {
  STANDIN_ENTER();
  return ReadClock(now);
}

uint32_t KERN_GMT_SystimeGet(DateTime* now) {
  STANDIN_ENTER();
  return ReadClock(now);
}

uint32_t OSK_TzGmtGet(DateTime* now) {
  STANDIN_ENTER();
  return ReadClock(now);
}

uint32_t OSK_SystimeCheck(const DateTime* time) {
  STANDIN_ENTER();
  return SecondsOf(*time) ? 1 : 0;
}

int32_t OSK_SystimeCompareSafe(const DateTime* first, const DateTime* second) {
  STANDIN_ENTER();
  const auto one = SecondsOf(*first);
  const auto other = SecondsOf(*second);
  if (!one || !other) return platform::kTimeInvalid;
  return one == other ? platform::kTimeSame : one < other ? platform::kTimeBefore : platform::kTimeAfter;
}

uint32_t OSK_SystimeRelSecCal(const DateTime* start, const DateTime* end, uint32_t* seconds) {
  STANDIN_ENTER();
  const auto from = SecondsOf(*start);
  const auto to = SecondsOf(*end);
  if (!from || !to || to < from) return kFailed;
  *seconds = *to - *from;
  return 0;
}

uint32_t OSK_SystimeSecSince1970(const DateTime* time, uint32_t* high, uint32_t* low) {
  STANDIN_ENTER();
  const auto seconds = SecondsOf(*time);
  if (!seconds) return kFailed;
  *high = *seconds >> 32;
  *low = *seconds;
  return 0;
}

uint32_t OSK_SystimeSec2Time(uint32_t seconds, DateTime* time) {
  STANDIN_ENTER();
  *time = TimeOf(seconds);
  return 0;
}
