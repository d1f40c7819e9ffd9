#pragma once

// The host's calendar time.

#include "platform/api.h"

namespace platform {

// All zeros means "not set".
struct DateTime {
  uint16_t Year;
  uint8_t Month;  // 1 to 12
  uint8_t Day;    // 1 to 31
  uint8_t Hour;
  uint8_t Minute;
  uint8_t Second;
  uint8_t Weekday;  // 0 is Sunday
  uint32_t Millisecond;
};
static_assert(sizeof(DateTime) == 12);
static_assert(offsetof(DateTime, Month) == 2 && offsetof(DateTime, Second) == 6);

// Results of OSK_SystimeCompareSafe.
inline constexpr int32_t kTimeSame = 0;
inline constexpr int32_t kTimeBefore = 1;
inline constexpr int32_t kTimeAfter = 2;
inline constexpr int32_t kTimeInvalid = -1;

}  // namespace platform

PLATFORM_API uint32_t KERN_SystimeGet(platform::DateTime* now);
PLATFORM_API uint32_t KERN_GMT_SystimeGet(platform::DateTime* now);
// The local time.
PLATFORM_API uint32_t OSK_TzGmtGet(platform::DateTime* now);

// Not 0 for a valid date and time, 0 otherwise.
PLATFORM_API uint32_t OSK_SystimeCheck(const platform::DateTime* time);
// Where `first` lies relative to `second`: kTimeBefore and its kin.
PLATFORM_API int32_t OSK_SystimeCompareSafe(const platform::DateTime* first, const platform::DateTime* second);
// The seconds from `start` to `end`; fails when `end` is the earlier.
PLATFORM_API uint32_t OSK_SystimeRelSecCal(const platform::DateTime* start, const platform::DateTime* end,
                                           uint32_t* seconds);
// The seconds since 1970 as the two halves of a 64-bit number.
PLATFORM_API uint32_t OSK_SystimeSecSince1970(const platform::DateTime* time, uint32_t* high, uint32_t* low);
PLATFORM_API uint32_t OSK_SystimeSec2Time(uint32_t seconds, platform::DateTime* time);
