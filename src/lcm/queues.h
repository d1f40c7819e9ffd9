#pragma once

#include "base/codes.h"
#include "base/packet.h"
#include "base/wire.h"

namespace swarm {

// The link thread's handles. A queue ID is 0 until the queue exists.
struct STK_LCM_THREAD_INFO_S {
  u32 ThreadId;
  i32 TimerQueId;
  i32 MsgQueId;     // from the protocol thread, and deferred work
  i32 PacketQueId;  // other packets, and the management process's messages
  i32 DetectMsgQueId;
  i32 HelloMsgQueId;
  i32 PipeFd[2];  // read end, write end
};

STK_API STK_LCM_THREAD_INFO_S* g_pstLCMLocalThreadInfo;
STK_API STK_LCM_THREAD_INFO_S* STK_LCM_GetLocalThreadInfo();
STK_API STK_LCM_THREAD_INFO_S* STK_LCM_GetLcmThreadInfo();
// The write end of the wake-up pipe; *fd stays as it is without the thread record.
STK_API void STK_LCM_GetPipeFd(i32* fd);

namespace lcm {

// What the four getters below answer without the thread record.
inline constexpr i32 kNoThreadRecord = 0x11030012;

// An event of one of the port manager's callbacks, which the callback posts to this thread: a card's (Number the
// card) or a port's (Number the port).
struct CallbackEvent {
  be32 Unit;
  be32 Number;
  be32 Event;
};
struct CallbackEventMessage {
  STK_MSG_HEAD_S Head;
  CallbackEvent Body;
};

// Posts it under that message type of this system's own; the queue's answer, or kLcmNoMemory.
STK_ERRCODE PostCallbackEvent(i32 queue, u32 type, const CallbackEvent& event);

}  // namespace lcm

STK_API i32 STK_LCM_GetTimerMsgQueueID();
STK_API i32 STK_LCM_GetPacketThreadQueueID();
STK_API i32 STK_LCM_GetDetectPacketQueueID();
STK_API i32 STK_LCM_GetHelloPacketQueueID();
// Without the thread record: a leaf's pre-message queue, or -1.
STK_API i32 STK_LCM_GetMsgThreadQueueID();
// A leaf's link manager puts its own queue here, so that whoever writes to the link manager reaches it.
STK_API STK_ERRCODE STK_LCM_SetMsgThreadQueID(i32 id);

STK_API STK_ERRCODE STK_LcmInitMsgQue();
STK_API STK_ERRCODE STK_LCM_DeleteAllMessageQueue();

// The messages waiting in the detect and hello queues; 0xFFFFFFFF for a queue that cannot be asked.
STK_API void STK_LCM_GetHeartbeatMsgNumberLeftInQueue(u32* detects, u32* hellos);

}  // namespace swarm
