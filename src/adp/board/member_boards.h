// The board and card types of the members, and the card bitmap in which they travel.
#pragma once

#include "base/board_types.h"
#include "base/codes.h"
#include "base/stack_limits.h"

namespace swarm {

// Indexed by stack ID and card; 0 while unknown.
STK_API u32 g_ulTorBoardType[kMaxMembers + 1];
STK_API u32 g_ulTorCardType[kMaxMembers + 1][adp::kMaxCards + 1];

STK_API STK_ERRCODE STK_GetTorBoardType(u32 stack_id, u32* board_type);
STK_API STK_ERRCODE STK_SetTorBoardType(u32 stack_id, u32 board_type);
// 0 only for a member whose board is known to differ.
STK_API u32 STK_IsEqualWithLocalBoardType(u32 stack_id);
STK_API u32 STK_Is2450SingleModDevType(u32 stack_id);
STK_API u32 STK_IsSingleModSpineDevType(u32 stack_id);

// Leaves `*bitmap` alone on a model without cards.
STK_API STK_ERRCODE STK_GetDeviceCardBmp(u32* bitmap);
STK_API STK_ERRCODE STK_GetDeviceCardBmpFor7260(u32* bitmap);
STK_API STK_ERRCODE STK_GetDeviceCardBmpFor7261(u32* bitmap);
STK_API STK_ERRCODE STK_GetDeviceCardBmpFor274HI(u32* bitmap);
STK_API STK_ERRCODE STK_GetDeviceCardBmpFor283HI(u32* bitmap);

// A member's bitmap is decoded by the rule of the local model.
STK_API STK_ERRCODE STK_SetTorCardType(u32 stack_id, u32 bitmap);
STK_API STK_ERRCODE STK_SetTorCardTypeFor7260(u32 stack_id, u32 bitmap);
STK_API STK_ERRCODE STK_SetTorCardTypeFor7261(u32 stack_id, u32 bitmap);
STK_API STK_ERRCODE STK_SetTorCardTypeForVB274(u32 stack_id, u32 bitmap);
STK_API STK_ERRCODE STK_SetTorCardTypeForVB283(u32 stack_id, u32 bitmap);
STK_API STK_ERRCODE STK_GetTorCardType(u32 stack_id, u32 card, u32* card_type);

// Leaves `*card_type` alone on a model without cards.
STK_API STK_ERRCODE STK_GetCardType(u32 card, u32* card_type);

}  // namespace swarm
