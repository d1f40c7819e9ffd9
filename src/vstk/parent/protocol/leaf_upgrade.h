#pragma once

#include "base/codes.h"

namespace swarm {

// The master hands these to the upgrade; the other parent relays them.
STK_API STK_ERRCODE VSTK_PRPRO_RcvLeafOnlineState(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RcvLeafOperPort(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RcvLeafClearUpgState(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RcvLeafNotifyUpgInfo(void* packet, u32 length);

// `packet` is the control block of the leaf's online report.
STK_API STK_ERRCODE VSTK_PRPRO_SendLeafOnlineAck(void* packet);

}  // namespace swarm
