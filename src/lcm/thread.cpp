/*
 * Brings the module up in stages and runs its main thread. The thread creates its queues and a
 * wake pipe, allocates one message buffer and then stays in Serve, where each wake-up drains the
 * queues and afterwards runs the negotiation entry. A drain deals with timer ticks and port
 * changes first, then makes passes that take at most one packet from each packet queue. All these
 * steps share the one buffer, so a message must be finished with before the next receive.
 */
#include "lcm/thread.h"

#include <algorithm>

#include "adp/chip/groups.h"
#include "adp/port/member_ports.h"
#include "base/log.h"
#include "cfg/image.h"
#include "lcm/dispatch.h"
#include "lcm/port/chip_setup.h"
#include "lcm/port/pending_config.h"
#include "lcm/port/stack_mode.h"
#include "lcm/queues.h"
#include "lcm/records.h"
#include "lcm/timer.h"
#include "lcm/topology/unit_list.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/modes.h"
#include "pub/fabric/run_state.h"
#include "pub/os/clock.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/os/threads.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/link_packet_types.h"
#include "pub/startup.h"
#include "vstk/common/adaptation/busy_time.h"
#include "vstk/common/front/link_front.h"

namespace swarm {
namespace {

constexpr u32 kMaxBudgetTicks = 20;
constexpr u32 kPassesPerTick = 7;
constexpr u32 kTicksLostInAPass = 5;  // so few, found between two passes, are dropped

// A failed restore does not stop the work modes and the chip ports from being set up; it is
// reported only after them. Trunks, port enabling and the multicast group are then left out.
STK_ERRCODE RestoreAndProgramChip() {
  const STK_ERRCODE restored = STK_LCM_GlobalVarRestor();
  STK_RefreshPortWorkModeAll();
  STK_NotifyCpmStackPortWorkModeALL();
  if (STK_LCM_ChipPortInit() != kOk || restored != kOk) return kFailed;
  STK_LCM_InitAllMemPortTrunk();
  if (STK_LCM_SetPortEnable() != kOk) return kFailed;
  return STK_CreateMulicastGroup();
}

STK_ERRCODE StartThread() {
  u32 id = 0;
  const STK_ERRCODE rc = STK_PthreadCreate(kModuleLcm, STK_LCM_ThreadEntry, 0, &id);
  if (STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo()) thread->ThreadId = id;
  log::Debug("[INFO][LCM]  : Create LCM thread. ulRet: %x, THREADID: %#x.\r\n", rc, id)
      .NoticeRecord(log::kLcm)
      .Debug(log::kInfo)
      .Startup();
  return rc;
}

bool OpenWakePipe(STK_LCM_THREAD_INFO_S& thread) {
  if (const i32 rc = STK_CreatePipe(thread.PipeFd); rc != 0) {
    log::Debug("[ERR][LCM]   : Failed to create LCM pipe. ErrorCode = %d\r\n", rc);
    return false;
  }
  log::Debug("[INFO][LCM]  : Succeeded in creating LCM pipe. pipefd[0] = %d, pipefd[1] = %d.\r\n",
             thread.PipeFd[pub::kPipeRead], thread.PipeFd[pub::kPipeWrite]);
  return true;
}

[[noreturn]] void Serve(const STK_LCM_THREAD_INFO_S& thread, STK_QUEUE_MSG_S& message) {
  u32 heartbeat = 0;
  for (;;) {
    if (pub::WaitOnPipe(thread.PipeFd[pub::kPipeRead])) {
      VSTK_ADP_StartCPUBusyTime();
      // Drain::Run takes its own ChangingUnits, scope by scope, so the one below covers only the
      // negotiation entry.
      STK_LCM_ProcMsgEntry(&message, &heartbeat);
      {
        const lcm::ChangingUnits changing;
        VSTK_LCM_ProcNegoMsgEntry(&message, sizeof(message), &heartbeat);
      }
      VSTK_ADP_EndCPUBusyTime();
    }
    // Stays 0 if the flag is not filled in, and then the loop goes on without a pause.
    u32 fabric_enabled = 0;
    VSTK_ADP_GetEnableFlag(&fabric_enabled);
    if (fabric_enabled == 1) STK_NanoSleep(pub::kThreadPause);
  }
}

// Warns when serving the queues takes too long.
class Stopwatch {
 public:
  Stopwatch() { STK_GetCurrentTime(&start_); }

  // The time runs from construction, not from the last call. In a Drain, which has one stopwatch
  // for the whole wake-up, the later calls include all the work before them.
  void Served(STK_QUEUE_KEY_E queue) const {
    u32 now = 0;
    const STK_ERRCODE rc = STK_GetCurrentTime(&now);
    STK_RecordTimeIntervalLog(rc, queue, start_, now);
  }

 private:
  u32 start_ = 0;
};

// One wake-up's work on the queues.
class Drain {
 public:
  Drain(void* buffer, u32* heartbeat) : buffer_(buffer), heartbeat_(heartbeat) {}

  void Run() {
    // The ticks that piled up are counted here and handed to the timer as one number, in a single
    // call.
    const u32 ticks = TakeTicks();
    {
      const lcm::ChangingUnits changing;
      if (ticks > 0) RunTimer(ticks);
      if (ticks > kMaxBudgetTicks) {
        log::Debug("[INFO][LCM]  : One time receive %d LCM timer messages.\r\n", ticks);
        log::Key(": LCM timer warning:One time receive %d LCM timer messages.\r\n", ticks);
      }
      stopwatch_.Served(STK_QUEUE_LCM_TIMER);

      // Port changes come in on the same queue as packets. All that are waiting are recorded
      // first, and STK_LCM_ProcOneMemPortMsg then runs once per wake-up.
      while (pub::Receive(STK_LCM_GetPacketThreadQueueID(), buffer_, kLcmMngPortCfgChg))
        STK_LCM_RecordMemPortCfgMsg(buffer_);
      STK_LCM_ProcOneMemPortMsg();
    }

    // The budget grows with the backlog: no ticks give 1 pass, 3 ticks give 21, and 50 ticks are
    // capped at 20 and give 140. A pass that finds no packet ends the run early.
    u32 passes = std::max(1U, kPassesPerTick * std::min(ticks, kMaxBudgetTicks));
    while (Pass() && passes > 1) --passes;
  }

 private:
  // Detects and hellos have a turn in every pass, so that no flood of other packets can take a link down. False when
  // there was no packet at all.
  bool Pass() {
    const lcm::ChangingUnits changing;
    // The three results are taken one by one and joined only at the end; calling the functions
    // inside the || would skip the later queues as soon as one had a packet.
    const bool detect = ServePacket(STK_LCM_GetDetectPacketQueueID(), STK_QUEUE_LCM_DETECT);
    const bool hello = ServePacket(STK_LCM_GetHelloPacketQueueID(), STK_QUEUE_LCM_HELLO);
    const bool other = ServePacket(STK_LCM_GetPacketThreadQueueID(), STK_QUEUE_LCM_PACKET);
    // Under overload these messages stay in their queue for a later pass or wake-up, and the
    // packets keep their turn.
    if (!lcm::IsOverloaded()) STK_ReadPROMsgFromSamePro(buffer_, heartbeat_);
    // Counting the ticks has already removed them from the queue. 5 are therefore gone for good,
    // while 6 run the timer with all 6.
    if (const u32 ticks = TakeTicks(); ticks > kTicksLostInAPass) RunTimer(ticks);
    stopwatch_.Served(STK_QUEUE_LCM_PACKET);
    return detect || hello || other;
  }

  bool ServePacket(i32 queue, STK_QUEUE_KEY_E key) {
    const pub::Received received = pub::Receive(queue, buffer_);
    if (received) {
      // Set up only once a packet is there, so it spans the handling and not the receive.
      const pub::HeartbeatMonitor monitor(heartbeat_, pub::Patience::kLink);
      STK_LCM_PacketRcvPro(buffer_, received.Length);
    }
    stopwatch_.Served(key);
    return static_cast<bool>(received);
  }

  // Empties the timer queue and overwrites the buffer with every tick, so it must not run while a
  // message in the buffer is still needed.
  u32 TakeTicks() {
    u32 ticks = 0;
    while (pub::Receive(STK_LCM_GetTimerMsgQueueID(), buffer_)) ++ticks;
    return ticks;
  }

  void RunTimer(u32 ticks) {
    const pub::HeartbeatMonitor monitor(heartbeat_, pub::Patience::kLink);
    STK_LCM_TimerPro(ticks);
  }

  void* buffer_;
  u32* heartbeat_;
  Stopwatch stopwatch_;
};

}  // namespace

// Exactly 2 seconds is not yet an overload; the time must be above that.
bool lcm::IsOverloaded() {
  constexpr u32 kMaxBusySeconds = 2;
  return VSTK_ADP_GetCPUBusyTime() > kMaxBusySeconds;
}

// Called once per stage. Leaf mode hands every stage to VSTK_LCM_Init and touches none of the
// state below. A stage that fails frees the global variables, including what an earlier stage set
// up, whereas an unknown stage returns without freeing.
STK_ERRCODE STK_LCM_Init(u32 stage) {
  u32 mode = STK_RUNNING_STATE_TYPE_BUTT;
  if (STK_GetSwitchMode(&mode) != kOk) return kFailed;
  if (vstk::IsLeafMode(mode)) {
    const STK_ERRCODE rc = VSTK_LCM_Init(stage);
    if (rc != kOk) log::Debug("[ERR]        : Failed to init remote lcm.\r\n");
    return rc;
  }
  if (STK_GetNvramCfg() == nullptr) {
    log::Debug("[ERR]        : pstStkLocalInfo is NULL.\r\n");
    return kFailed;
  }

  STK_ERRCODE rc = kOk;
  switch (stage) {
    case pub::kStageAllocate:
      rc = STK_LCM_GlobalVarInit();
      break;
    case pub::kStageRestore:
      rc = RestoreAndProgramChip();
      break;
    case pub::kStageThreads:
      rc = StartThread();
      break;
    default:
      log::Debug("[ERR][LCM]   : Lcm init stage invalid.(enInitStage=%d)\r\n", stage);
      return kFailed;
  }
  if (rc == kOk) return kOk;
  log::Debug("[ERR][LCM]   : Lcm init failed, free global var.\r\n");
  STK_LCM_GlobalVarFree();
  return kFailed;
}

void STK_LCM_ThreadEntry() {
  STK_ADP_SetThreadAttr();
  STK_SetThreadInfoToTmon("LCM");
  STK_SetThreadName("STK_LCM");
  log::Debug("[INFO][LCM]  : Thread STACK-LCM start to work.\r\n").Startup(log::kTwoEnds);

  STK_LCM_THREAD_INFO_S* thread = STK_LCM_GetLocalThreadInfo();
  if (thread == nullptr || STK_LcmInitMsgQue() != kOk) {
    STK_LCM_DeleteAllMessageQueue();
    return;
  }
  // A missing pipe does not end the thread: the remaining setup still runs, and only Serve is left
  // out.
  const bool can_be_woken = OpenWakePipe(*thread);
  if (VSTK_LCM_CreateThreadMsgQue() != kOk) log::Debug("[ERR][LCM]   : Failed create vstack message queue.\r\n");
  STK_LCM_RegisterFuncToADP();

  // One buffer serves every queue. Serve does not return, so the buffer lasts as long as the
  // thread.
  const Owned<pub::ReceiveBuffer> buffer = New<pub::ReceiveBuffer>(kModuleLcm);
  if (!buffer) {
    log::FailureRecord(log::kLcm, kFailed, "LCM MALLOC memory for receiving packet failed.");
    log::Key(": LCM malloc memory for receiving packet failed and return from LCM's main processing thread.\r\n");
    STK_LCM_DeleteAllMessageQueue();
    return;
  }
  if (can_be_woken) Serve(*thread, buffer->Message);
  // Without a pipe the descriptor is 0, and waiting on it would eat the process's standard input.
  for (;;) STK_NanoSleep(pub::kSecond);
}

// A null buffer is passed over silently, and the result is kOk in either case.
STK_ERRCODE STK_LCM_ProcMsgEntry(void* buffer, u32* heartbeat) {
  if (buffer != nullptr) Drain(buffer, heartbeat).Run();
  return kOk;
}

void STK_ReadPROMsgFromSamePro(void* buffer, u32* heartbeat) {
  if (buffer == nullptr) return;
  // A stopwatch of its own, so this time covers only the one message taken here and not the whole
  // wake-up.
  const Stopwatch stopwatch;
  if (pub::Receive(STK_LCM_GetMsgThreadQueueID(), buffer, lcm::kMessageClass)) {
    const pub::HeartbeatMonitor monitor(heartbeat, pub::Patience::kLink);
    STK_LCM_MsgRcvPro(static_cast<STK_QUEUE_MSG_S*>(buffer)->Body);
  }
  stopwatch.Served(STK_QUEUE_LCM_MSG);
}

}  // namespace swarm
