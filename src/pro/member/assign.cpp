#include "pro/member/assign.h"

#include <algorithm>

#include "adp/chip/chips.h"
#include "adp/chip/module_ids.h"
#include "base/fabric_limits.h"
#include "base/text.h"
#include "cfg/ports/member_port_table.h"
#include "pro/config/exchange.h"
#include "pro/converters.h"
#include "pro/election/master_change.h"
#include "pro/member/clone.h"
#include "pro/member/counted_lost.h"
#include "pro/member/id_change.h"
#include "pro/records.h"
#include "pro/send.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/reports.h"
#include "pub/mng/user_log.h"
#include "pub/os/console.h"
#include "upg/checks.h"
#include "upg/side/side.h"
#include "upg/state.h"
#include "upg/stored/boot_files.h"
#include "vstk/common/modid/arrangement.h"
#include "vstk/parent/protocol/sync_state.h"

namespace swarm {
namespace {

using Assign = STK_PRO_ASSIGN_PKT_S;

constexpr u32 kAssignsLogged = 20;
constexpr u32 kDeviceListSize = 400;

u32 g_assigns_logged;

log::Event LogFields(const char* what, const Assign& assign) {
  return log::Debug(
      "[INFO][PRO]  : %s info (Stack Id=%d, Stack Mac= %02x:%02x:%02x:%02x:%02x:%02x, Assign Type= %d).\r\n", what,
      assign.StackId, assign.Mac, assign.AssignType);
}

STK_ERRCODE MayAssign() {
  if (!pro::IsMaster()) return kFailed;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kProNullArgument;
  return pro::HasFinishedElection(*local) ? kOk : kFailed;
}

Owned<Assign> NewAssign(pro::AssignType type, u32 stack_id, const Mac& mac) {
  auto assign = pro::NewProPacket<Assign>(kProPktAssign);
  if (!assign) return assign;
  pro::AddressTo(assign->Ctrl, pro::kAllMembers, mac);
  assign->AssignType = type;
  assign->StackId = stack_id;
  assign->Mac = mac;
  return assign;
}

// Tells the operator too.
pro::ErrorDownReason ReasonOfRefusal(u32 refusal_id) {
  log::Debug("[INFO][PRO]  : Stack exceed max number limit, set assign error_down flag (StackId %d).\r\n", refusal_id);
  if (refusal_id == pro::kRefusedNoParentModel) {
    log::Debug("[INFO][PRO]  : The device in the system does not support as the parent switch.\r\n");
    return pro::kErrorDownNone;  // the ID says it all
  }
  if (vstk::IsFabricEnabled()) {
    log::Debug("[INFO][PRO]  : Vstack exceed max number limit\r\n");
    pub::UserLog(pub::kUserLog, pub::kLogMemberLimit, "[%u]", vstk::kMaxParents);
    return pro::kErrorDownParentLimit;
  }
  log::Debug("[INFO][PRO]  : stack number exceed max limit\r\n");
  pub::UserLog(pub::kUserLog, pub::kLogMemberLimit, "[%u]", STK_GetMemberNumMax());
  return pro::kErrorDownMemberLimit;
}

// A running member that has acknowledged its ID keeps it, until it reports itself again as a joining member: an assign
// of another ID to its MAC is for another switch with that MAC, which a master has taken for a joiner.
bool g_expects_any_id;

// An assign brings the module IDs of the ID that it gives, and the member takes them with that ID, whether it already
// held it or takes it now. The member's own record carries them too, as the master's record of it does: a standby that
// takes the stack over lists that record to the members, and the next master builds its topology from their records.
// Without them the members would make up the IDs of this member from its stack ID, and one of those may be a leaf's.
// A running member programs them into its chip when the chip holds others: those of a former ID, which go to whichever
// member takes that ID, so that frames for either would reach both, or none, as when it started to run before it knew
// them. The master sends the assign of a new ID again only while its record of the member is unacknowledged, so a
// member that waited for that repeat could run on with another member's module IDs.
void TakeModuleIds(const Assign& assign, STK_PRO_SWITCH_INFO_S& local) {
  u32 modules[pro::kModIdsPerAssign];
  std::copy_n(assign.ModId, pro::kModIdsPerAssign, modules);
  if (VSTK_PRO_RecordModIdbySlot(assign.StackId, std::min<u32>(assign.ModNum, CountOf(modules)), modules) != kOk) {
    log::Debug("[ERR][PRO]   : VSTK_PRO_RecordModIdbySlot fail(RemoteSlotId=%d).\r\n\r\n", assign.StackId);
  }
  for (u32 i = 0; i < pro::kModIdsPerAssign; ++i) local.ModId[i] = static_cast<u8>(modules[i]);
  if (local.State != STK_STATE_RUNNING || assign.ModNum == 0 || adp::OwnModId(0) == modules[0]) return;
  log::Debug("[INFO][PRO]  : Running slave takes the module IDs of its stack ID(%u), which its chip lacks.\r\n",
             assign.StackId);
  STK_SetSelfModid();
}

STK_ERRCODE AcceptOwnId(const Assign& assign, STK_PRO_SWITCH_INFO_S& local) {
  TakeModuleIds(assign, local);
  g_expects_any_id = false;
  if (STK_PRO_SendAssignAck() != kOk) return kProSendFailed;
  local.Assigned = 1;
  // The master holds this member under the ID now, whatever an earlier list of it gave the ID to.
  pro::NoteHeldByMaster();
  return kOk;
}

bool KeepsItsId(const STK_PRO_SWITCH_INFO_S& local, u32 stack_id) {
  if (local.State != STK_STATE_RUNNING || local.Assigned != 1 || g_expects_any_id) return false;
  log::Debug(
      "[INFO][PRO]  : Running slave keeps its stack ID(%u): the assign of stack ID %u is for another switch with its "
      "MAC.\r\n",
      local.StackId, stack_id);
  return true;
}

// Not acknowledged: the master's next assign finds the IDs equal.
void TakeNewId(const Assign& assign, STK_PRO_SWITCH_INFO_S& local) {
  const u32 stack_id = assign.StackId;
  log::NoticeRecord(log::kPro, "Slave receives new legal stack ID from master, set it as new stack ID. STACKID: %u.",
                    stack_id);
  log::Debug("[KEY]        : Slave receives new legal stack ID(%u) from master, set it as new stackid.\r\n\r\n",
             stack_id)
      .Key();
  STK_PRO_ChangeStackIDPro(stack_id);
  STK_ADP_SetIfnameStackId(stack_id);
  if (local.StackId == stack_id) TakeModuleIds(assign, local);
}

void GoErrorDown(STK_PRO_SWITCH_INFO_S& local, pro::ErrorDownReason reason, const char* console_text) {
  local.SysErrordown = reason;
  STK_OutPut2Console("%s", console_text);
  STK_OutPut2Console("Please disconnect the device from the system and restart the device.\r\n");
}

void ReportUnfitModel(const Assign& refusal, STK_PRO_SWITCH_INFO_S& local) {
  log::NoticeRecord(
      log::kPro, "Slave receives illegal stack ID from master, this device cannot join in the LTF system. STACKID: %u.",
      refusal.StackId)
      .Key();
  log::Debug("[INFO][PRO]  : T-Device cannot join in the LTF system, set error-down flag\r\n");
  GoErrorDown(local, pro::kErrorDownNoParentModel,
              "Failed to join the system because the device does not support as a spine switch and all service "
              "interfaces are in error-down state.\r\n");
}

void ReportFullStack(const Assign& refusal, STK_PRO_SWITCH_INFO_S& local) {
  const u32 limit = STK_GetMemberNumMax();
  log::NoticeRecord(
      log::kPro,
      "Slave receives illegal stack ID from master, exceed max device number, need to reboot. STACKID: %u, MAXNUM: %u.",
      refusal.StackId, limit);
  log::Debug(
      "[KEY]        : Slave receives illegal stack ID(%u) from master, exceed max device number(%u), I need to "
      "reboot.\r\n\r\n",
      refusal.StackId, limit)
      .Key();
  pub::UserLog(pub::kUserLog, pub::kLogDeviceNumberExceeded, "[%lu]", limit);
  if (refusal.ErrorDownFlag == pro::kErrorDownMemberLimit) {
    log::Debug("[INFO][PRO]  : stack number exceed max limit, set error-down flag\r\n");
    GoErrorDown(local, pro::kErrorDownMemberLimit,
                "The device failed to join the stack system because the number of system members has reached the "
                "upper limit and all interfaces are in error-down state.\r\n");
  } else if (refusal.ErrorDownFlag == pro::kErrorDownParentLimit) {
    log::Debug("[INFO][PRO]  : LTF parent switch number exceed max limit, set error-down flag\r\n");
    GoErrorDown(local, pro::kErrorDownParentLimit,
                "The device failed to join the system because the number of spine members has reached the upper "
                "limit and all interfaces are in error-down state. \r\n");
  }
}

void StandAlone(const Assign& refusal, STK_PRO_SWITCH_INFO_S& local) {
  STK_PRO_ShutdownHgPort();
  if (refusal.StackId == pro::kRefusedNoParentModel) {
    ReportUnfitModel(refusal, local);
  } else {
    ReportFullStack(refusal, local);
  }
  STK_PRO_ChangeToActiveMaster();
  if (VSTK_PRO_LocalModIdInit() == kOk) {
    log::Debug("[INFO][PRO]  : Success to init ModId, (ulStackId: %d).\r\n", local.StackId);
  } else {
    log::Debug("[ERR][PRO]   : Fail to init ModId, (ulStackId: %d).\r\n", local.StackId);
  }
}

// A member takes its ID, and the answer to its report, only from the master that it follows: the one whose hellos made
// it a slave, or that it has followed since. Another master's assign to its MAC is for another switch with that MAC,
// which that master has taken for a joiner; taken here it would renumber a member of this stack, or refuse it.
bool IsFromOwnMaster(const Assign& assign) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr && assign.Ctrl.SrcMac == global->ActiveMasterMac &&
      !pro::IsFromCloneByWay(assign.Ctrl.SrcMac, assign.Ctrl.RecvStackPort)) {
    return true;
  }
  log::Debug(
      "[INFO][PRO]  : Slave drops the assign of a master that it does not follow (Stack Id=%d, Assign Type= %d, "
      "Master Mac= %02x:%02x:%02x:%02x:%02x:%02x).\r\n",
      assign.StackId, assign.AssignType, assign.Ctrl.SrcMac);
  return false;
}

}  // namespace

namespace pro {

void ExpectAssignOfAnyId() { g_expects_any_id = true; }

}  // namespace pro

STK_ERRCODE STK_PRO_SendAssign(u32 stack_id, const Mac* mac) {
  if (mac == nullptr) return kProNullArgument;
  if (const STK_ERRCODE rc = MayAssign(); rc != kOk) return rc;
  auto assign = NewAssign(pro::kAssign, stack_id, *mac);
  if (!assign) return kProNoMemory;
  assign->UpgradeState = static_cast<u8>(g_stUpgradeInfo.UpgradeState);
  if (!pub::IsLegalStackId(stack_id)) assign->ErrorDownFlag = static_cast<u8>(ReasonOfRefusal(stack_id));
  if (g_assigns_logged < kAssignsLogged) {
    LogFields("Send Assign", *assign).Startup();
    ++g_assigns_logged;
  }

  const pro::ModuleIds modules = pro::ArrangeModuleIds(stack_id);
  if (modules.Result != kOk) {
    log::Debug("[ERR][PRO]   : stack pro Fail to get parent ModId, (StackId %d).\r\n", stack_id);
  }
  assign->ModNum = modules.Count;
  modules.CopyTo(assign->ModId);

  STK_PRO_AssignHostToNet(&assign->Ctrl);
  if (STK_PRO_SendMsg(assign.get()) != kOk) return kProSendFailed;
  VSTK_PRO_SetModSynAckFlag(0);
  VSTK_PRPRO_RefreshSynLCInfoSeriNum();
  return assign.Free() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_SendAssignAvailablity() {
  if (pro::LocalRecord() == nullptr) return kProNullArgument;
  if (const STK_ERRCODE rc = MayAssign(); rc != kOk) return rc;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId == STK_PRO_GetLocalStackID() || member.Assigned == 1) continue;
    if (const STK_ERRCODE rc = STK_PRO_SendAssign(member.StackId, &member.Mac); rc != kOk) {
      log::FailureRecord(log::kPro, rc, "Failed to send assign to slave. STACKID: %u.", member.StackId);
    }
  }
  return kOk;
}

STK_ERRCODE STK_PRO_SendInfoRefreshAck(u32 stack_id, const Mac* mac) {
  if (mac == nullptr) return kProNullArgument;
  if (const STK_ERRCODE rc = MayAssign(); rc != kOk) return rc;
  auto ack = NewAssign(pro::kInfoRefreshAck, stack_id, *mac);
  if (!ack) return kProNoMemory;
  LogFields("Send Info Refresh Ack", *ack);
  STK_PRO_AssignHostToNet(&ack->Ctrl);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_RecvAssignProc(void* packet, u32 length) {
  auto* assign = ViewPacket<Assign>(packet);
  if (assign == nullptr) return kProNullArgument;
  if (STK_IsBoardMaster() != 1 || pro::IsShortPacket<Assign>(length, "Assign")) return kOk;
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || !pro::HasFinishedElection(*local)) return kFailed;
  STK_PRO_AssignNetToHost(&assign->Ctrl);
  if (STK_PRO_RecvAssignForwardPacketCheck(&assign->Ctrl) != kOk) return kOk;

  if (pro::IsMaster()) {
    if (assign->AssignType != pro::kAssignAck) return kFailed;
    STK_PRO_RecvAssignACKProc(&assign->Ctrl);
    return kOk;
  }
  if (!IsFromOwnMaster(*assign)) return kOk;
  if (assign->AssignType == pro::kInfoRefreshAck) {
    LogFields("Receive Info Refresh Ack", *assign);
    local->RecInfoRefFlag = 1;
    return kOk;
  }
  if (assign->AssignType != pro::kAssign || STK_PRO_SlaveRecvAssignFromMaster(&assign->Ctrl) != kOk) return kFailed;
  return STK_PRO_SendCfgRequstToMater() == kOk ? kOk : kFailed;
}

STK_ERRCODE STK_PRO_RecvAssignForwardPacketCheck(const STK_CTRL_WORD_S* ctrl) {
  const auto* assign = ViewPacket<Assign>(ctrl);
  const pro::Records records;
  if (assign == nullptr || !records) return kProNullArgument;
  if (pro::IsForMe(*ctrl)) return kOk;
  // Should this member become master, it hands out the same IDs. Only its own master's assigns count: where two stacks
  // touch, the other master's pass through here too, and the IDs that it gives its joiners may be held by members of
  // this stack, which a joiner would then be given again.
  if (assign->AssignType == pro::kAssign && ctrl->SrcMac == records.global->ActiveMasterMac &&
      pub::IsLegalStackId(assign->StackId) && assign->StackId != records.local->StackId) {
    records.kept_ids[assign->StackId] = {assign->Mac, 1};
  }
  pro::Relay(*assign, kProPktAssign);
  return kFailed;
}

STK_ERRCODE STK_PRO_SlaveRecvAssignFromMaster(const STK_CTRL_WORD_S* ctrl) {
  const auto* assign = ViewPacket<Assign>(ctrl);
  if (assign == nullptr) return kNullArgument;
  STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  if (assign->StackId == local->StackId) {
    if (const STK_ERRCODE rc = AcceptOwnId(*assign, *local); rc != kOk) return rc;
  } else if (pub::IsLegalStackId(assign->StackId)) {
    if (KeepsItsId(*local, assign->StackId)) return kOk;
    TakeNewId(*assign, *local);
  } else {
    StandAlone(*assign, *local);
  }
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr && upg::RollsBackWithMember(assign->UpgradeState, TextOf(global->Version), true)) return kOk;
  STK_UPG_OldMasterAssignCheck(assign->UpgradeState);
  return kOk;
}

STK_ERRCODE STK_PRO_SendAssignAck() {
  const pro::Records records;
  if (!records) return kProNullArgument;
  if (STK_IsBoardSlave() == 1 || pro::IsMaster() || !pro::HasFinishedElection(*records.local)) return kFailed;
  auto ack = NewAssign(pro::kAssignAck, records.local->StackId, records.local->Mac);
  if (!ack) return kProNoMemory;
  pro::AddressToMaster(ack->Ctrl);
  ack->UpgradeState = static_cast<u8>(g_stUpgradeInfo.UpgradeState);
  log::Debug(
      "[INFO][PRO]  : Send Assign Ack info (Stack Id=%d, Stack Mac= %02x:%02x:%02x:%02x:%02x:%02x, Assign Type= %d).\r\n",
      ack->StackId, ack->Mac, ack->AssignType);
  STK_PRO_AssignHostToNet(&ack->Ctrl);
  return pro::Send(ack);
}

STK_ERRCODE STK_PRO_RecvAssignACKProc(const STK_CTRL_WORD_S* ctrl) {
  const auto* ack = ViewPacket<Assign>(ctrl);
  STK_PRO_SWITCH_INFO_S* members = STK_PRO_GetSwitchInfo();
  if (ack == nullptr || members == nullptr) return kProNullArgument;
  if (!pub::IsLegalStackId(ack->StackId)) return kFailed;
  STK_PRO_SWITCH_INFO_S& member = members[ack->StackId];
  if (!pro::IsInUse(member)) return kOk;  // lost meanwhile

  if (member.Assigned != 1) {
    LogFields("Receive Assign Ack", *ack);
    char devices[kDeviceListSize];
    STK_PRO_GetAllDeviceType(members, devices);
    pub::UserLog(pub::kUserLog, pub::kLogMemberDeviceTypes, "[%s]", devices);
  }
  member.Assigned = 1;
  STK_NotifyMngMemberJoin(ack->StackId);
  upg::NoteUpgradeStateOf(ack->StackId, ack->Mac, ack->UpgradeState);
  upg::NoteMemberOnOwnPackage(ack->UpgradeState != 0, TextOf(member.Version), ack->StackId);
  upg::DecideByAcknowledgement(ack->UpgradeState, TextOf(member.Version));
  if (STK_UPG_OldVersionStandByCheck(ack->UpgradeState, &ack->Mac) != kOk &&
      !upg::RollsBackWithMember(ack->UpgradeState, TextOf(member.Version), false) &&
      !upg::TakesInMemberOnSidePackage(ack->UpgradeState, TextOf(member.Version), ack->StackId, ack->Mac) &&
      !upg::EndsWithOldMasterOnSidePackage(ack->Mac)) {
    STK_UPG_OldStandByAssignCheck(ack->UpgradeState);
  }
  return kOk;
}

STK_ERRCODE STK_PRO_GetAllDeviceType(const STK_PRO_SWITCH_INFO_S* records, char* text) {
  constexpr u32 kPieceSize = 20;
  static_assert(kMaxMembers * kPieceSize <= kDeviceListSize);
  if (records == nullptr || text == nullptr) return kFailed;
  if (STK_PRO_GetSwitchInfo() == nullptr) return kProNullArgument;
  *text = '\0';
  u32 position = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    char model[32] = "";
    STK_GetDeviveTypeName(member.DevType, member.MpuPackFlag, model, sizeof(model));
    ++position;
    const u32 length = position == 1 ? log::FormatTo(text, kPieceSize, "Device%u=%s", position, model)
                                     : log::FormatTo(text, kPieceSize, ", Device%u=%s", position, model);
    text += std::min(length, kPieceSize - 1);
  }
  return kOk;
}

}  // namespace swarm
