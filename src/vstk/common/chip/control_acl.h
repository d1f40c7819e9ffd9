#pragma once

#include "base/codes.h"

namespace swarm {

// The ACL that catches the fabric's control frames, on every chip and pipe. Failures are logged, not returned.

// The group and its entry.
STK_API STK_ERRCODE VSTK_ACL_SetRule();
STK_API STK_ERRCODE VSTK_ACL_CreateGroup();
STK_API STK_ERRCODE VSTK_ACL_AddEntry();
STK_API STK_ERRCODE VSTK_ACL_DeleteEntry();
STK_API STK_ERRCODE VSTK_ACL_DeleteGroup();

STK_API void VSTK_ADP_SetAclEntryId(u32 unit, u32 entry_id);
STK_API u32 VSTK_ADP_GetAclEntryId(u32 unit);
STK_API void VSTK_ADP_SetAclGroupId(u32 unit, u32 group_id);
STK_API u32 VSTK_ADP_GetAclGroupId(u32 unit);

}  // namespace swarm
