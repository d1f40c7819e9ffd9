#pragma once

#include "base/codes.h"

namespace swarm {

// Stage 0 makes the records, stage 1 restores the module IDs, stage 2 starts the thread.
STK_API STK_ERRCODE STK_PRO_Init(u32 stage);
STK_API void STK_PRO_ThreadRxEntry();
// Takes at most one message from each queue. The buffer is the Message of a pub::ReceiveBuffer.
STK_API void STK_PRO_ThreadRxUnit(void* buffer, u32* heartbeat_handle);

STK_API STK_ERRCODE STK_PRO_InitMsgQue();
STK_API STK_ERRCODE STK_PRO_ReadMsgQue(i32 queue, void* buffer, u32 max_length, u32 type, i32 flags, i32* length);

// Before the records exist these give pro::kNoQueueYet.
STK_API i32 STK_PRO_GetLocalThreadQueueID();
STK_API i32 STK_PRO_GetRecvPacketQueueID();
STK_API i32 STK_PRO_GetHeartbeatPacketQueueID();
STK_API i32 STK_PRO_GetInnerHeartbeatPacketQueueID();

STK_API u32 STK_PRO_GetHeartbeatMsgNumberLeftInQueue();
STK_API u32 STK_PRO_GetInnerHeartbeatMsgNumberLeftInQueue();
STK_API u32 STK_PRO_GetRecvPacketNumberLeftInQueue();

STK_API i32 STK_PRO_GetLCMInterThreadQueID();
STK_API i32 STK_PRO_GetFCMInterThreadQueID();
// The write end of the thread's wake-up pipe.
STK_API void STK_PRO_GetPipeFd(i32* fd);

namespace pro {

inline constexpr i32 kNoQueueYet = 0x11020012;

}  // namespace pro

}  // namespace swarm
