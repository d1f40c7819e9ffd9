#include "pro/records.h"

#include <cstring>

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "base/model.h"
#include "base/shared_count.h"
#include "pro/member/chassis.h"
#include "pub/board/attributes.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/os/startup_stamp.h"
#include "upg/state.h"

namespace swarm {
namespace {

constexpr u32 kRoleStampId = 0x04000016;
constexpr const char* kRoleStampTexts[] = {"Initial role", "master", "standby", "slave"};

// Null for an ID outside the table too.
STK_PRO_SWITCH_INFO_S* FindRecord(u32 stack_id) {
  STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  return records != nullptr && stack_id < pro::kRecordCount ? &records[stack_id] : nullptr;
}

u32 ReadField(u32 stack_id, be32 STK_PRO_SWITCH_INFO_S::*field, u32 otherwise) {
  const STK_PRO_SWITCH_INFO_S* record = FindRecord(stack_id);
  return record != nullptr ? (record->*field).Get() : otherwise;
}

u32 ReadFieldOrError(u32 stack_id, be32 STK_PRO_SWITCH_INFO_S::*field) {
  return ReadField(stack_id, field, STK_PRO_GetSwitchInfo() == nullptr ? kProNoMemory : kProBadParameter);
}

STK_ERRCODE CopyLocalField(be32 STK_PRO_SWITCH_INFO_S::*field, u32* value) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || value == nullptr) return kFailed;
  *value = local->*field;
  return kOk;
}

// The main management boards sit behind the line-card slots. 0 for a box.
u32 LineCardSlots(u32 device_type) {
  switch (device_type) {
    case kDeviceKM41704:
    case kDeviceKM41704S:
    case kDeviceKM41704E:
    case kDeviceKM93504:
      return 4;
    case kDeviceKM41708:
    case kDeviceKM41708S:
    case kDeviceKM41708E:
    case kDeviceKM93508:
      return 8;
    case kDeviceKM41712:
    case kDeviceKM41712E:
      return 12;
    case kDeviceKM41716:
    case kDeviceKM41716E:
    case kDeviceKM93516:
      return 16;
    default:
      return 0;
  }
}

}  // namespace

STK_PRO_SWITCH_INFO_S* g_stStkSwitchInfo;
STK_PRO_GLOBAL_INFO_S* g_stStkSwitchGlobalInfo;
STK_PRO_TASK_INFO_S* g_stStkSwitchLocalTaskInfo;
STK_PRO_PRO_INFO_S* g_stStkSwitchLocalProInfo;
STK_PRO_STACKID_PREALLOC_S* g_stStackIDPreAlloc;
u32 g_ulChangeToMasterCnt;
u32 g_uiBatchBackupFlag;
const char g_acDeviceRole[4][16] = {"Unknown", "Master", "Standby", "Slave"};

STK_PRO_SWITCH_INFO_S* STK_PRO_GetSwitchInfo() { return g_stStkSwitchInfo; }
STK_PRO_GLOBAL_INFO_S* STK_PRO_GetStkSwitchGlobalInfo() { return g_stStkSwitchGlobalInfo; }
STK_PRO_TASK_INFO_S* STK_PRO_GetProThreadInfo() { return g_stStkSwitchLocalTaskInfo; }
STK_PRO_PRO_INFO_S* STK_PRO_GetLocalProInfo() { return g_stStkSwitchLocalProInfo; }
STK_PRO_STACKID_PREALLOC_S* STK_PRO_GetStackIDPreAllocInfo() { return g_stStackIDPreAlloc; }

u32 STK_PRO_GetLocalStackID() { return ReadField(pro::kLocalRecord, &STK_PRO_SWITCH_INFO_S::StackId, pro::kNoValue); }
u32 STK_PRO_GetLocalSlotID() { return ReadField(pro::kLocalRecord, &STK_PRO_SWITCH_INFO_S::LocalSlot, pro::kNoValue); }
u32 STK_PRO_GetDevType(u32 stack_id) { return ReadFieldOrError(stack_id, &STK_PRO_SWITCH_INFO_S::DevType); }
u32 STK_PRO_GetBoardType(u32 stack_id) { return ReadFieldOrError(stack_id, &STK_PRO_SWITCH_INFO_S::BoardType); }
STK_ERRCODE STK_PRO_GetSelfStackRole(u32* role) { return CopyLocalField(&STK_PRO_SWITCH_INFO_S::LocalRole, role); }
STK_ERRCODE STK_PRO_GetPeerStackRole(u32* role) { return CopyLocalField(&STK_PRO_SWITCH_INFO_S::PeerRole, role); }

u32 STK_PRO_GetActiveMasterSlotID() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr ? global->ActiveSlotId : kFailed;
}

STK_ERRCODE STK_PRO_SetLocalStackID(u32 stack_id) {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || !pub::IsLegalStackId(stack_id)) return kFailed;
  local->StackId = stack_id;
  return kOk;
}

u32 STK_PRO_GetBoardStkRole(u32 stack_id) {
  return ReadField(stack_id, &STK_PRO_SWITCH_INFO_S::LocalRole, pro::kNoValue);
}

u32 STK_PRO_GetChassisStkRole(u32 stack_id) {
  if (STK_IsBoardMaster() == 1) return STK_PRO_GetBoardStkRole(stack_id);
  return ReadField(stack_id, &STK_PRO_SWITCH_INFO_S::PeerRole, pro::kNoValue);
}

u32 STK_PRO_GetStkRole() {
  if (vstk::IsChassisLeaf()) return STK_IsBoardMaster() != 0 ? STK_ROLE_MASTER : STK_ROLE_STANDBY;
  return STK_PRO_GetBoardStkRole(pro::kLocalRecord);
}

const char* STK_PRO_GetStackRoleName(u32 role) {
  return g_acDeviceRole[role <= STK_ROLE_SLAVE ? role : u32{STK_ROLE_UNKNOWN}];
}

u32 STK_PRO_SetBoardStkRole(u32 stack_id, u32 role) {
  STK_PRO_SWITCH_INFO_S* record = FindRecord(stack_id);
  if (record == nullptr) return pro::kNoValue;
  const u32 old_role = record->LocalRole;
  if (stack_id == pro::kLocalRecord && role != old_role && role <= STK_ROLE_SLAVE && old_role <= STK_ROLE_SLAVE) {
    pub::AddStartupStamp(kRoleStampId, log::Text("%s%s", kRoleStampTexts[old_role], kRoleStampTexts[role]).c_str());
  }
  record->LocalRole = role;
  return kOk;
}

STK_ERRCODE STK_PRO_SetStandByInfo(u32 stack_id, u32 slot, const Mac* mac) {
  const pro::Records records;
  if (!records) return kProNoMemory;
  if (mac == nullptr) return kProNullArgument;
  pro::RecordStandby(*records.global, stack_id, slot, *mac);
  records.local->PeerRole = STK_ROLE_STANDBY;
  return kOk;
}

void STK_PRO_ClearActiveMasterInfo() {
  STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return;
  pro::RememberPreviousMaster(*global);
  log::Debug("[INFO][PRO]  : [kxo]PreActiveMasterStackId is %d, ulPreActiveMasterSlotId is %d.\r\n",
             global->PreActiveMasterStackId, global->PreActiveSlotId);
  global->ActiveMasterStackId = 0;
  global->ActiveSlotId = 0;
  global->ActiveMasterMac = Mac::Broadcast();
}

void STK_PRO_ClearStandByInfo() {
  STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return;
  pro::RememberPreviousStandby(*global);
  log::Debug("[INFO][PRO]  : Clear standby info, PreStandbyStackId is %d, PreStandbySlotId is %d.\r\n",
             global->PreStandbyMasterStackId, global->PreStandbySlotId);
  pro::RecordStandby(*global, 0, 0, Mac::Broadcast());
  global->StandbyCount = 0;
  global->StandbyIsDesignated = 0;
  upg::ForgetGroupBatchToStandby();
}

void STK_PRO_ClearPeerInfo() {
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return;
  local->PeerRole = STK_ROLE_UNKNOWN;
  local->ConfSynFlag = 0;
  local->BatBackupFlag = 0;
  local->BoardSlaReg = 0;
}

void STK_PRO_SetBoardRole(u32 role) {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info != nullptr && role <= pro::kBoardSlave) info->BoardRole = role;
}

STK_ERRCODE STK_PRO_GetBoardRole(u32* role) {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr || role == nullptr) return kFailed;
  *role = info->BoardRole;
  return kOk;
}

void STK_PRO_ClearHeartBeatCount() {
  if (STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo()) info->HeartbeatCount = 0;
}

u32 STK_PRO_GetHeartBeatCount() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return info != nullptr ? info->HeartbeatCount : 0;
}

void STK_PRO_PlusHeartBeatCount() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  const bool has_partner = (STK_IsBoardMaster() == 1 && STK_GetStkBoardSlaveRegFlag() == 1) ||
                           (STK_IsBoardSlave() == 1 && STK_GetStkBatchBackupFlag() == 1);
  if (has_partner) ++info->HeartbeatCount;
}

u32 STK_PRO_GetMMBSlotByNetChip(u32 stack_id, u32 chip) {
  if (!IsMemberId(stack_id)) return 0;
  const u32 line_cards = LineCardSlots(ReadField(stack_id, &STK_PRO_SWITCH_INFO_S::DevType, kDeviceInvalid));
  return line_cards != 0 ? line_cards + 1 + chip : 0;
}

STK_ERRCODE STK_PRO_GetSlotCntByStackId(u32 stack_id, u32* count) {
  const STK_PRO_SWITCH_INFO_S* record = FindRecord(stack_id);
  if (record == nullptr || count == nullptr || !pub::IsLegalStackId(stack_id)) return kFailed;
  *count = STK_GetSlotCntByDevType(record->DevType);
  return kOk;
}

u32 STK_PRO_GetChangeToMasterCnt() { return g_ulChangeToMasterCnt; }
void STK_PRO_SetChangeToMasterCnt(u32 count) { g_ulChangeToMasterCnt = count; }
u32 STK_PRO_GetBatchBackupFinish() { return g_uiBatchBackupFlag; }
// The management's answer sets it on this thread, a parent's link thread clears it when it adds a parent.
void STK_PRO_SetBatchBackupFinish(u32 flag) { StoreShared(g_uiBatchBackupFlag, flag); }

namespace pro {

bool IsRunningMaster() {
  return IsMaster() && ReadField(kLocalRecord, &STK_PRO_SWITCH_INFO_S::State, kNoValue) == STK_STATE_RUNNING;
}

void DescribeSelfAsMaster(STK_PRO_GLOBAL_INFO_S& global, const STK_PRO_SWITCH_INFO_S& local) {
  global.ActiveMasterMac = local.Mac;
  std::memcpy(global.Version, local.Version, sizeof(global.Version));
  global.ActiveMasterStackId = local.StackId;
  global.ActiveSlotId = local.LocalSlot;
  global.ActiveMasterState = local.State;
  global.ActiveMasterPriority = local.Priority;
  global.ActiveMasterMMBNum = MainBoardCount(local.PeerOnline);
}

void RememberPreviousMaster(STK_PRO_GLOBAL_INFO_S& global) {
  global.PreActiveMasterStackId = global.ActiveMasterStackId;
  global.PreActiveSlotId = global.ActiveSlotId;
  global.PreActiveMasterMac = global.ActiveMasterMac;
}

void RememberPreviousStandby(STK_PRO_GLOBAL_INFO_S& global) {
  global.PreStandbyMasterStackId = global.StandbyMasterStackId;
  global.PreStandbySlotId = global.StandbySlotId;
  global.PreStandbyMasterMac = global.StandbyMasterMac;
}

void RecordStandby(STK_PRO_GLOBAL_INFO_S& global, u32 stack_id, u32 slot, const Mac& mac) {
  global.StandbyMasterStackId = stack_id;
  global.StandbySlotId = slot;
  global.StandbyMasterMac = mac;
}

void SetOwnRole(u32 role) {
  STK_PRO_SetBoardStkRole(kLocalRecord, role);
  STK_PRO_SetBoardStkRole(STK_PRO_GetLocalStackID(), role);
}

bool PublishLocalRecord() {
  const STK_PRO_SWITCH_INFO_S* local = LocalRecord();
  STK_PRO_SWITCH_INFO_S* copy = FindRecord(STK_PRO_GetLocalStackID());
  if (local == nullptr || copy == nullptr) return false;
  *copy = *local;
  return true;
}

}  // namespace pro

}  // namespace swarm
