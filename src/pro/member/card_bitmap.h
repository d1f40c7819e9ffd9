#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

// A member's present cards, sent to the master once on each change.
struct STK_PRO_CARD_BMP_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackId;
  be32 CardBmp;
  u8 Reserved[8];
};
static_assert(sizeof(STK_PRO_CARD_BMP_PKT_S) == 188);

// Runs in the context of the card callback.
STK_API STK_ERRCODE STK_PRO_CardBmpChange();
STK_API STK_ERRCODE STK_PRO_SendCardBmp(u32 stack_id);
STK_API STK_ERRCODE STK_PRO_RecvCardBmpInfoProc(void* packet, u32 length);
STK_API u32 STK_PRO_IsHaveNoSupportBoardType();

}  // namespace swarm
