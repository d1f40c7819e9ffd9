#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct STK_PRO_RESET_ATTR_PKT_S;

STK_API STK_ERRCODE VSTK_RMPRO_RecvRebootProc(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RcvAttribteChangeProc(void* packet, u32 length);
// Resets a running leaf whose slot the packet names.
STK_API STK_ERRCODE VSTK_RMPRO_ResetArriChangeProc(const STK_PRO_RESET_ATTR_PKT_S* change);
// The master's verdict on the leaf's port splits and type; a bad one resets the leaf.
STK_API STK_ERRCODE VSTK_RMPRO_RecvSplitRsltAck(void* packet, u32 length);

}  // namespace swarm
