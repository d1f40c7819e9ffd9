#include "vstk/common/adaptation/thread.h"

#include <algorithm>

#include "base/log.h"
#include "base/packet.h"
#include "base/shared_count.h"
#include "platform/task.h"
#include "pub/board/cpu_load.h"
#include "pub/debug_log.h"
#include "pub/os/clock.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/os/wake_pipe.h"
#include "pub/resend.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/adaptation/port_type_change.h"
#include "vstk/common/config/exchange.h"
#include "vstk/common/config/exchange_packets.h"
#include "vstk/common/config/records.h"
#include "vstk/common/front/dispatch.h"

namespace swarm {
namespace {

constexpr VSTK_ADP_LOCAL_S& local = g_stParAdpLocal;

constexpr u32 kCore = 2;
constexpr u32 kTickBacklog = 10;
constexpr u32 kTickTextLength = 12;
constexpr long kAnyType = 0;

// Longer than the other threads' messages, for the shutdown ACK.
struct Message {
  be32 Type;
  be32 Length;  // of the body
  u8 Body[8992];
};

// The headroom keeps a view of the whole packet inside the buffer.
struct Buffer {
  u8 Headroom[sizeof(STK_TLV_HEAD_S)];
  Message Received;
};

// The message's length never claims more than what arrived.
bool Receive(long type, Message& message) {
  i32 text_length = 0;
  if (STK_ReadMessageQueue(local.MsgQueID, sizeof message - pub::kQueueTypeSize, type, IPC_NOWAIT, &message,
                           &text_length) != kOk)
    return false;
  const i32 body_length = text_length - static_cast<i32>(sizeof message.Length);
  message.Length = std::min<u32>(message.Length, std::max(body_length, 0));
  return true;
}

void RunPass(Message& message, u32* heartbeat) {
  u32 ticks = 0;
  while (Receive(VSTK_ADP_PKT_TYPE_TIMER, message)) ++ticks;
  if (ticks > kTickBacklog) {
    log::Debug("[INFO][LCM]  : One time receive %d LCM timer messages.\r\n\r\n", ticks);
    log::Key(": Lcm timer warning:One time receive %d LCM timer messages.\r\n\r\n", ticks);
  }
  if (local.PrintCpuInfo == 1) {
    STK_RecordCPUOccupyInfo();
    StoreShared(local.PrintCpuInfo, 0);
  }
  VSTK_ADP_ProcOneMemPortChg();
  if (Receive(kAnyType, message)) {
    const pub::HeartbeatMonitor monitor(heartbeat, pub::Patience::kProtocol);
    VSTK_ADP_SelfPacketProc(&message);
  }
  VSTK_ADP_UpdateCPUBusyTime();
}

}  // namespace

void VSTK_ADP_ThreadEntry() {
  STK_SetThreadCore(kCore);
  const u32 scheduled = PSRV_SetTaskSchedulePolicy(pub::kHostStackModule, pub::kRoundRobinPolicy, pub::kThreadPriority);
  log::Debug("[INFO][LCM]  : Thread STACK-ADP start to work, Ret: %d.\r\n", scheduled);
  if (VSTK_ADP_CreateMsgQue() != kOk) return;
  const auto buffer = New<Buffer>(kModuleAdp);
  if (!buffer) {
    log::Failure(log::kAdp, kFailed, "ADP MALLOC memory for receiving packet failed.");
    log::Key(": ADP malloc memory for receiving packet failed and return from LCM's main processing thread.\r\n\r\n");
    STK_DelMessageQueue(&local.MsgQueID);
    return;
  }
  u32 heartbeat = 0;
  for (;;) {
    RunPass(buffer->Received, &heartbeat);
    STK_NanoSleep(pub::kThreadPause);
  }
}

STK_ERRCODE VSTK_ADP_SelfPacketProc(void* message) {
  if (message == nullptr) return kAdpNullArgument;
  auto& [type, length, body] = *static_cast<Message*>(message);
  STK_ERRCODE rc = kFailed;
  switch (type) {
    case VSTK_ADP_PKT_TYPE_CFG_REQ:
      rc = VSTK_ADP_RecvCfgReqProc(body, length);
      if (rc != kOk) log::Debug("[ERR]        : failed process config request message, Ret: %x\r\n", rc);
      break;
    case VSTK_ADP_PKT_TYPE_CFG_ACK:
      rc = VSTK_ADP_RecvCfgAckProc(body, length);
      if (rc != kOk)
        log::Debug("[ERR]        : failed process config ack message, Ret: %x, LogCnt: %u\r\n", rc, STK_GetLogCnt());
      break;
    case VSTK_ADP_PKT_TYPE_SHUTDOWN_REQ:
      rc = VSTK_ADP_RecvShutdownReqProc(body, length);
      if (rc != kOk) log::Debug("[ERR]        : failed process member port shutdown request message, Ret: %x\r\n", rc);
      break;
    case VSTK_ADP_PKT_TYPE_SHUTDOWN_ACK:
      rc = VSTK_ADP_RecvShutdownAckProc(body, length);
      if (rc != kOk) log::Debug("[ERR]        : failed process member port shutdown ack message, Ret: %x\r\n", rc);
      break;
    default:
      break;
  }
  return rc == kOk ? kOk : kFailed;
}

STK_ERRCODE VSTK_ADP_CreateMsgQue() {
  if (local.MsgQueID >= 0) STK_DelMessageQueue(&local.MsgQueID);
  i32 queue = pub::kNoQueue;
  if (const STK_ERRCODE rc = STK_CreateMsgQue(VSTK_QUEUE_ADP, pub::kQueueForAll, &queue); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "PRLCM creates VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", queue);
    log::Debug("[ERR][LCM]   : PRLCM create message queue of thread failed\r\n\r\n");
    return kAdpCallFailed;
  }
  if (const STK_ERRCODE rc = STK_ClearMessageQueue(queue); rc != kOk) {
    log::FailureRecord(log::kLcm, rc, "PRLCM clear VSTK_QUEUE_LCM_MSG message queue failed. QUEUEID: %d.", queue);
    STK_DelMessageQueue(&queue);
    return kAdpCallFailed;
  }
  local.MsgQueID = queue;
  log::Debug("[INFO][LCM]  : VADP create message queue of thread succeeded(id: %d)\r\n\r\n", queue);
  return kOk;
}

STK_ERRCODE VSTK_ADP_GetMsgQue(int* queue) {
  if (queue == nullptr) return kAdpNullArgument;
  *queue = std::max(local.MsgQueID, pub::kNoQueue);
  return *queue >= 0 ? kOk : kFailed;
}

void VSTK_ADP_TimerHandle() {
  if (vstk::RoleForTimer() == VSTK_ABILITY_ROLE_PARENT) VSTK_ADP_TimerHandlePr();
}

void VSTK_ADP_TimerHandlePr() {
  const STK_TLV_HEAD_S tick = {VSTK_ADP_PKT_TYPE_TIMER, sizeof tick};
  if (const i32 queue = local.MsgQueID; queue >= 0)
    pub::Post(queue, &tick, sizeof tick, kTickTextLength, pub::kWakeNobody);
}

STK_ERRCODE VSTK_ADP_TimerPro() {
  STK_ResendMessage(kModuleAdp);
  return kOk;
}

void VSTK_ADP_SetPrintCpuInfo() { StoreShared(local.PrintCpuInfo, 1); }  // the CPU recorder sets it

}  // namespace swarm
