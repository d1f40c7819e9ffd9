#pragma once

#include "base/codes.h"
#include "base/format.h"
#include "base/types.h"

namespace swarm {

// The operator's logs and alarms. A record's parameters travel as one text, each in square brackets.

namespace pub {

enum UserLogType : u32 { kUserLog = 0, kAlarmRaise = 1, kAlarmClear = 2 };

enum UserLogId : u32 {
  kLogDeviceNumberExceeded = 0x09A20001,
  kLogIdRepeated = 0x09A20005,
  kLogRebootReason = 0x09A20006,
  kLogCompeteResult = 0x09A2000B,
  kLogMemberDeviceTypes = 0x09A2000C,
  kLogFastUpgradeError = 0x09A20015,
  kLogLogicPortUp = 0x09A20017,
  kLogLogicPortDown = 0x09A20018,
  kLogMemberPortDown = 0x09A20020,
  kLogMemberPortUp = 0x09A20021,
  kLogMemberLeft = 0x09A21035,
  kLogMemberAdded = 0x09A21036,
  kLogMemberLimit = 0x09A21038,
  kLogLeafConfigConflict = 0x09A2103A,
  kLogConfigConflict = 0x09A2103F,
  kLogBoardNotSupported = 0x09A2104A,
  kLogFabricPortNotActive = 0x09A2104D,
};

enum AlarmId : u32 {
  kAlarmStackPortLinkError = 0x09A20010,
  kAlarmFabricPortLinkError = 0x09A22016,
  kAlarmLeafSingleHomed = 0x09A22017,
  kAlarmLeafNumberExceeded = 0x09A2201B,
  kAlarmFabricLinkProtocol = 0x09A2201E,
  kAlarmFabricMemberPortProtocol = 0x09A2201F,
  kAlarmFabricPortNotActive = 0x09A22021,
  kAlarmPortSpeedDiffers = 0x09A22022,
  kAlarmStackMemberPortProtocol = 0x09A22023,
  kAlarmChipSingleHomed = 0x09DA2000,
};

}  // namespace pub

// A record that waits for the management process. Its parameter text follows it in the same allocation.
struct STK_USER_LOG_NODE_S {
  u32 Id;
  u32 Length;
  u32 VirtualSystem;
  u32 Type;
  STK_USER_LOG_NODE_S* Next;
};

// Until the management process runs, the first 100 records are kept for STK_WriteMemToLOG.
STK_API void STK_WriteUserLog(u32 type, u32 id, const char* format, ...) STK_PRINTF(3, 4);
STK_API void STK_WriteUserLogVs(u32 type, u32 virtual_system, u32 id, const char* format, ...) STK_PRINTF(4, 5);

// In both, `length` counts the terminator.
STK_API STK_ERRCODE STK_ProcParaLogMsg(u32 type, u32 virtual_system, u32 id, char* text, u32 length);
STK_API void STK_ThreadSaveLog(u32 type, u32 virtual_system, u32 id, u32 length, const char* text);
STK_API void STK_WriteMemToLOG();

STK_API STK_ERRCODE STK_GetAlarmState(u32 alarm, u32* state);

namespace pub {

//   pub::UserLog(pub::kUserLog, pub::kLogMemberPortUp, "[%s]", name);
//   pub::UserLog(pub::kAlarmRaise, pub::kAlarmStackPortLinkError, "[%s][%s][%lu]", name, peer_name, reason);
template <typename... Args>
void UserLog(u32 type, u32 id, log::Format<Args...> text, const Args&... args) {
  STK_WriteUserLog(type, id, "%s", log::Text(text, args...).c_str());
}

template <typename... Args>
void UserLogVs(u32 type, u32 virtual_system, u32 id, log::Format<Args...> text, const Args&... args) {
  STK_WriteUserLogVs(type, virtual_system, id, "%s", log::Text(text, args...).c_str());
}

}  // namespace pub

}  // namespace swarm
