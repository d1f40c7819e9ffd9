#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "lcm/stack_port.h"

namespace swarm {

namespace lcm {

// The three invalid-link alarms of a member port.
enum class Miscabling { kLoop, kDifferentStackPorts, kDifferentDevices };

// The user log and the troubleshooting item of one of them; the port's flags are the caller's business.
// Gives kLcmNullArgument when there was no memory for the item.
STK_ERRCODE RaiseMiscabling(Miscabling kind, const PortName& port, const PortName& peer);

// What STK_LCM_StackMemPortDownAlarm is asked to do about "physically up, protocol down".
enum DownAlarmEvent : u32 {
  kAlarmEvaluateLater = 0,
  kAlarmRaiseLater = 1,
  kAlarmClearLater = 2,
  kAlarmReassert = 3,
  kAlarmEvaluateNow = 4,
};

}  // namespace lcm

// Clears every invalid-link alarm of the port.
STK_API STK_ERRCODE STK_LCM_AlarmResume(STK_LCM_MEMPORT_S* member, STK_PANEL_PORT peer_port, u32 peer_stack_id);
// Every five minutes: asserts the active alarms again.
STK_API STK_ERRCODE STK_LCM_AlarmActiveTime();

STK_API STK_ERRCODE STK_LCM_StackMemPortDownAlarm(STK_LCM_MEMPORT_S* member, u32 stack_id, u32 event);
// Every second; a pending action takes effect on the third call.
STK_API STK_ERRCODE STK_LCM_PortDownAlarmDelayProc(STK_LCM_MEMPORT_S* member);
// Clears it at once, for a port that leaves the configuration.
STK_API STK_ERRCODE STK_LCM_StackMemPortDownAlarmResume(STK_LCM_MEMPORT_S* member, u32 stack_id);

// Leaves both names as they are.
STK_API STK_ERRCODE STK_LCM_GetSipPortName(const STK_LCM_MEMPORT_S* member, char* local_name, char* peer_name);

}  // namespace swarm
