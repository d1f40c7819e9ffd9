#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct STK_DATE_TIME_S {
  u32 Second;
  u32 Minute;
  u32 Hour;
  u32 Day;
  u32 Month;
  u32 Year;
};

// The host's system time.
STK_API STK_ERRCODE STK_GetDateAndTime(STK_DATE_TIME_S* time);

// The wall clock.
STK_API STK_ERRCODE STK_GetCurrentTime(u32* seconds);
STK_API STK_ERRCODE STK_GetExactCurrentTime(u32* seconds, u32* microseconds);

// In milliseconds. It wraps beyond 4294 seconds.
STK_API u32 STK_GetIntervalTime(u32 start_seconds, u32 start_microseconds, u32 end_seconds, u32 end_microseconds);

// Sleeps the whole time, through the timer's signals.
STK_API void STK_NanoSleep(i32 nanoseconds);

namespace pub {

inline constexpr i32 kMillisecond = 1'000'000;  // in nanoseconds
inline constexpr i32 kHalfSecond = 500 * kMillisecond;
inline constexpr i32 kSecond = 1000 * kMillisecond;
inline constexpr i32 kThreadPause = 20 * kMillisecond;  // between two passes of a thread

}  // namespace pub

}  // namespace swarm
