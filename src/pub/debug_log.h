#pragma once

#include "base/codes.h"
#include "base/types.h"

// The sinks behind base/log.h. All of them write synchronously, from any thread.
namespace swarm {

STK_API u32 g_ulStackLogSwitch;
STK_API u32 g_ulGlobalLogCnt;

// Writes a line to a stream of the host's log dump. A line of more than 599 characters is dropped.
STK_API void STK_Log(u32 timed, u32 stream, const char* format, ...) STK_PRINTF(3, 4);
STK_API u32 STK_ChangeSubModule(u32 stream);

// Writes nothing while the switch has no legal member ID.
STK_API void STK_WriteDiagLog(u32 log_id, const char* module, STK_ERRCODE code, const char* format, ...)
    STK_PRINTF(4, 5);

// Appends to a dump buffer of log::kDumpSize bytes that started out zeroed.
STK_API void STK_WriteLogToBuf(char* dump, const char* format, ...) STK_PRINTF(2, 3);

STK_API u32 STK_GetLogSwitch();
STK_API void STK_SetLogSwitch(u32 value);
STK_API void STK_SetLogSwitchByEnv();

// Draws the next log sequence number.
STK_API u32 STK_GetLogCnt();

}  // namespace swarm
