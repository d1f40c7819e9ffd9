#pragma once

#include "base/codes.h"

namespace swarm {

// The body of a parent's STACK-ADP thread. Returns only when it cannot start.
STK_API void VSTK_ADP_ThreadEntry();
// `message` is what the receive path queues: the packet's type and body length, then the packet from its control block.
STK_API STK_ERRCODE VSTK_ADP_SelfPacketProc(void* message);

STK_API STK_ERRCODE VSTK_ADP_CreateMsgQue();
STK_API STK_ERRCODE VSTK_ADP_GetMsgQue(int* queue);

// The 100 ms tick, in the timer's context. It is posted only on a parent.
STK_API void VSTK_ADP_TimerHandle();
STK_API void VSTK_ADP_TimerHandlePr();
// Serves the adaptation module's resend list.
STK_API STK_ERRCODE VSTK_ADP_TimerPro();

// Has the thread record the CPU occupation once.
STK_API void VSTK_ADP_SetPrintCpuInfo();

}  // namespace swarm
