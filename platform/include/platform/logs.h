#pragma once

// The log dump, and the operator's logs, alarms and notifications.
//
// A `tags` text is not a printf format: it lists the kinds of the values that follow. "%s" is a text; "%u", "%d", "%lu"
// and "%_VSID" (a virtual-system ID) are each a 32-bit native integer.

#include "platform/api.h"
#include "platform/date_time.h"

namespace platform {

// The most characters that the log dump takes in one call.
inline constexpr uint32_t kMaxDumpPiece = 199;

inline constexpr uint32_t kAlarmRaise = 1;
inline constexpr uint32_t kAlarmClear = 2;

}  // namespace platform

PLATFORM_API uint32_t SUPPORT_COMMON_LogDumpEvent(uint32_t stream, const char* text, uint32_t length);
PLATFORM_API uint32_t SUPPORT_COMMON_LogDumpEvent_NoTime(uint32_t stream, const char* text, uint32_t length);

PLATFORM_API uint32_t SRV_DiagLog(uint32_t component, uint32_t log_id, const char* tags, ...);
PLATFORM_API uint32_t SRV_EventLog(uint32_t component, uint32_t log_id, const char* tags, ...);
PLATFORM_API uint32_t SRV_EventLogVs(uint32_t component, uint32_t virtual_system, uint32_t log_id, const char* tags,
                                     ...);
PLATFORM_API uint32_t SRV_OperLog(uint32_t component, uint32_t log_id, const char* tags, ...);
PLATFORM_API uint32_t SRV_OutputNotification(uint32_t component, uint32_t id, const char* tags, ...);

PLATFORM_API uint32_t SRV_Alarm(uint32_t component, uint32_t action, uint32_t alarm_class,
                                const platform::DateTime* time, uint32_t alarm_id, uint32_t reason, uint32_t reserved,
                                const char* tags, ...);
PLATFORM_API uint32_t FM_Alarm(uint32_t process, uint32_t action, uint32_t severity, uint32_t alarm_class,
                               const platform::DateTime* time, uint32_t alarm_id, uint32_t reason, uint32_t reserved,
                               const char* tags, ...);
