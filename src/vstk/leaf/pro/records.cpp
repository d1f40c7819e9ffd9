#include "vstk/leaf/pro/records.h"

#include "base/record_pool.h"
#include "pro/records.h"
#include "pro/thread.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/common/protocol_task.h"

namespace swarm {

VSTK_PRPRO_LC_INFO_S* g_pstVstkRmSwitchInfo;
VSTK_PRPRO_TASK_INFO_S* g_pstVstkSwitchLocalTaskInfo;

namespace {

RecordPool<vstk::LcNode> own_records;
RecordPool<VSTK_PRPRO_TASK_INFO_S> task_infos;

i32 QueueId(u32 VSTK_PRPRO_TASK_INFO_S::*queue) {
  const VSTK_PRPRO_TASK_INFO_S* task = VSTK_RMPRO_GetProThreadInfo();
  return task != nullptr ? static_cast<i32>(task->*queue) : pro::kNoQueueYet;
}

STK_ERRCODE CopySystemMac(Mac STK_PRO_GLOBAL_INFO_S::*field, Mac* mac, u32 size) {
  if (mac == nullptr) return kNullArgument;
  if (size < Mac::kSize) return kBadParameter;
  const STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (system == nullptr) return kFailed;
  *mac = system->*field;
  return kOk;
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_GlobalVarInit() {
  VSTK_RMPRO_GlobalVarFree();
  g_pstVstkRmSwitchInfo = own_records.Take(kModuleVstkPro);
  if (g_pstVstkRmSwitchInfo == nullptr) return kProNoMemory;
  g_pstVstkSwitchLocalTaskInfo = task_infos.Take(kModuleVstkPro);
  if (g_pstVstkSwitchLocalTaskInfo != nullptr) return kOk;
  VSTK_RMPRO_GlobalVarFree();
  return kProNoMemory;
}

void VSTK_RMPRO_GlobalVarFree() {
  auto* self = static_cast<vstk::LcNode*>(std::exchange(g_pstVstkRmSwitchInfo, nullptr));
  own_records.Release(kModuleVstkPro, self);
  task_infos.Release(kModuleVstkPro, g_pstVstkSwitchLocalTaskInfo);
}

VSTK_PRPRO_LC_INFO_S* VSTK_RMPRO_GetSwitchInfo() { return g_pstVstkRmSwitchInfo; }

VSTK_PRPRO_LC_INFO_S* VSTK_RMPRO_GetLCInfoHead() { return g_pstVstkRmSwitchInfo; }

VSTK_PRPRO_TASK_INFO_S* VSTK_RMPRO_GetProThreadInfo() { return g_pstVstkSwitchLocalTaskInfo; }

u32 VSTK_RMPRO_GetLocalRuningStatus() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  return self != nullptr ? self->State.Get() : kProNoMemory;
}

i32 VSTK_RMPRO_GetRecvPacketQueueID() { return QueueId(&VSTK_PRPRO_TASK_INFO_S::RecvQueId); }

i32 VSTK_RMPRO_GetInterThreadMsgQueId() { return QueueId(&VSTK_PRPRO_TASK_INFO_S::MsgQueId); }

i32 VSTK_RMPRO_GetHeartbeatPacketQueueID() { return QueueId(&VSTK_PRPRO_TASK_INFO_S::HeartbeatQue); }

STK_ERRCODE VSTK_RMPRO_GetSystemMasterMAC(Mac* mac, u32 size) {
  return CopySystemMac(&STK_PRO_GLOBAL_INFO_S::ActiveMasterMac, mac, size);
}

STK_ERRCODE VSTK_RMPRO_GetSystemStandbyMAC(Mac* mac, u32 size) {
  return CopySystemMac(&STK_PRO_GLOBAL_INFO_S::StandbyMasterMac, mac, size);
}

STK_ERRCODE VSTK_RMPRO_GetPreActiveMasterMac(Mac* mac, u32 size) {
  return CopySystemMac(&STK_PRO_GLOBAL_INFO_S::PreActiveMasterMac, mac, size);
}

}  // namespace swarm
