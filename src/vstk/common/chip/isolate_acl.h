#pragma once

#include "base/codes.h"
#include "vstk/common/config/records.h"

namespace swarm {

// The IDs of the flood-isolation ACL entries, in a bank for each rule style. The caller keeps the type, the sequence
// and the pipe below vstk::kIsolateTypeCount, kIsolateSequenceCount and kMaxAclPipes.

// The bank of the style in force.
STK_API u32 VSTK_ADP_GetIsolateAclEntryId(u32 type, u32 sequence, u32 pipe);
STK_API void VSTK_ADP_SetIsolateAclEntryId(u32 type, u32 sequence, u32 pipe, u32 entry_id);
STK_API u32 VSTK_ADP_GetIsolateUsingAclSeq(u32 type);
STK_API void VSTK_ADP_SetIsolateUsingAclSeq(u32 type, u32 sequence);

// The other, aged bank.
STK_API u32 VSTK_ADP_GetIsolateAgeAclEntryId(u32 type, u32 sequence, u32 pipe);
STK_API u32 VSTK_ADP_GetIsolateAgeAclSeq(u32 type);
STK_API void VSTK_ADP_SetIsolateAgeAclSeq(u32 type, u32 sequence);
// Retires its entries from the chip.
STK_API STK_ERRCODE VSTK_ADP_DelCPCARAclEntry();

}  // namespace swarm
