#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

namespace lcm {
struct DetectBody;
}
struct STK_LCM_MEMPORT_S;
struct VSTK_DETECT_BODY_S;
struct VSTK_PRLCM_FABRIC_PORT_S;

// Wrong cabling. A member port has at most one of these alarms at a time.
enum VSTK_PRLCM_LINK_ERR_E : u32 {
  VSTK_PRLCM_LINK_ERR_MORE_LEAF = 1,
  VSTK_PRLCM_LINK_ERR_DOMAIN = 3,  // only logged
  VSTK_PRLCM_LINK_ERR_MORE_FABRIC_PORT = 4,
  VSTK_PRLCM_LINK_ERR_LINK_LOOP = 5,
  VSTK_PRLCM_LINK_ERR_MULTI_SYSTEM = 7,
  VSTK_PRLCM_LINK_ERR_DIFF_PORT_TYPE = 8,
  VSTK_PRLCM_LINK_ERR_ISOLATED_PORT = 9,
};

namespace parent {

// Seconds that an alarm outlasts the link of a leaf that is still negotiating.
inline constexpr u32 kAlarmHoldSeconds = 150;

}  // namespace parent

// Raises the alarm for `reason`. `body` is a fabric detect packet's, but a stack detect packet's for different port
// types. `up_member` may be NULL.
STK_API void VSTK_PRLCM_WriteUserLog(u32 reason, const void* body, STK_LCM_MEMPORT_S* up_member,
                                     STK_LCM_MEMPORT_S* member);
// Finds the reason behind a request that failed its checks, and behind an acknowledgement that refuses the link.
STK_API STK_ERRCODE VSTK_PRLCM_InvalidLinkAlarm(const VSTK_DETECT_BODY_S* body, void* packet,
                                                STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_IsolatedPortAlarm(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);

STK_API STK_ERRCODE VSTK_PRLCM_MoreLeafSwitches(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* up_member,
                                                STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_MoreFabricPorts(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* up_member,
                                               STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_LinkLoop(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_MultipleSystems(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_DifferentPortTypes(const lcm::DetectBody* body, STK_LCM_MEMPORT_S* member);
// Raises the alarm at the 200th call.
STK_API STK_ERRCODE VSTK_PRLCM_IsolatedPort(const VSTK_DETECT_BODY_S* body, STK_LCM_MEMPORT_S* member);

// Clear the raised alarm when the peer or the reason has changed.
STK_API STK_ERRCODE VSTK_PRLCM_ProcessOldAlarmResume(u32 reason, const VSTK_DETECT_BODY_S* body,
                                                     STK_LCM_MEMPORT_S* member);
STK_API STK_ERRCODE VSTK_PRLCM_DiffPortTypesOldAlarmResume(const lcm::DetectBody* body, STK_LCM_MEMPORT_S* member);
STK_API u32 VSTK_PRLCM_ExistTheSameAlarm(u32 reason, const STK_LCM_MEMPORT_S* member);
STK_API u32 VSTK_PRLCM_IsNeedAlarmTypeChange(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* member);
// 1 or 0; kFailed when it cannot tell.
STK_API u32 VSTK_PRLCM_IsMoreLeafSwitchesAlarm(const VSTK_DETECT_BODY_S* body, const STK_LCM_MEMPORT_S* member);

// Starts the hold time when the link goes down.
STK_API void VSTK_PRLCM_SetPortAlarmResumeInfo(STK_LCM_MEMPORT_S* member);
// kOk when the leaf is in the LC-INFO list.
STK_API STK_ERRCODE VSTK_PRLCM_IsLeafInSystem(const Mac* mac);
// Clears the alarms that need a bound slot.
STK_API STK_ERRCODE VSTK_PRLCM_UndoBindIDAlarmResume(VSTK_PRLCM_FABRIC_PORT_S* port);

}  // namespace swarm
