#pragma once

#include "base/codes.h"
#include "upg/report/report_record.h"

namespace swarm {

// These leave the text alone when a time is not set or the end is not after the start.
STK_API STK_ERRCODE STK_UPG_GetTimerStrByTime(char* text, const STK_UPG_TIME_S* time);
STK_API STK_ERRCODE STK_UPG_GetDuringTimeStr(const STK_UPG_TIME_S* start, const STK_UPG_TIME_S* end, char* text);

namespace upg {

inline constexpr u32 kSecondsPerMinute = 60;
inline constexpr u32 kTimeTextSize = 32;
inline constexpr u32 kDurationTextSize = 48;

STK_UPG_TIME_S Now();
// Seconds since 1970.
STK_UPG_TIME_S TimeFromSeconds(u32 seconds);
bool SecondsOf(const STK_UPG_TIME_S& time, u32& seconds);

}  // namespace upg

}  // namespace swarm
