#include "vstk/parent/protocol/task.h"

#include "base/log.h"
#include "base/record_pool.h"
#include "pro/records.h"
#include "pub/os/heartbeat_monitor.h"
#include "pub/os/queue.h"
#include "pub/os/timer.h"
#include "pub/os/wake_pipe.h"
#include "pub/stack/member_record.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/packets/control_flags.h"
#include "vstk/common/protocol_task.h"
#include "vstk/parent/dump_writer.h"
#include "vstk/parent/link/records.h"
#include "vstk/parent/protocol/admission.h"
#include "vstk/parent/protocol/board_sync.h"
#include "vstk/parent/protocol/dispatch.h"
#include "vstk/parent/protocol/heartbeat.h"
#include "vstk/parent/protocol/lc_list.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/present_state.h"
#include "vstk/parent/protocol/role.h"
#include "vstk/parent/protocol/single_homed.h"
#include "vstk/parent/protocol/split_notify.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/protocol/unit_deletion.h"

namespace swarm {

VSTK_PRPRO_TASK_INFO_S* g_stVstkSwitchLocalTaskInfo = nullptr;

namespace {

constexpr u32 kNotCreated = 0;  // no queue has this ID
constexpr u32 kPacketQueueBytes = 200000;

// The timer and the receive path read the record.
RecordPool<VSTK_PRPRO_TASK_INFO_S, 2> task_pool;
u32 tick_count = 0;

void FreeTask() {
  if (g_stVstkSwitchLocalTaskInfo != nullptr) task_pool.Release(kModuleVstkPro, g_stVstkSwitchLocalTaskInfo);
}

pub::Received Receive(u32 queue, void* buffer) {
  if (queue == kNotCreated) return {pub::kQueueInvalid, 0};
  return pub::Receive(static_cast<i32>(queue), buffer);
}

void RunSecondChecks() {
  VSTK_PRPRO_CheckLCInfoAvailable();
  VSTK_PRPRO_CheckLCAssignAvailable();
  if (VSTK_PRLCM_GetValarmEnable() == 1) VSTK_PRPRO_SingleHomedAlarmActive();
  VSTK_PRPRO_SendLCHeartBeatAckPkt2ALL();
  VSTK_PRPRO_CheckLCInfoSyntoPeerAvailable();
  if (parent::IsParentMode()) VSTK_PRPRO_RefreshLateSplitState();
}

void DumpTask(parent::DumpWriter write) {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  if (task == nullptr) return;
  write.Title("************************* VSTK PRPRO THREAD Information ************************\r\n");
  write("RecvQueId    MsgQueId    TimerQueId    TimerID    HeartbeatQue    TimerCount\r\n");
  write("%9u    %8u    %10u    %7u    %12u    %10u\r\n", task->RecvQueId, task->MsgQueId, task->TimerQueId,
        task->TimerID, task->HeartbeatQue, task->TimerCount);
  write.Rule();
}

}  // namespace

STK_ERRCODE VSTK_PRPRO_Init() {
  if (const STK_ERRCODE rc = VSTK_PRPRO_GlobalVarInit(); rc != kOk) {
    log::Debug("[INFO][PRO]  : Failed to init global var.\r\n");
    VSTK_PRPRO_GlobalVarFree();
    return rc;
  }
  VSTK_PRPRO_StackCfgInit();
  const STK_ERRCODE rc = VSTK_PRPRO_InitMsgQue();
  if (rc != kOk) log::Debug("[INFO][PRO]  : Failed to initialize message queue.\r\n");
  return rc;
}

STK_ERRCODE VSTK_PRPRO_GlobalVarInit() {
  if (!parent::CreateLcList()) return kProNoMemory;
  VSTK_PRPRO_ClearAllRMPresentState();
  FreeTask();
  g_stVstkSwitchLocalTaskInfo = task_pool.Take(kModuleVstkPro);
  if (g_stVstkSwitchLocalTaskInfo == nullptr) {
    parent::DestroyLcList();
    return kProNoMemory;
  }
  return kOk;
}

void VSTK_PRPRO_GlobalVarFree() {
  parent::DestroyLcList();
  FreeTask();
}

// A parent takes its whole configuration from the stack protocol's records, where it is needed.
STK_ERRCODE VSTK_PRPRO_StackCfgInit() { return kOk; }

STK_ERRCODE VSTK_PRPRO_InitMsgQue() {
  VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  if (task == nullptr) return kProNoMemory;

  i32 packets = pub::kNoQueue;
  if (STK_CreateMsgQue(VSTK_QUEUE_PRO_PACKET, pub::kQueueForGroup, &packets) != kOk) return kProCallFailed;
  task->RecvQueId = packets;
  if (STK_SetMessageQueue(packets, kPacketQueueBytes) != kOk) return kFailed;
  STK_ClearMessageQueue(packets);

  i32 ticks = pub::kNoQueue;
  if (STK_CreateMsgQue(VSTK_QUEUE_PRO_TIMER, pub::kQueueForGroup, &ticks) != kOk) {
    task->RecvQueId = kNotCreated;
    STK_DelMessageQueue(&packets);
    return kProCallFailed;
  }
  STK_ClearMessageQueue(ticks);
  log::Debug("[INFO][PRO]  : Create message queue of timer, queue id: %d.\r\n", ticks);
  task->TimerQueId = ticks;
  return kOk;
}

VSTK_PRPRO_TASK_INFO_S* VSTK_PRPRO_GetProThreadInfo() { return g_stVstkSwitchLocalTaskInfo; }

u32 VSTK_PRPRO_GetRecvPacketQueueID() {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  return task != nullptr ? task->RecvQueId : kProNoMemory;
}

u32 VSTK_PRPRO_GetHeartbeatPacketQueueID() {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  return task != nullptr ? task->HeartbeatQue : kProNoMemory;
}

STK_ERRCODE VSTK_PRPRO_ThreadRxUnit(void* buffer, u32* heartbeat) {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  if (task == nullptr || buffer == nullptr) return kOk;
  if (Receive(task->TimerQueId, buffer)) {
    const pub::HeartbeatMonitor monitor(heartbeat, pub::Patience::kProtocol);
    VSTK_PRPRO_TimerMsgProc(buffer);
  }
  if (const pub::Received packet = Receive(task->RecvQueId, buffer)) {
    const pub::HeartbeatMonitor monitor(heartbeat, pub::Patience::kProtocol);
    VSTK_PRPRO_RecvPktProc(buffer, packet.Length);
  }
  return kOk;
}

void VSTK_PRPRO_TimerHander() {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_PRPRO_GetProThreadInfo();
  if (task == nullptr || task->TimerQueId == kNotCreated) return;
  if (pro::QueryOrZero(VSTK_ADP_GetEnableFlagPr) != 1) return;
  pub::PostPadded(static_cast<i32>(task->TimerQueId), STK_TLV_HEAD_S{pub::kProTick, 0}, pub::kWakePro);
}

STK_ERRCODE VSTK_PRPRO_TimerMsgProc(const void* message) {
  if (message == nullptr) return kProNullArgument;
  if (static_cast<const STK_TLV_HEAD_S*>(message)->Type == pub::kProTick) VSTK_PRPRO_TimerProcess();
  return kOk;
}

void VSTK_PRPRO_TimerProcess() {
  const bool full_second = ++tick_count % pub::kTicksPerSecond == 0;
  if (!parent::IsBoardMaster()) {
    if (full_second && VSTK_PRPRO_GetStandbyReqLcInfo() == 0) VSTK_PRPRO_SendSynLCInfoRequesttoPeer();
  } else if (full_second) {
    RunSecondChecks();
  } else if (parent::IsParentMode()) {
    VSTK_PRPRO_SplitNotifyACKCheck();
  }
}

void VSTK_PRPRO_FillPacketHead(STK_CTRL_WORD_S* ctrl) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (ctrl == nullptr || local == nullptr) return;
  ctrl->SendMode = STK_SEND_MODE_FABRIC_PORT;
  ctrl->Vlan = vstk::kFabricVlan;
  ctrl->Tag = kStackTag;
  ctrl->SrcMac = local->Mac;
}

void VSTK_PRPRO_DiagLogDumpThreadInfo(char* buffer) {
  if (buffer != nullptr) DumpTask({buffer});
}

void VSTK_PRPRO_GetDiagLogDumpThreadInfo() { DumpTask({}); }

}  // namespace swarm
