#pragma once

#include "base/codes.h"

namespace swarm {

// -1 while a queue does not exist.
struct VSTK_PRLCM_RES_INFO_S {
  i32 TimerQueID;
  i32 PktQueID;
  i32 MsgQueID;
  i32 DetectPktQueID;
};

STK_API VSTK_PRLCM_RES_INFO_S g_stPRLCMResInfo;
STK_API VSTK_PRLCM_RES_INFO_S* VSTK_PRLCM_GetPRLCMResInfo();

// The timer, detect and packet queues.
STK_API STK_ERRCODE VSTK_PRLCM_CreateVstackQue();
STK_API STK_ERRCODE VSTK_PRLCM_MsgQueueFree();
// The management queue.
STK_API STK_ERRCODE VSTK_PRLCM_CreateThreadMsgQue();

// Names the queue only once the link manager has been started. Safe in the timer's context.
STK_API STK_ERRCODE VSTK_PRLCM_GetTimerQue(i32* queue);
STK_API STK_ERRCODE VSTK_PRLCM_GetPacketQue(i32* queue);
STK_API STK_ERRCODE VSTK_PRLCM_GetMsgQue(i32* queue);
STK_API STK_ERRCODE VSTK_PRLCM_GetDeteckPktQue(i32* queue);

}  // namespace swarm
