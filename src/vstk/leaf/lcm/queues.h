#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Queue IDs, -1 until created.
struct VSTK_RMLCM_RES_INFO_S {
  i32 TimerQueId;
  i32 PktQueId;
  i32 MsgQueId;     // from the management process
  i32 PreMsgQueId;  // from other threads; shared with the stack link manager
};

STK_API VSTK_RMLCM_RES_INFO_S g_stRMLCMResInfo;

STK_API void VSTK_RMLCM_GetLCMResInfo(VSTK_RMLCM_RES_INFO_S* queues);

// Creates the timer, management and packet queues, replacing any that exist.
STK_API STK_ERRCODE VSTK_RMLCM_CreateComMsgQue();
// Those three and the inter-thread queue, for the leaf's own thread.
STK_API STK_ERRCODE VSTK_RMLCM_CreateMsgQue();
// Those three for the stack link thread, while the switch negotiates.
STK_API STK_ERRCODE VSTK_RMLCM_CreateThreadMsgQue();
// Leaves the inter-thread queue.
STK_API STK_ERRCODE VSTK_RMLCM_DeleteAllMessageQueue();
// Does nothing.
STK_API STK_ERRCODE VSTK_LCM_CreateVstackQue();

// Each fails while its queue does not exist.
STK_API STK_ERRCODE VSTK_RMLCM_GetTimerQue(i32* queue_id);
STK_API STK_ERRCODE VSTK_RMLCM_GetPacketQue(i32* queue_id);
STK_API STK_ERRCODE VSTK_RMLCM_GetMsgQue(i32* queue_id);
STK_API STK_ERRCODE VSTK_RMLCM_GetPreMsgQue(i32* queue_id);

}  // namespace swarm
