/*
 * Converts the 12-byte time record of the reports to and from the platform's date-time, and makes
 * texts, durations and seconds from it. The platform's calls take only their own type, so every
 * function here goes through ToHost or FromHost, and none keeps state between calls.
 */
#include "upg/report/report_time.h"

#include "base/log.h"
#include "platform/date_time.h"

namespace swarm {
namespace {

platform::DateTime ToHost(const STK_UPG_TIME_S& time) {
  return {time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second, time.HostByte, time.HostWord};
}

// Weekday and Millisecond travel in HostByte and HostWord, and ToHost hands them back from there.
// Both functions fill by position, so the order of the fields matters.
STK_UPG_TIME_S FromHost(const platform::DateTime& time) {
  return {time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second, time.Weekday, time.Millisecond};
}

}  // namespace

STK_ERRCODE STK_UPG_GetTimerStrByTime(char* text, const STK_UPG_TIME_S* time) {
  constexpr u32 kRoom = upg::kTimeTextSize - 1;
  if (text == nullptr || time == nullptr) return kProNullArgument;
  const platform::DateTime host = ToHost(*time);
  if (OSK_SystimeCheck(&host) == 0) return kFailed;
  const u32 length = log::FormatTo(text, kRoom, "%04d/%02d/%02d %02d:%02d:%02d", host.Year, host.Month, host.Day,
                                   host.Hour, host.Minute, host.Second);
  // The text must have room for kTimeTextSize bytes. A normal time takes 19 characters, and a
  // length of 31 or more is reported as a failure.
  if (length < kRoom) return kOk;
  log::Debug("[UPG]        : Failed to write timestr. Write Length bigger than buffer. DATALEN: %u.\r\n", length);
  return kFailed;
}

STK_ERRCODE STK_UPG_GetDuringTimeStr(const STK_UPG_TIME_S* start, const STK_UPG_TIME_S* end, char* text) {
  constexpr u32 kMinute = upg::kSecondsPerMinute;
  constexpr u32 kHour = 3600;
  if (start == nullptr || end == nullptr || text == nullptr) return kProNullArgument;
  const platform::DateTime from = ToHost(*start);
  const platform::DateTime to = ToHost(*end);
  u32 seconds = 0;
  if (OSK_SystimeCompareSafe(&from, &to) != platform::kTimeBefore) return kFailed;
  if (OSK_SystimeRelSecCal(&from, &to, &seconds) != kOk) return kFailed;
  // For 3725 seconds this gives 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 3725 % 60 = 5
  // seconds. Hours are not split into days.
  log::FormatTo(text, upg::kDurationTextSize, "%d Hours %d Minutes %d Seconds", seconds / kHour,
                seconds % kHour / kMinute, seconds % kMinute);
  return kOk;
}

STK_UPG_TIME_S upg::Now() {
  platform::DateTime now{};
  OSK_TzGmtGet(&now);
  return FromHost(now);
}

STK_UPG_TIME_S upg::TimeFromSeconds(u32 seconds) {
  platform::DateTime time{};
  OSK_SystimeSec2Time(seconds, &time);
  return FromHost(time);
}

bool upg::SecondsOf(const STK_UPG_TIME_S& time, u32& seconds) {
  const platform::DateTime host = ToHost(time);
  u32 high = 0;
  return OSK_SystimeSecSince1970(&host, &high, &seconds) == kOk;
}

}  // namespace swarm
