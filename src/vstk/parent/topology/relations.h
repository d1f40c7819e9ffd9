#pragma once

#include "base/codes.h"

namespace swarm {

// A snapshot of which parents each leaf was linked to when the parents lost each other. Both threads take it.

STK_API STK_ERRCODE VSTK_PRTOPO_PUB_SetRemoteTopoRelation();
STK_API STK_ERRCODE VSTK_PRTOPO_GetRemoteTopoRelation(u32 slot, u32* relation);
// 1 or 0; kFailed without the store.
STK_API u32 VSTK_PRTOPO_PUB_IsRemoteTopoRelationEmpty();
// The leaves that go with the other parent; `slots` has vstk::kMaxLeaves entries.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetDadNotifyProRemote(u32* count, u32* slots);
STK_API u32 VSTK_PRTOPO_PUB_IsRemotePresent(u32 slot);

// `type` is a parent::LeafHomeType.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_SetRemoteHomeType(u32 type);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_GetRemoteHomeType(u32* type);

namespace parent {

void ClearRelations();

}  // namespace parent

}  // namespace swarm
