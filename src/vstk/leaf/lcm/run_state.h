#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Follows the leaf protocol's state until that is "running".
STK_API STK_ERRCODE VSTK_RMLCM_UpdateRunState();
// Sets the chip driver and the internal interface up for a leaf that has begun to run.
STK_API STK_ERRCODE VSTK_RMLCM_SetSdkDrvInfo();
// The management process has started. Body: lcm::RunMessage.
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngRunMsg(void* body);
// Inter-thread message 1. Body: STK_PRO_SWITCH_INFO_S.
STK_API STK_ERRCODE VSTK_RMLCM_RecvStkInfo(void* body);
// Takes the master's role when alone in the stack. Body: lcm::StateChangePayload.
STK_API STK_ERRCODE VSTK_RMLCM_RecvStkStateChange(void* body);
// Inter-thread message 2, from the leaf protocol. Body: lcm::StateChangePayload.
STK_API STK_ERRCODE VSTK_RMLCM_RcvStkStateChange(void* body);

// Stands for the port and card manager's notice that the uplink boards are usable. Has no effect.
STK_API STK_ERRCODE CPM_StkSetLeafUpLpuStatus(u32 status);

namespace leaf {

// The one value that the notice carries, for enabling and disabling alike.
inline constexpr u32 kUpLpuNotice = 1;

}  // namespace leaf

}  // namespace swarm
