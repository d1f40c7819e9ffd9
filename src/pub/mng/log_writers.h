#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "platform/date_time.h"

namespace swarm {

// A writer splits a parameter text in place and calls the host as the host expects for that ID. `length` counts the
// terminator.
using STK_LOG_WRITER = STK_ERRCODE(u32 virtual_system, u32 id, u32 cid, char* text, u32 length);
using STK_ALARM_WRITER = STK_ERRCODE(u32 type, u32 id, u32 cid, const platform::DateTime* time, char* text, u32 length);

template <typename Writer>
struct STK_LOG_FUNC_S {
  u32 Id;
  Writer* Write;
};

STK_API const STK_LOG_FUNC_S<STK_LOG_WRITER> g_astSTACKLogFunc[17];
STK_API const STK_LOG_FUNC_S<STK_ALARM_WRITER> g_astSTACKAlarmFunc[10];

// Null for an unknown ID.
STK_API STK_LOG_WRITER* STK_GetSTACKLogFunc(u32 id);
STK_API STK_ALARM_WRITER* STK_GetSTACKAlarmFunc(u32 id);

// Cuts a text of exactly `count` bracketed fields in place. Here `length` does not count the terminator.
STK_API STK_ERRCODE STK_GetSubStr(char* text, u32 length, u32 count, char** fields);

STK_API STK_LOG_WRITER STK_LeafCfgConflictTrap;
STK_API STK_LOG_WRITER STK_LeafLeaveTrap;
STK_API STK_LOG_WRITER STK_FWABoardNotSupportLog;
STK_API STK_LOG_WRITER STK_OneStringLog;
STK_API STK_LOG_WRITER STK_DevNumberExceedLog;
STK_API STK_LOG_WRITER STK_StackMemberLimitLog;
STK_API STK_LOG_WRITER STK_IDRepeatedLog;
STK_API STK_LOG_WRITER STK_StackMemberAddLog;
STK_API STK_LOG_WRITER STK_StackCompeteResultLog;
STK_API STK_LOG_WRITER STK_StackLogicPortLinkUpOrDownLog;
STK_API STK_LOG_WRITER STK_FabricPortConfNotActiveLog;
STK_API STK_LOG_WRITER STK_StackFastUpgradeErrorLog;

STK_API STK_ALARM_WRITER STK_StackLogicStackPortLinkErr;
STK_API STK_ALARM_WRITER STK_StackChipSingleHomedAlarm;
STK_API STK_ALARM_WRITER STK_LeafMaxNumberExceededAlarm;
STK_API STK_ALARM_WRITER STK_FabricLogicFabricPortLinkErr;
STK_API STK_ALARM_WRITER STK_FabricMemberPortProtocolAlarm;
STK_API STK_ALARM_WRITER STK_FabricLinkProtocolAlarm;
STK_API STK_ALARM_WRITER STK_LeafSingleHomedAlarm;
STK_API STK_ALARM_WRITER STK_FabricPortConfNotActiveAlarm;
STK_API STK_ALARM_WRITER STK_PortSpeedDiffInLogicPortAlarm;
STK_API STK_ALARM_WRITER STK_StackMemberPortProtocolAlarm;

}  // namespace swarm
