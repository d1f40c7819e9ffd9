#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "pro/dispatch.h"
#include "pro/packet_types.h"
#include "vstk/leaf/lcm/dispatch.h"

namespace swarm {

namespace leaf {

inline constexpr u32 kProThreadMessageSlots = 16;

}  // namespace leaf

STK_API const pro::HandlerTable<pro::kPacketTableSize> g_pfVSTKRmProRecvProc;
STK_API const pro::HandlerTable<leaf::kProThreadMessageSlots> g_pfVSTKPrProRecvTreadMsgProc;

// One pass: at most one message from each of the four queues. `buffer` holds a whole queue message.
STK_API void VSTK_RMPRO_ThreadRxUnit(void* buffer, u32* monitor);
// A packet as queued: its type word, a length word, then the control block.
STK_API STK_ERRCODE VSTK_RMPRO_RecvPktProc(void* queued, u32 length);
// An inter-thread message with its whole head.
STK_API STK_ERRCODE VSTK_RMPRO_RecvTreadMsgProc(void* queued, u32 length);

// Kept free for patches.
STK_API STK_ERRCODE VSTK_RMPRO_RcvPatch1Proc(void* message, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RcvPatch2Proc(void* message, u32 length);
STK_API STK_ERRCODE VSTK_RMPRO_RcvPatch3Proc(void* message, u32 length);

}  // namespace swarm
