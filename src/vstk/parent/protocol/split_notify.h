#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// Tells the leaves who is master after the parents have lost each other. `type` is a vstk::SplitNotifyType.
STK_API STK_ERRCODE VSTK_PRPRO_SendSplitNotifyPkt(u32 type, u32 new_master_id, const Mac* new_master_mac, u32 resend);

// The last answer ends the split.
STK_API STK_ERRCODE VSTK_PRPRO_RecvSplitNotifyACKPkt(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RecvChangeMasterACKPkt(void* packet);
STK_API STK_ERRCODE VSTK_PRPRO_RecvLostStandbyACKPkt(void* packet);

// Once a second.
STK_API STK_ERRCODE VSTK_PRPRO_RefreshLateSplitState();

}  // namespace swarm
