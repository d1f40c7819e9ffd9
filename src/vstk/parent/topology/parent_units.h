#pragma once

#include "base/codes.h"
#include "vstk/parent/topology/records.h"

namespace swarm {

struct STK_LCM_NBR_INFO_S;

STK_API u32 VSTK_PRTOPO_CheckIfParIsValid(u32 index);
// These three answer parent::kNoUnit for every failure.
STK_API u32 VSTK_PRTOPO_GetPRUnitIndexByStackID(u32 stack_id);
STK_API u32 VSTK_PRTOPO_GetPRUnitIndexByMAC(const Mac* mac);
STK_API u32 VSTK_PRTOPO_GetLocalPRUnitIndex();
STK_API STK_ERRCODE VSTK_PRTOPO_GetMACByPRUnitIndex(u32 index, Mac* mac);
// Whether the parent has a neighbour on either stack port.
STK_API STK_ERRCODE VSTK_PRTOPO_IsNbrExist(u32 stack_id, u32* exist);

STK_API STK_ERRCODE VSTK_PRTOPO_CreateOrSetPRUnit(VSTK_PRTOPO_PR_UNIT_S* unit, const Mac* mac, u32 stack_id,
                                                  const STK_LCM_NBR_INFO_S* neighbours);
// A new unit starts a batch sync. Where none can start the unit stays and the call fails.
STK_API STK_ERRCODE VSTK_PRTOPO_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* neighbours);
// Lists the leaves that this left without a parent; `alone_slots` has vstk::kMaxLeaves entries.
STK_API STK_ERRCODE VSTK_PRTOPO_DelPRUnit(const Mac* mac, u32* alone_count, u32* alone_slots);
// Replaces both records by the master's.
STK_API STK_ERRCODE VSTK_PRTOPO_RefreshAllPRUnit(const VSTK_PRTOPO_PR_UNIT_S* units);

namespace parent {

// Whether the store deleted this parent last and has not added it since. A store built anew has deleted none.
bool WasDeleted(const Mac& mac);
void ForgetDeletedParent();

}  // namespace parent

}  // namespace swarm
