#pragma once

#include "base/codes.h"

namespace swarm {

// The main control board's copy of its topology to the standby board of the same chassis.

STK_API STK_ERRCODE STK_LCM_SendInnerChassisTopoSync();
STK_API STK_ERRCODE STK_LCM_SendInnerChassisTopoAck();
STK_API STK_ERRCODE STK_LCM_RcvInnerChassisTopo(void* packet, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvInnerChassisTopoSync(void* packet);
STK_API STK_ERRCODE STK_LCM_RcvInnerChassisTopoAck(void* packet);

// Tells a newer copy from an older one.
STK_API u32 g_ulInnerChassisTopoInfoSeriNum;
STK_API u32 STK_LCM_GetTopoInfoSeriNum();
STK_API STK_ERRCODE STK_LCM_SetTopoInfoSeriNum(u32 number);
STK_API STK_ERRCODE STK_LCM_PlusTopoInfoSeriNum();

STK_API void STK_LCM_ClearRecvTopoInfoAck();  // a copy awaits its acknowledgement
STK_API void STK_LCM_SetRecvTopoInfoAck();    // it has arrived
STK_API u32 STK_LCM_IsNeedSendTopoInfo();

}  // namespace swarm
