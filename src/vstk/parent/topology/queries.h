#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// What the rest of the library asks the parent topology. Lists of slots have vstk::kMaxLeaves entries.

namespace parent {

enum LeafTopoType : u32 { kLeafUnlinked = 1, kLeafSingleHomed = 2, kLeafDualHomed = 3 };

}  // namespace parent

STK_API u32 VSTK_PRTOPO_PUB_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id);
// The branch over which a leaf would be reached, and the one that is programmed; 0 for none.
STK_API u32 VSTK_PRTOPO_PUB_GetOutPRBranchID(u32 branch);
STK_API u32 VSTK_PRTOPO_PUB_GetOutBranchIDByDestSlotID(u32 slot);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetTotalInfoByString(char* buffer, u32 length);

// `type` is a parent::LeafTopoType; `stack_ids` has two entries, filled from the first.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetRMTopoType(u32 slot, u32* type, u32* stack_ids);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetSingleArmedRMNumByPRSlotID(u32 stack_id, u32* count, u32* slots);
// The counts from before the last deletion of a parent.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetLinkedRMNum(u32* master_only, u32* standby_only, u32* both);

STK_API u32 VSTK_PRTOPO_PUB_CheckIfRMExist(u32 branch);
STK_API u32 VSTK_PRTOPO_PUB_IsRemoteExist(u32 slot);
STK_API u32 VSTK_PRTOPO_PUB_IsLeafInSystem(const Mac* mac);

}  // namespace swarm
