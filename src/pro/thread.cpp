#include "pro/thread.h"

#include <cstring>

#include "base/log.h"
#include "base/model.h"
#include "lcm/queues.h"
#include "pro/dispatch.h"
#include "pro/election/standby.h"
#include "pro/records.h"
#include "pro/start_values.h"
#include "pro/thread_message.h"
#include "pro/timer.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/debug_log.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/run_state.h"
#include "pub/os/clock.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/startup.h"
#include "upg/stored/persistence.h"
#include "vstk/common/front/protocol_front.h"
#include "vstk/common/modid/store.h"

namespace swarm {
namespace {

using QueueField = i32 STK_PRO_TASK_INFO_S::*;

struct QueueToCreate {
  STK_QUEUE_KEY_E Key;
  i32 Flags;
  QueueField Id;
};

constexpr QueueToCreate kQueuesToCreate[] = {
    {STK_QUEUE_PRO_HEARTBEAT, pub::kQueueForGroup, &STK_PRO_TASK_INFO_S::HeartbeatQueId},
    {STK_QUEUE_PRO_INNER_HEARTBEAT, pub::kQueueForGroup, &STK_PRO_TASK_INFO_S::InnerHeartbeatQueId},
    {STK_QUEUE_PRO_PACKET, pub::kQueueForGroup, &STK_PRO_TASK_INFO_S::RecvQueId},
    {STK_QUEUE_PRO_MSG, pub::kQueueForAll, &STK_PRO_TASK_INFO_S::MsgQueId},  // the management process writes it
    {STK_QUEUE_PRO_TIMER, pub::kQueueForGroup, &STK_PRO_TASK_INFO_S::TimerQueId},
};

constexpr u32 kAnyType = 0;

struct QueueToServe {
  QueueField Id;
  u32 Type;
  pro::Handler Handler;
};

constexpr QueueToServe kQueuesToServe[] = {
    {&STK_PRO_TASK_INFO_S::TimerQueId, pub::kProTick, STK_PRO_TimerMsgProc},
    {&STK_PRO_TASK_INFO_S::HeartbeatQueId, kAnyType, STK_PRO_RecvPktProc},
    {&STK_PRO_TASK_INFO_S::InnerHeartbeatQueId, kAnyType, STK_PRO_RecvPktProc},
    {&STK_PRO_TASK_INFO_S::RecvQueId, kAnyType, STK_PRO_RecvPktProc},
    {&STK_PRO_TASK_INFO_S::MsgQueId, kAnyType, STK_PRO_ThreadMsgProc},
};

// The records that the link manager hands over come with its work and take no turn of their own. A handler of a
// packet that reads a record, as the master's does when it passes a member's record on to the link manager, must find
// it as the link manager's work before that packet left it, and not as it was before: so every record waiting when a
// packet has been read is written before the packet is handled, however many there are and whenever in the pass they
// were posted, and a pass writes those waiting when it begins. Those that come behind other messages in the thread
// queue are taken with them.
bool IsLinkRecords(const STK_QUEUE_MSG_S& message) {
  return message.Type == kProSourceLinkRecords && pro::MessageType(message.Body) == pro::kThreadLinkRecords;
}

// Writes the records waiting, at most as many as the thread queue held when it began, so that a link manager that
// keeps posting cannot hold the pass: those posted meanwhile are written before the next packet.
void WriteLinkRecords(const STK_PRO_TASK_INFO_S& task, void* buffer, u32* heartbeat_handle) {
  STK_QUEUE_STAT_S status{};
  if (STK_GetMessageQueue(task.MsgQueId, &status) != kOk) return;
  for (u32 records = 0; records < status.MessageCount; ++records) {
    std::memset(buffer, 0, sizeof(STK_QUEUE_MSG_S));
    i32 length = 0;
    if (STK_PRO_ReadMsgQue(task.MsgQueId, buffer, pub::kMaxQueueText, kProSourceLinkRecords, IPC_NOWAIT, &length) !=
        kOk) {
      return;
    }
    const pub::HeartbeatMonitor monitor(heartbeat_handle, pub::Patience::kProtocol);
    STK_PRO_ThreadMsgProc(buffer, static_cast<u32>(length));
  }
}

// Where the records go while a packet waits in the pass's buffer. Only the protocol thread runs a pass.
pub::ReceiveBuffer g_records_buffer;

// Records posted while the pass runs that come before a message of the thread queue: it takes them, and then that
// message, with no more than this many of them ahead.
constexpr u32 kRecordsAheadOfAMessage = 8;

STK_ERRCODE RestoreState() {
  if (STK_PRO_ClearDelayVoteStandbyFlag() != kOk) {
    log::Debug("[ERR][PRO]   : Clear delay vote standby flag failed. r\n\r\n");
    return kFailed;
  }
  if (const u32 device_type = STK_GetDeviceTypeVar(); device_type == kDeviceKM5160EI) {
    log::Debug("[INFO][PRO]  : Devtype is not support stack. Devtype: %#x.\r\n", device_type);
  } else {
    for (u32 slot : MemberIds()) STK_SetSlotPresentState(static_cast<u8>(slot), 0);
  }
  VSTK_PRO_InitLocalModInfo();
  return kOk;
}

STK_ERRCODE StartThread() {
  u32 thread_id = 0;
  if (STK_PthreadCreate(kModulePro, STK_PRO_ThreadRxEntry, 0, &thread_id) != kOk) return kFailed;
  log::Debug("[INFO][PRO]  : Create PRO thread success. THREADID: %#x.\r\n", thread_id);
  log::NoticeRecord(log::kPro, "Create PRO thread. THREADID: %#x.", thread_id).Startup();
  if (STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo()) task->ThreadId = thread_id;
  return kOk;
}

bool CreateWakePipe(STK_PRO_TASK_INFO_S& task) {
  if (const i32 rc = STK_CreatePipe(task.PipeFd); rc != 0) {
    log::Debug("[ERR][PRO]   : Failed to create PRO pipe. ErrorCode = %d\r\n", rc);
    return false;
  }
  log::Debug("[INFO][PRO]  : Succeeded in creating PRO pipe, pipefd[0] = %d, pipefd[1] = %d.\r\n",
             task.PipeFd[pub::kPipeRead], task.PipeFd[pub::kPipeWrite]);
  return true;
}

i32 QueueId(QueueField field) {
  const STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  return task != nullptr ? task->*field : pro::kNoQueueYet;
}

u32 QueueDepth(i32 queue, const char* name) {
  if (queue == pro::kNoQueueYet) {
    log::FailureRecord(log::kPro, kProNoMemory, "Failed to get %s message queue ID.", name);
    return 0;
  }
  STK_QUEUE_STAT_S status{};
  if (STK_GetMessageQueue(queue, &status) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get message num from %s message queue.", name);
    return 0;
  }
  return status.MessageCount;
}

}  // namespace

STK_ERRCODE STK_PRO_Init(u32 stage) {
  STK_ERRCODE rc = kOk;
  switch (stage) {
    case pub::kStageAllocate:
      rc = STK_PRO_GlobalVarInit();
      break;
    case pub::kStageRestore:
      rc = RestoreState();
      break;
    case pub::kStageThreads:
      rc = StartThread();
      break;
    default:
      log::Debug("[ERR][PRO]   : Pro init stage invalid.(enInitStage=%d)\r\n\r\n", stage);
      return kFailed;
  }
  if (rc == kOk) return kOk;
  log::Debug("[ERR][PRO]   : Pro init failed, free global var\r\n\r\n");
  STK_PRO_GlobalVarFree();
  return kFailed;
}

void STK_PRO_ThreadRxEntry() {
  STK_ADP_SetThreadAttr();
  STK_SetThreadInfoToTmon("PRO");
  STK_SetThreadName("STK_PRO");
  const auto buffer = New<pub::ReceiveBuffer>(kModulePro);
  if (!buffer) return;
  if (STK_PRO_StackCfgInit() != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get configuration.");
    return;
  }
  if (STK_PRO_InitMsgQue() != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to initialize message queue.");
    return;
  }
  STK_PRO_TASK_INFO_S& task = *STK_PRO_GetProThreadInfo();
  // Without a pipe the thread polls its queues after each pause.
  const bool has_pipe = CreateWakePipe(task);
  VSTK_PRO_Init();
  STK_UPG_ReadUpgradeInfo();

  u32 heartbeat_handle = 0;
  for (;;) {
    if (has_pipe && !pub::WaitOnPipe(task.PipeFd[pub::kPipeRead])) continue;
    if (!vstk::IsLeafMode(vstk::SwitchMode())) STK_PRO_ThreadRxUnit(&buffer->Message, &heartbeat_handle);
    if (vstk::IsFabricEnabled()) VSTK_PRO_ThreadRxUnit(&buffer->Message, &heartbeat_handle);
    STK_NanoSleep(pub::kThreadPause);
  }
}

void STK_PRO_ThreadRxUnit(void* buffer, u32* heartbeat_handle) {
  const STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  if (buffer == nullptr || task == nullptr) return;
  WriteLinkRecords(*task, buffer, heartbeat_handle);
  for (const QueueToServe& queue : kQueuesToServe) {
    for (u32 records = 0; records <= kRecordsAheadOfAMessage; ++records) {
      std::memset(buffer, 0, sizeof(STK_QUEUE_MSG_S));
      i32 length = 0;
      if (STK_PRO_ReadMsgQue(task->*queue.Id, buffer, pub::kMaxQueueText, queue.Type, IPC_NOWAIT, &length) != kOk) {
        break;
      }
      if (queue.Handler == STK_PRO_RecvPktProc) WriteLinkRecords(*task, &g_records_buffer.Message, heartbeat_handle);
      const bool link_records = IsLinkRecords(*static_cast<const STK_QUEUE_MSG_S*>(buffer));
      const pub::HeartbeatMonitor monitor(heartbeat_handle, pub::Patience::kProtocol);
      queue.Handler(buffer, queue.Type == pub::kProTick ? pub::kMaxQueueMessage : static_cast<u32>(length));
      if (!link_records) break;
    }
  }
}

STK_ERRCODE STK_PRO_InitMsgQue() {
  STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  if (task == nullptr) return kProNullArgument;
  u32 created = 0;
  for (const QueueToCreate& queue : kQueuesToCreate) {
    if (STK_CreateMsgQue(queue.Key, queue.Flags, &(task->*queue.Id)) != kOk) {
      for (const QueueToCreate& earlier : FirstOf(kQueuesToCreate, created)) STK_DelMessageQueue(&(task->*earlier.Id));
      return kProCallFailed;
    }
    ++created;
  }
  log::NoticeRecord(log::kPro,
                    "Create message queue, HeartBeat:%d, InnerHeartBeat:%d, Receive:%d, Thread:%d, Timer:%d.",
                    task->HeartbeatQueId, task->InnerHeartbeatQueId, task->RecvQueId, task->MsgQueId, task->TimerQueId);
  return kOk;
}

STK_ERRCODE STK_PRO_ReadMsgQue(i32 queue, void* buffer, u32 max_length, u32 type, i32 flags, i32* length) {
  return STK_ReadMessageQueue(queue, max_length, static_cast<long>(type), flags, buffer, length);
}

i32 STK_PRO_GetLocalThreadQueueID() { return QueueId(&STK_PRO_TASK_INFO_S::MsgQueId); }
i32 STK_PRO_GetRecvPacketQueueID() { return QueueId(&STK_PRO_TASK_INFO_S::RecvQueId); }
i32 STK_PRO_GetHeartbeatPacketQueueID() { return QueueId(&STK_PRO_TASK_INFO_S::HeartbeatQueId); }
i32 STK_PRO_GetInnerHeartbeatPacketQueueID() { return QueueId(&STK_PRO_TASK_INFO_S::InnerHeartbeatQueId); }

u32 STK_PRO_GetHeartbeatMsgNumberLeftInQueue() { return QueueDepth(STK_PRO_GetHeartbeatPacketQueueID(), "heart beat"); }

u32 STK_PRO_GetInnerHeartbeatMsgNumberLeftInQueue() {
  return QueueDepth(STK_PRO_GetInnerHeartbeatPacketQueueID(), "inner heart beat");
}

u32 STK_PRO_GetRecvPacketNumberLeftInQueue() { return QueueDepth(STK_PRO_GetRecvPacketQueueID(), "receive packet"); }

i32 STK_PRO_GetLCMInterThreadQueID() { return STK_LCM_GetMsgThreadQueueID(); }
i32 STK_PRO_GetFCMInterThreadQueID() { return 0; }

void STK_PRO_GetPipeFd(i32* fd) {
  const STK_PRO_TASK_INFO_S* task = STK_PRO_GetProThreadInfo();
  if (fd != nullptr && task != nullptr) *fd = task->PipeFd[pub::kPipeWrite];
}

}  // namespace swarm
