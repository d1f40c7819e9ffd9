#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// The stack master records a leaf and assigns it until it answers. The other parent relays.

STK_API STK_ERRCODE VSTK_PRPRO_RecvLCInfoProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RecvLCAssignAckProc(void* packet, u32 length);

// Once a second: assigns every leaf that has not acknowledged yet.
STK_API STK_ERRCODE VSTK_PRPRO_CheckLCAssignAvailable();
STK_API STK_ERRCODE VSTK_PRPRO_SendAssign(u32 slot, u32 mod_count, const Mac* leaf_mac);
// kOk when this parent may assign now.
STK_API STK_ERRCODE VSTK_PRPRO_IsSendAssign(u32 slot);

}  // namespace swarm
