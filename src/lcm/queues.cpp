/*
 * Creates, empties and deletes the link manager's five message queues, and gives their IDs and
 * backlogs to the code that asks. The table kQueues ties each queue key to the field of the thread
 * record that holds its ID, so that creation and deletion walk the same list. The thread record
 * has to exist before STK_LcmInitMsgQue runs, and the getters read the IDs from it.
 */
#include "lcm/queues.h"

#include "base/log.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

// Stands for a backlog that could not be read, so that it is not mistaken for an empty queue's 0.
constexpr u32 kUnknownBacklog = 0xFFFFFFFF;

struct Queue {
  STK_QUEUE_KEY_E Key;
  // A pointer to member names the field without needing the record, which is only looked up at run
  // time; this lets the table be constexpr.
  i32 STK_LCM_THREAD_INFO_S::*Id;
  log::Format<i32> NotCreatedRecord;
  log::Format<> NotCreated;
  log::Format<i32> NotClearedRecord;
  log::Format<i32> Created;
};

// The rows are filled by position. Several of the texts share a type, so two of them swapped would
// still compile and log the wrong event.
constexpr Queue kQueues[] = {
    {STK_QUEUE_LCM_TIMER, &STK_LCM_THREAD_INFO_S::TimerQueId,
     "LCM create STK_QUEUE_LCM_TIMER message queue failed. QUEUEID: %d.",
     "[ERR][LCM]   : LCM create message queue of timer failed\r\n\r\n",
     "LCM clear STK_QUEUE_LCM_TIMER message queue failed. QUEUEID: %d.",
     "[INFO][LCM]  : LCM create message queue of timer succeeded.(id: %d)\r\n"},
    {STK_QUEUE_LCM_MSG, &STK_LCM_THREAD_INFO_S::MsgQueId,
     "LCM create STK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.",
     "[ERR][LCM]   : LCM create message queue of thread failed\r\n\r\n",
     "LCM clear STK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.",
     "[INFO][LCM]  : LCM create message queue of thread succeeded.(id: %d)\r\n"},
    {STK_QUEUE_LCM_PACKET, &STK_LCM_THREAD_INFO_S::PacketQueId,
     "LCM create STK_QUEUE_LCM_PACKET message queue failed. QUEUEID: %d.",
     "[ERR][LCM]   : LCM create message queue of packet failed\r\n\r\n",
     "LCM clear STK_QUEUE_LCM_PACKET message queue failed. QUEUEID: %d.",
     "[INFO][LCM]  : LCM create message queue of packet succeeded.(id: %d)\r\n"},
    {STK_QUEUE_LCM_DETECT, &STK_LCM_THREAD_INFO_S::DetectMsgQueId,
     "LCM create STK_QUEUE_LCM_DETECT message queue failed. QUEUEID: %d.",
     "[ERR][LCM]   : LCM create message queue of detect packet failed\r\n\r\n",
     "LCM clear STK_QUEUE_LCM_DETECT message queue failed. QUEUEID: %d.",
     "[INFO][LCM]  : LCM create message queue of detect packet succeeded.(id: %d)\r\n"},
    {STK_QUEUE_LCM_HELLO, &STK_LCM_THREAD_INFO_S::HelloMsgQueId,
     "LCM create STK_QUEUE_LCM_HELLO message queue failed. QUEUEID: %d.",
     "[ERR][LCM]   : LCM create message queue of hello packet failed\r\n\r\n",
     "LCM clear STK_QUEUE_LCM_HELLO message queue failed. QUEUEID: %d.",
     "[INFO][LCM]  : LCM create message queue of hello packet succeeded.(id: %d)\r\n"},
};

i32 QueueId(i32 STK_LCM_THREAD_INFO_S::*id) {
  const STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  return thread != nullptr ? thread->*id : lcm::kNoThreadRecord;
}

// The missing-record mark is tested first, so it never reaches STK_GetMessageQueue as if it were a
// queue's ID.
u32 Backlog(i32 queue) {
  STK_QUEUE_STAT_S status{};
  if (queue == lcm::kNoThreadRecord || STK_GetMessageQueue(queue, &status) != kOk) return kUnknownBacklog;
  return status.MessageCount;
}

}  // namespace

// Without a thread record *fd is not written and nothing reports it, so the caller should set *fd
// to a value it can recognise beforehand.
void STK_LCM_GetPipeFd(i32* fd) {
  const STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (thread != nullptr && fd != nullptr) *fd = thread->PipeFd[pub::kPipeWrite];
}

i32 STK_LCM_GetTimerMsgQueueID() { return QueueId(&STK_LCM_THREAD_INFO_S::TimerQueId); }
i32 STK_LCM_GetPacketThreadQueueID() { return QueueId(&STK_LCM_THREAD_INFO_S::PacketQueId); }
i32 STK_LCM_GetDetectPacketQueueID() { return QueueId(&STK_LCM_THREAD_INFO_S::DetectMsgQueId); }
i32 STK_LCM_GetHelloPacketQueueID() { return QueueId(&STK_LCM_THREAD_INFO_S::HelloMsgQueId); }

// The one getter with a fallback: before there is a thread record, and outside switch mode, it
// gives the queue that VSTK_LCM_GetPreMsgQue supplies. When that yields nothing the result is
// pub::kNoQueue, not the kNoThreadRecord of the other getters.
i32 STK_LCM_GetMsgThreadQueueID() {
  if (const STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo()) return thread->MsgQueId;
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  STK_GetSwitchMode(&mode);
  i32 queue = pub::kNoQueue;
  if (mode == STK_RUNNING_STATE_TYPE_SWITCH || VSTK_LCM_GetPreMsgQue(&queue) != kOk) return pub::kNoQueue;
  return queue;
}

// Overwrites the field that STK_LcmInitMsgQue fills too, and deletes no queue whose ID was there
// before.
STK_ERRCODE STK_LCM_SetMsgThreadQueID(i32 id) {
  STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (thread == nullptr) return LcmError(kRecordNotAllocated);
  thread->MsgQueId = id;
  return kOk;
}

// Stops at the first queue that fails and keeps those already made: if creating the third fails,
// TimerQueId and MsgQueId are set and the later fields are untouched.
// STK_LCM_DeleteAllMessageQueue can then delete the first two.
STK_ERRCODE STK_LcmInitMsgQue() {
  STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (thread == nullptr) return kRecordNotAllocated;
  for (const Queue& queue : kQueues) {
    i32 id = pub::kNoQueue;
    if (const STK_ERRCODE rc = STK_CreateMsgQue(queue.Key, pub::kQueueForAll, &id); rc != kOk) {
      log::FailureRecord(log::kLcm, rc, queue.NotCreatedRecord, id);
      log::Debug(queue.NotCreated);
      return kLcmCallFailed;
    }
    // Emptied before its ID goes into the record, so a sender that first learns the ID from there
    // cannot lose its message to this step.
    if (const STK_ERRCODE rc = STK_ClearMessageQueue(id); rc != kOk) {
      log::FailureRecord(log::kLcm, rc, queue.NotClearedRecord, id);
      return kLcmCallFailed;
    }
    thread->*queue.Id = id;
    log::Debug(queue.Created, id);
  }
  return kOk;
}

STK_ERRCODE STK_LCM_DeleteAllMessageQueue() {
  STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (thread == nullptr) return kFailed;
  for (const Queue& queue : kQueues) {
    // A field of 0 counts as holding no queue and is skipped. The loop looks at no result, so it
    // goes on to the remaining queues in any case.
    if (thread->*queue.Id != 0) STK_DelMessageQueue(&(thread->*queue.Id));
  }
  return kOk;
}

// The two backlogs are read one after the other, so they are not a snapshot of one moment. Either
// can be kUnknownBacklog, which a caller must rule out before adding or comparing them.
void STK_LCM_GetHeartbeatMsgNumberLeftInQueue(u32* detects, u32* hellos) {
  if (detects == nullptr || hellos == nullptr) return;
  *detects = Backlog(STK_LCM_GetDetectPacketQueueID());
  *hellos = Backlog(STK_LCM_GetHelloPacketQueueID());
}

// The event is copied into a message of its own before posting. Running out of memory gives
// kLcmNoMemory with nothing posted; otherwise the result is that of pub::PostPadded, which gets
// the queue ID unchecked.
STK_ERRCODE lcm::PostCallbackEvent(i32 queue, u32 type, const CallbackEvent& event) {
  const auto message = NewPacket<CallbackEventMessage>(kModuleLcm, kMessageClass, type);
  if (!message) return kLcmNoMemory;
  message->Body = event;
  return pub::PostPadded(queue, *message, pub::kWakeLcm);
}

}  // namespace swarm
