#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_BLOCK_INFO_S;

// The ports by which this parent reaches the other parent and the leaves, for display. `text` has 2048 bytes.
STK_API STK_ERRCODE VSTK_PRLCM_StoreSpineForwardTableInfo(u32 stack_id);
STK_API STK_ERRCODE VSTK_PRLCM_GetForwardTableFromSpineToLeaf(u32 stack_id, u32 slot, char* text);
STK_API STK_ERRCODE VSTK_PRLCM_GetStackPortForwardTable(u32 from_id, u32 to_id, char* text);
STK_API STK_ERRCODE VSTK_PRLCM_GetStackPortString(u32 stack_id, u32 stack_port, char* text);
// `index` is the fabric port - 1.
STK_API STK_ERRCODE VSTK_PRLCM_GetFabPortForwardTableString(u32 index, char* text);
STK_API STK_ERRCODE VSTK_PRLCM_GetFabricPortNo(u32 slot, u32* index);

// Lists the member ports that are down or isolated from flooding.
STK_API STK_ERRCODE VSTK_PRLCM_StoreFabricBlockInfo(u32 stack_id, STK_BLOCK_INFO_S* list);

}  // namespace swarm
