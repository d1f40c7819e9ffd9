#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/types.h"
#include "pub/fabric/enable_mode.h"

namespace swarm {

struct VSTK_PRPRO_LC_INFO_S;
struct VSTK_PRPRO_TASK_INFO_S;

// The leaf describes itself in the record that a parent keeps for each of its leaves. Both are NULL until allocated.
STK_API VSTK_PRPRO_LC_INFO_S* g_pstVstkRmSwitchInfo;
STK_API VSTK_PRPRO_TASK_INFO_S* g_pstVstkSwitchLocalTaskInfo;

STK_API STK_ERRCODE VSTK_RMPRO_GlobalVarInit();
STK_API void VSTK_RMPRO_GlobalVarFree();

// Any thread may call the getters.
STK_API VSTK_PRPRO_LC_INFO_S* VSTK_RMPRO_GetSwitchInfo();
// The same record, as a list of one.
STK_API VSTK_PRPRO_LC_INFO_S* VSTK_RMPRO_GetLCInfoHead();
STK_API VSTK_PRPRO_TASK_INFO_S* VSTK_RMPRO_GetProThreadInfo();

// These four answer the protocol's "no memory" code while their record does not exist.
STK_API u32 VSTK_RMPRO_GetLocalRuningStatus();
STK_API i32 VSTK_RMPRO_GetRecvPacketQueueID();
STK_API i32 VSTK_RMPRO_GetInterThreadMsgQueId();
STK_API i32 VSTK_RMPRO_GetHeartbeatPacketQueueID();

// `size` is the room at `mac`, in bytes.
STK_API STK_ERRCODE VSTK_RMPRO_GetSystemMasterMAC(Mac* mac, u32 size);
STK_API STK_ERRCODE VSTK_RMPRO_GetSystemStandbyMAC(Mac* mac, u32 size);
STK_API STK_ERRCODE VSTK_RMPRO_GetPreActiveMasterMac(Mac* mac, u32 size);

namespace leaf {

// Not the opposite of vstk::IsChassisLeaf(): both are false until the leaf's type is settled.
inline bool IsTorLeaf() { return VSTK_PRO_GetAndRerutnVStkEnableMode() == VSTK_ENABLE_MODE_PARENT; }

}  // namespace leaf

}  // namespace swarm
