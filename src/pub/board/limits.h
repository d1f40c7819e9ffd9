#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Module IDs run from STK_ADP_GetMinModNo() to STK_GetMaxModNum() - 1.
STK_API u32 STK_GetMaxModNum();
STK_API u32 STK_ADP_GetMinModNo();
STK_API u32 STK_GetModMumByType();
// On entry *count is the leaf's chip count, on return the number of its module IDs.
STK_API STK_ERRCODE STK_GetLeafModMumByTypeAndChipNum(u32 device_type, u32* count);

STK_API u32 STK_GetMaxStackPortNum();
STK_API u32 STK_GetMemberNumMax();

// Mind the sense: 0 for a legal ID, 1 for an illegal one.
STK_API u32 STK_JudgeStackIdLegal(u32 stack_id);

STK_API u32 STK_IsWorpcoreDevice();
STK_API u32 STK_IsDeviceSupportCard();
STK_API u32 STK_IsDU3950DADevice();
STK_API u32 STK_IsStackBoard();

// 1 when one of two peers is too old for a message's newer handling.
STK_API u32 STK_ADP_ProcessMsgByOld(u32 version1, u32 version2, u32 number1, u32 number2, u32 boundary);

namespace pub {

inline bool IsLegalStackId(u32 stack_id) { return STK_JudgeStackIdLegal(stack_id) == 0; }

}  // namespace pub

}  // namespace swarm
