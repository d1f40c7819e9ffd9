#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;
struct VSTK_PRLCM_FABRIC_PORT_S;

// The alarms for a link that is up while its protocol is down. The "active time" calls announce raised ones again.

STK_API STK_ERRCODE VSTK_PRLCM_FabMemPortProtocolAlarm(STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_FabMemPortProtocolAlarmResume(STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_AlarmFabricMemPortActiveTime();

// The master keeps these and copies them to the other parent.
STK_API STK_ERRCODE VSTK_PRLCM_FabPortProtocolAlarm(VSTK_PRLCM_FABRIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_PRLCM_FabPortProtocolAlarmResume(VSTK_PRLCM_FABRIC_PORT_S* port);
STK_API STK_ERRCODE VSTK_PRLCM_AlarmFabricPortActiveTime();
// Raise and clear it on the fabric ports that are bound to a leaf.
STK_API STK_ERRCODE VSTK_PRLCM_FabPortProAlarm(u32 slot);
STK_API STK_ERRCODE VSTK_PRLCM_NbrFindFabPortProAlarmResume(u32 slot);

}  // namespace swarm
