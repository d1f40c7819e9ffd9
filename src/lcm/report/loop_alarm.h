#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Cell-fabric devices watch every protocol-up member port for a flooding loop. Elsewhere these do nothing.

struct STK_LCM_LOOP_ALARM_PORT_S {
  STK_PANEL_PORT PanelPort;
  u8 CheckCnt;  // these three count within a window of 20 checks
  u8 DetectCnt;
  u8 CleanCnt;  // since the last detection
  u8 AlarmState;
  u8 Started;  // these two are about the present pass over the table
  u8 Finished;
};

namespace lcm {

inline constexpr u32 kMaxLoopWatchPorts = 144;

struct LoopWatch {
  u32 PortNum;
  u32 CallCnt;
  STK_LCM_LOOP_ALARM_PORT_S Port[kMaxLoopWatchPorts];
};

enum LoopWatchChange : u32 { kWatchPort = 1, kUnwatchPort = 2 };
enum LoopAlarmAction : u32 { kLoopAlarmRaise = 1, kLoopAlarmClear = 2 };

}  // namespace lcm

STK_API lcm::LoopWatch g_astPortLoopAlarm;

STK_API STK_ERRCODE STK_LCM_LoopPortAddOrDel(u32 change, STK_PANEL_PORT port);
// Every second.
STK_API STK_ERRCODE STK_LCM_LoopAlarmCheckTimer();
STK_API STK_ERRCODE STK_LCM_LoopAlarmActive();
STK_API STK_ERRCODE STK_LCM_LoopAlarmStartOrEnd(u32 index, u32 action);

}  // namespace swarm
