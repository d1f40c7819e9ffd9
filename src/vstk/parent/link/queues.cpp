/*
 * Creates, clears, deletes and hands out the message queues of the link manager, whose IDs are
 * kept in g_stPRLCMResInfo. The timer, detect and packet queues are made and freed together, while
 * the management queue has its own creation step. The getters all answer through one helper, so
 * they treat a queue that does not exist alike.
 */
#include "vstk/parent/link/queues.h"

#include "base/log.h"
#include "pub/os/queue.h"
#include "vstk/parent/link/start.h"

namespace swarm {

VSTK_PRLCM_RES_INFO_S g_stPRLCMResInfo = {pub::kNoQueue, pub::kNoQueue, pub::kNoQueue, pub::kNoQueue};

namespace {

constexpr u32 kDetectQueueBytes = 400000;
constexpr u32 kPacketQueueBytes = 65535;

// The ID is written straight into the caller's field, and the limit is set only if creation
// succeeded.
bool CreateWithLimit(u32 key, i32& queue, u32 byte_limit) {
  return STK_CreateAndClearMsgQueue(key, &queue) == kOk && STK_SetMessageQueue(queue, byte_limit) == kOk;
}

void Delete(i32& queue) {
  if (queue >= 0) STK_DelMessageQueue(&queue);
}

// ID 0 is a valid queue. For a negative ID the caller gets kFailed and kNoQueue in its variable,
// so no old value remains there.
STK_ERRCODE Answer(i32 id, i32* queue) {
  if (queue == nullptr) return kLcmNullArgument;
  *queue = id >= 0 ? id : pub::kNoQueue;
  return id >= 0 ? kOk : kFailed;
}

}  // namespace

VSTK_PRLCM_RES_INFO_S* VSTK_PRLCM_GetPRLCMResInfo() { return &g_stPRLCMResInfo; }

// Stops at the first failure and deletes nothing itself; VSTK_PRLCM_MsgQueueFree goes through all
// three IDs and skips negative ones.
STK_ERRCODE VSTK_PRLCM_CreateVstackQue() {
  const bool created = STK_CreateAndClearMsgQueue(VSTK_QUEUE_LCM_TIMER, &g_stPRLCMResInfo.TimerQueID) == kOk &&
                       CreateWithLimit(VSTK_QUEUE_LCM_DETECT, g_stPRLCMResInfo.DetectPktQueID, kDetectQueueBytes) &&
                       CreateWithLimit(VSTK_QUEUE_LCM_PACKET, g_stPRLCMResInfo.PktQueID, kPacketQueueBytes);
  return created ? kOk : kFailed;
}

STK_ERRCODE VSTK_PRLCM_MsgQueueFree() {
  Delete(g_stPRLCMResInfo.TimerQueID);
  Delete(g_stPRLCMResInfo.DetectPktQueID);
  Delete(g_stPRLCMResInfo.PktQueID);
  return kOk;
}

// Any earlier management queue is deleted first. The new ID stays in a local variable until the
// queue has been cleared, so VSTK_PRLCM_GetMsgQue cannot hand it out while it may still hold old
// messages. If clearing fails, the new queue is deleted again.
STK_ERRCODE VSTK_PRLCM_CreateThreadMsgQue() {
  Delete(g_stPRLCMResInfo.MsgQueID);
  i32 queue = pub::kNoQueue;
  if (const STK_ERRCODE rc = STK_CreateMsgQue(VSTK_QUEUE_LCM_MSG, pub::kQueueForAll, &queue); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "PRLCM creates VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", queue);
    log::Debug("[ERR][LCM]   : PRLCM create message queue of thread failed\r\n\r\n");
    return kLcmCallFailed;
  }
  if (const STK_ERRCODE rc = STK_ClearMessageQueue(queue); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "PRLCM clear VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", queue);
    Delete(queue);
    return kLcmCallFailed;
  }
  g_stPRLCMResInfo.MsgQueID = queue;
  log::Debug("[INFO][LCM]  : PRLCM create message queue(id: %d) for mng succeeded.\r\n\r\n", queue);
  return kOk;
}

STK_ERRCODE VSTK_PRLCM_GetTimerQue(i32* queue) {
  // Before the start, kNoQueue is passed on even if the queue exists, so the caller gets kFailed.
  return Answer(VSTK_PRLCM_VstkStartOK() == 1 ? g_stPRLCMResInfo.TimerQueID : pub::kNoQueue, queue);
}

STK_ERRCODE VSTK_PRLCM_GetPacketQue(i32* queue) { return Answer(g_stPRLCMResInfo.PktQueID, queue); }

STK_ERRCODE VSTK_PRLCM_GetMsgQue(i32* queue) { return Answer(g_stPRLCMResInfo.MsgQueID, queue); }

STK_ERRCODE VSTK_PRLCM_GetDeteckPktQue(i32* queue) { return Answer(g_stPRLCMResInfo.DetectPktQueID, queue); }

}  // namespace swarm
