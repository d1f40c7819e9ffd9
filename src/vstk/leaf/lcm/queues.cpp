#include "vstk/leaf/lcm/queues.h"

#include "base/log.h"
#include "lcm/queues.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"

namespace swarm {

VSTK_RMLCM_RES_INFO_S g_stRMLCMResInfo = {pub::kNoQueue, pub::kNoQueue, pub::kNoQueue, pub::kNoQueue};

namespace {

struct Creation {
  STK_ERRCODE Created = kOk;
  STK_ERRCODE Cleared = kOk;
  i32 Id = pub::kNoQueue;
};

void Delete(i32& queue) {
  if (queue >= 0) STK_DelMessageQueue(&queue);
}

// Stores the new queue's ID in `queue` once it is empty. One that cannot be emptied is deleted again.
Creation Create(u32 key, i32& queue) {
  Creation result;
  result.Created = STK_CreateMsgQue(key, pub::kQueueForAll, &result.Id);
  if (result.Created != kOk) return result;
  result.Cleared = STK_ClearMessageQueue(result.Id);
  i32 id = result.Id;
  if (result.Cleared == kOk) {
    queue = id;
  } else {
    Delete(id);
  }
  return result;
}

Creation Replace(u32 key, i32& queue) {
  Delete(queue);
  return Create(key, queue);
}

STK_ERRCODE CreateTimerQueue() {
  const auto [created, cleared, id] = Replace(VSTK_QUEUE_LCM_TIMER, g_stRMLCMResInfo.TimerQueId);
  if (created != kOk) {
    log::FailureRecord(log::kLcm, created, "RMLCM creates VSTK_QUEUE_LCM_TIMER message queue failed. QUEUEID: %d.", id);
    log::Debug("[ERR][LCM]   : PRLCM create message queue of timer failed\r\n\r\n");
    return kLcmCallFailed;
  }
  if (cleared != kOk) {
    log::FailureRecord(log::kLcm, cleared, "RMLCM clear VSTK_QUEUE_LCM_TIMER message queue failed. QUEUEID: %d.", id);
    return kLcmCallFailed;
  }
  log::Debug("[INFO][LCM]  : RMLCM create message queue of timer succeeded.(QueueId: %d)\r\n", id);
  return kOk;
}

STK_ERRCODE CreateManagementQueue() {
  const auto [created, cleared, id] = Replace(VSTK_QUEUE_LCM_MSG, g_stRMLCMResInfo.MsgQueId);
  if (created != kOk) {
    log::FailureRecord(log::kLcm, created, "RMLCM creates VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", id);
    log::Debug("[ERR][LCM]   : RMLCM create message queue of thread failed\r\n\r\n");
    return kLcmCallFailed;
  }
  if (cleared != kOk) {
    log::FailureRecord(log::kLcm, cleared, "RMLCM clear VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", id);
    return kLcmCallFailed;
  }
  log::Debug("[INFO][LCM]  : RMLCM create message queue of thread succeeded.(QueueId: %d)\r\n", id);
  return kOk;
}

STK_ERRCODE CreatePacketQueue() {
  const auto [created, cleared, id] = Replace(VSTK_QUEUE_LCM_PACKET, g_stRMLCMResInfo.PktQueId);
  if (created != kOk) {
    log::FailureRecord(log::kLcm, created, "RMLCM creates VSTK_QUEUE_LCM_PACKET message queue failed. QUEUEID: %d.",
                       id);
    log::Debug("[ERR][LCM]   : RMLCM create message queue of packet failed\r\n\r\n");
    return kProCallFailed;
  }
  if (cleared != kOk) {
    log::FailureRecord(log::kLcm, cleared, "RMLCM clear VSTK_QUEUE_LCM_PACKET message queue failed. QUEUEID: %d.", id);
    return kLcmCallFailed;
  }
  log::Debug("[INFO][LCM]  : RMLCM create message queue of packet succeeded.(QueueId: %d)\r\n", id);
  return kOk;
}

STK_ERRCODE CreateInterThreadQueue() {
  const auto [created, cleared, id] = Create(STK_QUEUE_LCM_MSG, g_stRMLCMResInfo.PreMsgQueId);
  if (created != kOk) {
    log::FailureRecord(log::kLcm, created, "RMLCM creates STK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", id);
    log::Debug("[ERR][LCM]   : RMLCM create message queue of stack message failed\r\n\r\n");
    return kProCallFailed;
  }
  if (cleared != kOk) {
    log::FailureRecord(log::kLcm, cleared, "RMLCM clear STK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", id);
    return kLcmCallFailed;
  }
  STK_LCM_SetMsgThreadQueID(id);
  log::Debug("[INFO][LCM]  : RMLCM create stack message queue of packet succeeded.(QueueId: %d)\r\n", id);
  return kOk;
}

STK_ERRCODE HandOut(i32 queue, i32* queue_id) {
  if (queue_id == nullptr) return kLcmNullArgument;
  if (queue == pub::kNoQueue) return kFailed;
  *queue_id = queue;
  return kOk;
}

}  // namespace

void VSTK_RMLCM_GetLCMResInfo(VSTK_RMLCM_RES_INFO_S* queues) {
  if (queues != nullptr) *queues = g_stRMLCMResInfo;
}

STK_ERRCODE VSTK_RMLCM_CreateComMsgQue() {
  if (const STK_ERRCODE rc = CreateTimerQueue(); rc != kOk) return rc;
  if (const STK_ERRCODE rc = CreateManagementQueue(); rc != kOk) {
    Delete(g_stRMLCMResInfo.TimerQueId);
    return rc;
  }
  const STK_ERRCODE rc = CreatePacketQueue();
  if (rc != kOk) VSTK_RMLCM_DeleteAllMessageQueue();
  return rc;
}

STK_ERRCODE VSTK_RMLCM_CreateMsgQue() {
  if (const STK_ERRCODE rc = VSTK_RMLCM_CreateComMsgQue(); rc != kOk) return rc;
  const STK_ERRCODE rc = CreateInterThreadQueue();
  if (rc != kOk) VSTK_RMLCM_DeleteAllMessageQueue();
  return rc;
}

STK_ERRCODE VSTK_RMLCM_CreateThreadMsgQue() {
  if (const u32 mode = STK_GetDevRunState(); !vstk::IsNegotiatingMode(mode)) {
    log::Debug("[ERR][LCM]   : Not in unknown running mode, DevRunMode: %u\r\n", mode);
    return kOk;
  }
  log::Debug("[INFO][LCM]  : Create message queue for consultation\r\n");
  return VSTK_RMLCM_CreateComMsgQue();
}

STK_ERRCODE VSTK_RMLCM_DeleteAllMessageQueue() {
  Delete(g_stRMLCMResInfo.TimerQueId);
  Delete(g_stRMLCMResInfo.MsgQueId);
  Delete(g_stRMLCMResInfo.PktQueId);
  return kOk;
}

STK_ERRCODE VSTK_LCM_CreateVstackQue() { return kOk; }

STK_ERRCODE VSTK_RMLCM_GetTimerQue(i32* queue_id) { return HandOut(g_stRMLCMResInfo.TimerQueId, queue_id); }

STK_ERRCODE VSTK_RMLCM_GetPacketQue(i32* queue_id) { return HandOut(g_stRMLCMResInfo.PktQueId, queue_id); }

STK_ERRCODE VSTK_RMLCM_GetMsgQue(i32* queue_id) { return HandOut(g_stRMLCMResInfo.MsgQueId, queue_id); }

STK_ERRCODE VSTK_RMLCM_GetPreMsgQue(i32* queue_id) { return HandOut(g_stRMLCMResInfo.PreMsgQueId, queue_id); }

}  // namespace swarm
