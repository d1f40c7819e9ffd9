#pragma once

#include "base/codes.h"
#include "vstk/parent/topology/records.h"

namespace swarm {

// The smallest MAC among the parents that the branch's leaf is linked to.
STK_API STK_ERRCODE VSTK_PRTOPO_GetSmallestPRMAC(u32 branch, Mac* mac);
// `stack_ids` has two entries, filled from the first.
STK_API STK_ERRCODE VSTK_PRTOPO_GetRMLinkedPRNum(u32 slot, u32* count, u32* stack_ids);
// The leaves that are linked to this parent only; `slots` has vstk::kMaxLeaves entries.
STK_API STK_ERRCODE VSTK_PRTOPO_GetSingleArmedRMNumByPRSlotID(u32 stack_id, u32* count, u32* slots);
// The leaf's uplink - 1 that leads to the parent unit, or 2.
STK_API u32 VSTK_PRTOPO_FindRMNbrIndexByPRUnitIndex(const VSTK_PRTOPO_RM_LINKS_S* links, u32 unit_index);

// Counts the leaves by their parents now. The other two keep the counts from before a parent was deleted.
STK_API STK_ERRCODE VSTK_PRTOPO_GetLinkedRMNumBeforeDelPRUnit(u32* master_only, u32* standby_only, u32* both);
STK_API STK_ERRCODE VSTK_PRTOPO_GetLinkedRMNum(u32* master_only, u32* standby_only, u32* both);
STK_API STK_ERRCODE VSTK_PRTOPO_SetLinkedRMNum(u32 master_only, u32 standby_only, u32 both);

}  // namespace swarm
