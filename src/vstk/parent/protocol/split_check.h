#pragma once

#include "base/codes.h"
#include "base/fabric_limits.h"
#include "base/wire.h"

namespace swarm {

// Asks the management process whether the split ports of the listed leaves let one leaf join, and is its answer.
struct VSTK_PRPRO_SPLIT_CHECK_MSG_S {
  be32 Type;
  be32 Length;
  u8 Leaves[vstk::kMaxLeaves];
  u8 Reserved1[8];
  u8 Slot;    // the leaf that asked
  u8 Result;  // vstk::SplitCheckResult, in the answer
  u8 Reserved2[6];
};
static_assert(sizeof(VSTK_PRPRO_SPLIT_CHECK_MSG_S) == 48);
static_assert(offsetof(VSTK_PRPRO_SPLIT_CHECK_MSG_S, Slot) == 0x28);

STK_API STK_ERRCODE VSTK_PRPRO_SendSplitCfgCheckToMng(u32 slot);
// `leaves` has vstk::kMaxLeaves entries.
STK_API STK_ERRCODE VSTK_PRPRO_AddLeafListForSplitCheck(u8* leaves, u32 slot);
STK_API STK_ERRCODE VSTK_PRPRO_SendSplitCheckRsltToLeaf(u32 result, u32 slot);
// The other parent relays the result to its leaves.
STK_API STK_ERRCODE VSTK_PRPRO_RecvSplitRsltACK(void* packet, u32 length);

// Management messages, from their type word on.
STK_API STK_ERRCODE VSTK_PRPRO_RecvSplitRsltFromMNG(void* message, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RecvExcludeTypeFromMNG(void* message, u32 length);

namespace parent {

// Tells the operator and the leaf that its type is excluded. False, with neither told, without memory.
bool RefuseExcludedLeaf(u32 slot);

}  // namespace parent

}  // namespace swarm
