#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct STK_BLOCK_INFO_S;

// Appends a record for every member, on a leaf that forwards by itself.
STK_API STK_ERRCODE VSTK_RMLCM_StoreLeafBlockInfo(u32 leaf_id, STK_BLOCK_INFO_S* list);
// Body: leaf::BlockInfoQuery.
STK_API STK_ERRCODE VSTK_RMLCM_RecvMngBlockInfoMsg(void* body);

}  // namespace swarm
