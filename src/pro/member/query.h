#pragma once

#include "base/codes.h"
#include "pub/stack/member_record.h"

namespace swarm {

// Any thread may ask. Where a value is missing these give pro::kNoValue, unless noted.
STK_API u32 STK_PRO_IsActiveMaster();
STK_API u32 STK_PRO_IsStandbyMaster();
STK_API u32 STK_PRO_SlaveGetPeerRole();
STK_API u32 STK_PRO_GetMasterStackId();
// Null before the records exist.
STK_API const Mac* STK_PRO_GetMasterMac();
STK_API STK_ERRCODE STK_PRO_GetStandByMac(Mac* mac, u32 size);
// These two give kFailed in place of a missing value.
STK_API u32 STK_PRO_GetMasterPriority();
STK_API u32 STK_PRO_GetStkDomainID(u32 stack_id);

STK_API u32 STK_PRO_GetStackIdByMac(const Mac* mac);
STK_API u32 STK_PRO_IsExistMemberMac(const Mac* mac);
STK_API u32 STK_PRO_MemberIsOnline(u32 stack_id);
STK_API u32 STK_PRO_GetParentNum();
STK_API STK_ERRCODE STK_PRO_GetLocalAssignFlag(u32* assigned);
// Marks the members' module IDs in a zeroed array indexed by module ID, and counts the marks.
STK_API STK_ERRCODE STK_PRO_GetAllModInUse(u32 size, u32* count, u8* in_use);

// The MAC of a fabric slot: a parent or a leaf.
STK_API STK_ERRCODE STK_PRO_GetMacAddr(u32 slot, u32 size, Mac* mac);
STK_API STK_ERRCODE STK_PRO_GetRemoteMacAddr(u32 slot, u32 size, Mac* mac);
STK_API STK_ERRCODE STK_PRO_GetParentMacAddr(u32 slot, u32 size, Mac* mac);

// The link manager's copy of a member's neighbours. A free record is left alone.
STK_API STK_ERRCODE STK_PRO_ModifyInfoNeighbor(const STK_LCM_NBR_INFO_S* table, u32 stack_id);
STK_API STK_ERRCODE STK_PRO_DelStackInfo(u32 stack_id);
// Drops every member but this one.
STK_API STK_ERRCODE SKT_PRO_ClearStkInfo();

}  // namespace swarm
