#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// Alarms about the shape of the stack links: mixed speeds, a chain, a single cable.

namespace lcm {

enum SpeedAlarmAction : u32 { kSpeedAlarmRaise = 1, kSpeedAlarmResume = 2 };

}  // namespace lcm

// 1 when the reported-up member ports and `changed_port` all run at one speed.
STK_API u32 STK_LCM_IsPortSpeedSameInLogicPort(u32 stack_port, STK_PANEL_PORT changed_port);
STK_API STK_ERRCODE STK_LCM_ProcPortSpeedNotSameAlarm(u32 stack_port, u32 action);
STK_API STK_ERRCODE STK_LCM_SpeedNotSameAlarmTimerProc();

STK_API STK_ERRCODE STK_LCM_LinkTopoCheck();

// 1 when a stack port with one member port up is worth an alarm.
STK_API u32 STK_IsLinkTopoSinglePortAlarm();
STK_API STK_ERRCODE STK_LCM_CheckLogicSinlgePortAlarm(u32 stack_port);
STK_API STK_ERRCODE STK_LCM_SinglePortAlarmCheck();
STK_API STK_ERRCODE STK_LCM_SipSingleUpPortAlarm();

// The chain alarm and both single-port alarms.
STK_API STK_ERRCODE STK_LCM_CheckAlarmInfo();

}  // namespace swarm
