#include "pro/member/query.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/fabric/enable_mode.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

constexpr u32 kModulesInUsePerRecord = 2;
constexpr u8 kNoModule = 0xFF;

STK_ERRCODE CheckMacBuffer(const Mac* mac, u32 size) {
  if (mac == nullptr) return kNullArgument;
  return size < Mac::kSize ? kFailed : kOk;
}

STK_ERRCODE RefuseSlot(u32 slot) {
  log::Debug("[ERR][LCM]   : Get mac failed, the slot id (%d) is invalid.\r\n", slot);
  return pro::kNoValue;
}

bool IsModuleToMark(u8 module, u32 stack_id, u32 index, u32 size) {
  if (module >= size) {
    log::Debug("[ERR][PRO]   : The mod is too big, ModID: %u, BufLen: %u\r\n", module, size);
    return false;
  }
  // Only member 1 can own module 0; in any other record it means "none yet".
  if (module == 0 && stack_id != 1) {
    log::Debug("[ERR][PRO]   : The slot%u has no mod, Loop: %u\r\n", stack_id, index);
    return false;
  }
  return module != kNoModule;
}

}  // namespace

u32 STK_PRO_IsActiveMaster() { return pro::IsMaster(); }
u32 STK_PRO_IsStandbyMaster() { return pro::IsStandby(); }
u32 STK_PRO_SlaveGetPeerRole() { return STK_ROLE_UNKNOWN; }

u32 STK_PRO_GetMasterStackId() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr ? global->ActiveMasterStackId : pro::kNoValue;
}

const Mac* STK_PRO_GetMasterMac() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr ? &global->ActiveMasterMac : nullptr;
}

STK_ERRCODE STK_PRO_GetStandByMac(Mac* mac, u32 size) {
  if (mac == nullptr) return kProNullArgument;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (size < Mac::kSize || global == nullptr) return kFailed;
  *mac = global->StandbyMasterMac;
  return kOk;
}

u32 STK_PRO_GetMasterPriority() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr ? global->ActiveMasterPriority : kFailed;
}

u32 STK_PRO_GetStkDomainID(u32 stack_id) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  return members != nullptr && stack_id <= kMaxMembers ? members[stack_id].DomainId.Get() : kFailed;
}

u32 STK_PRO_GetStackIdByMac(const Mac* mac) {
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr || mac == nullptr) return pro::kNoValue;
  for (u32 id : MemberIds()) {
    if (members[id].Mac == *mac) return id;
  }
  return pro::kNoValue;
}

u32 STK_PRO_IsExistMemberMac(const Mac* mac) {
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  if (records == nullptr || mac == nullptr) return 0;
  for (u32 id = 0; id < pro::kRecordCount; ++id) {
    if (pro::IsInUse(records[id]) && records[id].Mac == *mac) return 1;
  }
  return 0;
}

u32 STK_PRO_MemberIsOnline(u32 stack_id) {
  if (!pub::IsLegalStackId(stack_id)) return 0;
  const STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  return members == nullptr || members[pro::kLocalRecord].StackId == stack_id || members[stack_id].StackId == stack_id;
}

u32 STK_PRO_GetParentNum() {
  if (vstk::IsChassisLeaf()) return 1;
  if (STK_PRO_GetSwitchInfo() == nullptr) log::Debug("[ERR][PRO]   : Failed to get local switch info.\r\n");
  u32 count = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) count += member.DeviceType != 0;
  return count;
}

STK_ERRCODE STK_PRO_GetLocalAssignFlag(u32* assigned) {
  if (assigned == nullptr) {
    log::Debug("[ERR][PRO]   : The pointer AssignFlag is NULL.\r\n\r\n");
    return kFailed;
  }
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) {
    log::Debug("[ERR][PRO]   : The pointer SwitchInfo is NULL.\r\n\r\n");
    return kFailed;
  }
  *assigned = local->Assigned;
  return kOk;
}

STK_ERRCODE STK_PRO_GetAllModInUse(u32 size, u32* count, u8* in_use) {
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  if (count == nullptr || in_use == nullptr || records == nullptr) return kProNullArgument;
  u32 marks = 0;
  for (u32 index = 0; index < pro::kRecordCount; ++index) {
    if (!pro::IsInUse(records[index])) continue;
    for (const u8 module : FirstOf(records[index].ModId, kModulesInUsePerRecord)) {
      if (marks >= size) {
        log::Debug("[ERR][PRO]   : Too many mod, ModCnt: %u, BufLen: %u\r\n", marks, size);
        return kFailed;
      }
      if (!IsModuleToMark(module, records[index].StackId, index, size)) continue;
      in_use[module] = 1;
      ++marks;
    }
  }
  *count = marks;
  return kOk;
}

STK_ERRCODE STK_PRO_GetMacAddr(u32 slot, u32 size, Mac* mac) {
  return vstk::IsLeafSlot(slot) ? STK_PRO_GetRemoteMacAddr(slot, size, mac) : STK_PRO_GetParentMacAddr(slot, size, mac);
}

STK_ERRCODE STK_PRO_GetRemoteMacAddr(u32 slot, u32 size, Mac* mac) {
  if (const STK_ERRCODE rc = CheckMacBuffer(mac, size); rc != kOk) return rc;
  if (!vstk::IsLeafSlot(slot)) return RefuseSlot(slot);
  const VSTK_PRPRO_LC_INFO_HEAD_S* leaves = VSTK_PRPRO_GetSwitchInfo();
  if (leaves == nullptr) return kNullArgument;
  for (const VSTK_PRPRO_LC_INFO_S& leaf : vstk::LcRecords(leaves->First)) {
    if (leaf.Slot != slot) continue;
    *mac = leaf.MAC;
    return kOk;
  }
  return kFailed;
}

STK_ERRCODE STK_PRO_GetParentMacAddr(u32 slot, u32 size, Mac* mac) {
  if (const STK_ERRCODE rc = CheckMacBuffer(mac, size); rc != kOk) return rc;
  if (!vstk::IsParentSlot(slot)) return RefuseSlot(slot);
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId != slot) continue;
    *mac = member.Mac;
    return kOk;
  }
  return pro::kNoValue;
}

STK_ERRCODE STK_PRO_ModifyInfoNeighbor(const STK_LCM_NBR_INFO_S* table, u32 stack_id) {
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (table == nullptr || members == nullptr || stack_id > kMaxMembers) return kFailed;
  if (pro::IsInUse(members[stack_id])) members[stack_id].NbrInfo = *table;
  return kOk;
}

STK_ERRCODE STK_PRO_DelStackInfo(u32 stack_id) {
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (members == nullptr || stack_id > kMaxMembers) return kFailed;
  members[stack_id] = {};
  return kOk;
}

STK_ERRCODE SKT_PRO_ClearStkInfo() {
  const pro::Records records;
  if (!records) return kFailed;
  for (u32 id : MemberIds()) {
    STK_PRO_SWITCH_INFO_S& member = records.members[id];
    if (member.StackId == records.local->StackId) continue;
    if (pro::IsInUse(member)) STK_SetSlotPresentState(static_cast<u8>(member.StackId), 0);
    member = {};
  }
  records.global->StackSwitchNum = 1;
  return kOk;
}

}  // namespace swarm
