#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

STK_API STK_ERRCODE STK_PRO_RecvStkInfoProc(void* packet, u32 length);
STK_API STK_ERRCODE STK_PRO_RecvStkInfoRefreshProc(void* packet, u32 length);
// Writes the reporter into the record of the report's ID and sends it the assign.
STK_API STK_ERRCODE STK_PRO_RegisterSlaveInfo(STK_CTRL_WORD_S* report);
// 1 when a joining switch cannot keep this ID.
STK_API u32 STK_PRO_IsJionedStackIdIllegal(u32 stack_id);
STK_API u32 STK_IsVersionK53(const STK_CTRL_WORD_S* report);

}  // namespace swarm
