#include "vstk/leaf/pro/start_up.h"

#include "adp/board/system_mac.h"
#include "adp/chip/chips.h"
#include "base/log.h"
#include "pro/records.h"
#include "pub/board/device_type.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/fabric/run_state.h"
#include "pub/os/queue.h"
#include "vstk/common/protocol_task.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

bool CreateQueue(u32 key, u32& stored) {
  i32 queue = pub::kNoQueue;
  if (STK_CreateMsgQue(key, pub::kQueueForGroup, &queue) != kOk) return false;
  stored = static_cast<u32>(queue);
  STK_ClearMessageQueue(queue);
  return true;
}

STK_ERRCODE AbandonQueues(std::initializer_list<u32*> created) {
  for (u32* stored : created) {
    i32 queue = static_cast<i32>(*stored);
    STK_DelMessageQueue(&queue);
    *stored = static_cast<u32>(queue);
  }
  return kProCallFailed;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_Init() {
  if (const STK_ERRCODE rc = VSTK_RMPRO_GlobalVarInit(); rc != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to init global var.");
    VSTK_RMPRO_GlobalVarFree();
    return rc;
  }
  if (const STK_ERRCODE rc = VSTK_RMPRO_StackCfgInit(); rc != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get configuration.");
    return rc;
  }
  const STK_ERRCODE rc = VSTK_RMPRO_InitMsgQue();
  if (rc != kOk) log::FailureRecord(log::kPro, kProCallFailed, "Failed to initialize message queue.");
  return rc;
}

STK_ERRCODE VSTK_RMPRO_StackCfgInit() {
  if (!vstk::IsLeafMode(vstk::SwitchMode())) return kOk;
  VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (self == nullptr || info == nullptr) return kFailed;
  if (STK_GetStackMAC(Mac::kSize, &self->MAC) != kOk) {
    log::Debug("[ERR][PRO]   : Get Stack MAC failed!\r\n");
    return kCallFailed;
  }

  self->DevType = STK_GetDeviceTypeVar();
  log::Debug("[INFO][PRO]  : RMPRO initialize local device type. DevType: %d.\r\n", self->DevType);
  self->ChipNum = STK_GetChipCount();
  self->State = STK_STATE_COLLECTING;
  log::Debug("[INFO][PRO]  : LC set running state to STK_STATE_COLLECTING.\r\n").Key().Startup();
  info->SPDUNoProcCount = 0;

  VSTK_RMPRO_GlobalInit();
  VSTK_RMPRO_DumpBaseCfg2Console();
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_InitMsgQue() {
  VSTK_PRPRO_TASK_INFO_S* task = VSTK_RMPRO_GetProThreadInfo();
  if (task == nullptr) return kProNullArgument;

  if (!CreateQueue(VSTK_QUEUE_PRO_HEARTBEAT, task->HeartbeatQue)) return kProCallFailed;
  if (!CreateQueue(VSTK_QUEUE_PRO_PACKET, task->RecvQueId)) return AbandonQueues({&task->HeartbeatQue});
  if (!CreateQueue(VSTK_QUEUE_PRO_MSG, task->MsgQueId)) return AbandonQueues({&task->HeartbeatQue, &task->RecvQueId});
  log::Debug("[INFO][PRO]  : Create rmpro message queue of thread. ID: %d.\r\n", task->MsgQueId);
  log::NoticeRecord(log::kPro, "Create message queue of thread. ID: %d.", task->MsgQueId).Key();

  if (!CreateQueue(VSTK_QUEUE_PRO_TIMER, task->TimerQueId)) {
    return AbandonQueues({&task->HeartbeatQue, &task->RecvQueId, &task->MsgQueId});
  }
  log::NoticeRecord(log::kPro, "Create message queue of timer. ID: %d.", task->TimerQueId);
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_GlobalInit() {
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  system->ActiveMasterState = STK_STATE_DEPENDUPON;
  system->ActiveMasterPriority = 0;
  system->ActiveMasterMac = Mac::Broadcast();
  return kOk;
}

}  // namespace swarm
