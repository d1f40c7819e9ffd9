#include "vstk/parent/protocol/unit_deletion.h"

#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/election/compare.h"
#include "pro/member/info_report.h"
#include "pro/member/lost.h"
#include "pro/records.h"
#include "pub/fabric/enable_mode.h"
#include "pub/stack/alone_list.h"
#include "pub/stack/member_record.h"
#include "vstk/common/adaptation/leaf_messages.h"
#include "vstk/common/config/fabric_config.h"
#include "vstk/common/packets/split.h"
#include "vstk/parent/protocol/packets.h"
#include "vstk/parent/protocol/split_notify.h"
#include "vstk/parent/protocol/sync_state.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

VSTK_PRPRO_DEL_REMOTE_INFO_S g_stDelRemoteInfo;

namespace {

constexpr u32 kDeleteLater = 0;
constexpr u32 kDeleteNow = 1;

// What the leaves will be told.
struct Split {
  u32 Type = 0;
  u32 MasterId = 0;
  Mac MasterMac = {};
  u32 BackupFinished = 0;
  u32 VirtualLcNum = 0;
};

// A standby that has not been given the master's state cannot take over.
Split PlanTakeOver(const STK_PRO_GLOBAL_INFO_S& global) {
  Split split = {vstk::NOTIFY_CHANGE_MASTER, global.ActiveMasterStackId, global.ActiveMasterMac,
                 STK_PRO_GetBatchBackupFinish()};
  if (split.BackupFinished == 1) {
    split.MasterId = global.StandbyMasterStackId;
    split.MasterMac = global.StandbyMasterMac;
    u32 master_only = 0;
    u32 standby_only = 0;
    u32 both = 0;
    VSTK_PRTOPO_PUB_GetLinkedRMNum(&master_only, &standby_only, &both);
    VSTK_PRPRO_CalculateVirtualLCNum(&split.VirtualLcNum, master_only, standby_only, both);
  }
  VSTK_PRPRO_SetVirtualLCNum(split.VirtualLcNum);
  return split;
}

u32 DeleteWithoutSplit() {
  VSTK_ADP_SetAloneRemoteFlag(0);
  return kDeleteNow;
}

// Our own links still hear that switch: it is the one that has lost us, not we it.
bool StillNeighbour(const Mac& mac) {
  STK_LCM_NBR_INFO_S own{};
  if (STK_PRO_GetMngNbrInfo(&own) != kOk) return false;
  for (u32 i = 0; i < kStackPortCount; ++i) {
    if (own.ExistFlag[i] == 1 && own.NbrMac[i] == mac) return true;
  }
  return false;
}

u32 CheckLostParent(u32 stack_id) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kDeleteNow;

  Split split;
  if (pro::IsStandby()) {
    // A split ends with the deletion of the master, so it must not run for any other member.
    if (stack_id != global->ActiveMasterStackId) return DeleteWithoutSplit();
    // A master whose loss reports alone cut it off, while its hellos still reach us on our own links, has counted us
    // lost: we keep it, as any member counted lost keeps its master, and report ourselves again when its hellos
    // leave us out. Taking the leaves over would leave two masters that meet again as soon as the links carry.
    if (StillNeighbour(global->ActiveMasterMac)) {
      log::Debug(
          "[INFO][PRO]  : Standby still hears the master on its own stack links and keeps it. MasterSTKID: %u.\r\n",
          stack_id)
          .Key();
      VSTK_ADP_SetAloneRemoteFlag(0);
      VSTK_PRPRO_ClearDelRemote();
      return kDeleteLater;
    }
    split = PlanTakeOver(*global);
  } else if (pro::IsMaster()) {
    if (stack_id != global->StandbyMasterStackId) {
      log::Debug(
          "[INFO][PRO]  : Master do not lose standby and can directly delete it. StandbySTKID: %u, AloneUnitSTKID: %u.\r\n",
          global->StandbyMasterStackId, stack_id);
      return DeleteWithoutSplit();
    }
    split = {vstk::NOTIFY_LOST_STANDBY, 0, Mac::Broadcast()};
  }

  log::Debug(
      "[KEY]        : Currently can not directly delete alone parent unit in LTF moPktType: %d, BatchBackupFinishFlag: %d, AppointedMasterSTKID: %u, AppointedMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, VirtualLCNum: %u.\r\n\r\n",
      split.Type, split.BackupFinished, split.MasterId, split.MasterMac, split.VirtualLcNum)
      .Key();
  VSTK_PRPRO_StartSplitProcess(split.MasterId, &split.MasterMac);
  VSTK_PRPRO_SendSplitNotifyPkt(split.Type, split.MasterId, &split.MasterMac, 0);
  return kDeleteLater;
}

void ResetSplit(u32 serial, u32 appointed_id, const Mac* appointed_mac) {
  VSTK_PRPRO_SetSendCheckMasterAliveSeriNum(serial);
  VSTK_PRPRO_ClearRecvCheckMasterAliveSeriNum();
  VSTK_PRPRO_SetRecvCheckMasterAliveCnt(0);
  VSTK_PRPRO_SetResendAppointMasterIndex(0);
  VSTK_PRPRO_ClearAllRMReachOldMasterState();
  VSTK_PRPRO_ClearAllRMAppointNewMasterACKFlag();
  VSTK_PRPRO_SetForceDeleteUnitFlag(parent::kDeleteNormal);
  VSTK_PRPRO_SetAppointedMaster(appointed_id, appointed_mac);
}

STK_PRO_CANDIDATE_S CandidateOf(const STK_PRO_SWITCH_INFO_S& member, u32 leaves) {
  STK_PRO_CANDIDATE_S candidate = {};
  candidate.Mac = member.Mac;
  candidate.LeafNum = static_cast<u8>(leaves);
  candidate.State = member.State;
  candidate.Priority = member.Priority;
  return candidate;
}

}  // namespace

void parent::ConcludeSplit(u32 lost_stack_id) {
  VSTK_PRPRO_DeleteUnitFurtherPro(lost_stack_id);
  VSTK_PRPRO_DelRemoteInfo();
  VSTK_PRPRO_FinishSplitProcess();
}

u32 VSTK_PRPRO_DeleteUnitCheck(const lcm::AloneList* units) {
  if (units == nullptr) return kDeleteLater;
  if (VSTK_PRPRO_DeleteUnitCheckPro() == kOk) return kDeleteNow;
  for (const u32 unit : FirstOf(units->StackId, units->AloneNum)) {
    if (!vstk::IsLeafSlot(unit)) return CheckLostParent(unit);
    if (VSTK_ADP_GetAloneRemoteFlag() != 1) return kDeleteNow;
    VSTK_PRPRO_SaveDelRemote(unit);
  }
  return kDeleteLater;
}

STK_ERRCODE VSTK_PRPRO_DeleteUnitCheckPro() {
  if (!vstk::IsFabricEnabled()) return kOk;
  if (pro::IsSlave()) {
    log::Debug("[INFO][PRO]  : Local is not standby nor master and can directly alone unit.\r\n");
    return kOk;
  }
  if (VSTK_PRPRO_GetForceDeleteUnitFlag() == parent::kDeleteForced) {
    log::Debug("[INFO][PRO]  : Current is in FORCE-DELETEUNIT mode and  can directly delete unit.\r\n");
    return kOk;
  }
  return parent::IsParentMode() ? kFailed : kOk;
}

STK_ERRCODE VSTK_PRPRO_DeleteUnitFurtherPro(u32 unit_id) {
  if (STK_PRO_GetStkSwitchGlobalInfo() == nullptr) return kFailed;
  log::DebugAndKey("[INFO][PRO]  : Process delete unit again. LostSTKID: %u.\r\n", unit_id);
  VSTK_PRPRO_SetForceDeleteUnitFlag(parent::kDeleteForced);
  VSTK_ADP_SetAloneRemoteFlag(0);
  pro::DeleteAloneUnit(unit_id);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_StartSplitProcess(u32 appointed_id, const Mac* appointed_mac) {
  ResetSplit(parent::kFirstSplitSerial, appointed_id, appointed_mac);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_FinishSplitProcess() {
  const Mac nobody = Mac::Broadcast();
  ResetSplit(0, 0, &nobody);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SplitNotifyACKCheck() {
  if (pro::QueryOrZero(VSTK_ADP_GetEnableFlagPr) != 1 || VSTK_PRPRO_CheckIfInSplitState() != 1) return kOk;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return kFailed;

  const u32 all_acked = VSTK_PRPRO_CheckIfAllRMAppointNewMasterIsACKed();
  const u32 serial = VSTK_PRPRO_GetSendCheckMasterAliveSeriNum();
  if (all_acked == 0 && serial < parent::kLastSplitSerial) {
    VSTK_PRPRO_SetSendCheckMasterAliveSeriNum(serial + 1);
    u32 master_id = 0;
    Mac master_mac = {};
    VSTK_PRPRO_GetAppointedMaster(&master_id, &master_mac);
    const u32 type = pro::IsMaster() ? vstk::NOTIFY_LOST_STANDBY : vstk::NOTIFY_CHANGE_MASTER;
    VSTK_PRPRO_SendSplitNotifyPkt(type, master_id, &master_mac, 0);
    return kOk;
  }

  const u32 lost = pro::IsMaster() ? global->StandbyMasterStackId : global->ActiveMasterStackId;
  log::Debug(
      "[INFO][PRO]  : All of the remotes have ACKed or out of time, directly delete unit. ALLLCACKedFlag: %d, SeriNum: %u, LostSTKID: %u.\r\n",
      all_acked, serial, lost);
  log::DebugAndKey("[INFO][PRO]  : Start late split state.\r\n");
  VSTK_PRPRO_SetLateSplitState(parent::kLateSplitStart);
  parent::ConcludeSplit(lost);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_SaveDelRemote(u32 slot) {
  if (!vstk::IsLeafSlot(slot) || g_stDelRemoteInfo.Count >= parent::kMaxDeferredLeaves) return kFailed;
  g_stDelRemoteInfo.Slot[g_stDelRemoteInfo.Count++] = slot;
  log::Debug("[INFO][PRO]  : Pro save alone remote info, Num: %d , Slot: %d.\r\n", g_stDelRemoteInfo.Count, slot);
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_DelRemoteInfo() {
  for (const u32 slot : FirstOf(g_stDelRemoteInfo.Slot, g_stDelRemoteInfo.Count)) VSTK_PRPRO_DeleteUnitFurtherPro(slot);
  return VSTK_PRPRO_ClearDelRemote();
}

STK_ERRCODE VSTK_PRPRO_ClearDelRemote() {
  g_stDelRemoteInfo = {};
  return kOk;
}

STK_ERRCODE VSTK_PRPRO_CalculateVirtualLCNum(u32* number, u32 master_only, u32 standby_only, u32 both) {
  if (!pro::IsStandby()) return kOk;
  if (master_only > vstk::kMaxLeaves || standby_only > vstk::kMaxLeaves || both > vstk::kMaxLeaves) {
    log::Debug(
        "[ERR][PRO]   : Wrong number of the LCs when calculating virtual LC number. SingleLinkedToMasterRMNum: %u, SingleLinkedToStandbyRMNum: %u, MultiLinkedRMNum: %u.\r\n",
        master_only, standby_only, both);
    return kBadParameter;
  }
  if (number == nullptr) return kNullArgument;
  const pro::Records records;
  if (!records) return kFailed;
  const u32 master_id = records.global->ActiveMasterStackId;
  const u32 standby_id = records.global->StandbyMasterStackId;
  if (!vstk::IsParentSlot(master_id) || !vstk::IsParentSlot(standby_id)) {
    log::Debug("[ERR][PRO]   : The stack ID of the master or standby is illegal. MasterSTKID: %u, StanbySTKID: %u.\r\n",
               master_id, standby_id);
    return kFailed;
  }

  const STK_PRO_CANDIDATE_S master = CandidateOf(records.members[master_id], master_only);
  const STK_PRO_CANDIDATE_S standby = CandidateOf(records.members[standby_id], standby_only + both);
  const u32 ranking = STK_PRO_PriorCompareByLeaf(&master, &standby);
  *number = ranking == pro::kSecondWins ? parent::kWinningVirtualLcNum : 0;
  log::Debug(
      "[KEY]        : Standby list the detail information of the comparison(Master/Standby). SingleLinkedToMasterRMNum: %u, SingleLinkedToStandbyRMNum: %u, MultiLinkedRMNum: %u, LeafNum: %u/%u, State: %d/%d, Priority: %u/%u, MAC:0x%02x:%02x:%02x:%02x:%02x:%02x/0x%02x:%02x:%02x:%02x:%02x:%02x, Rlt: %d.\r\n\r\n",
      master_only, standby_only, both, master.LeafNum, standby.LeafNum, master.State, standby.State, master.Priority,
      standby.Priority, master.Mac, standby.Mac, ranking)
      .Key();
  return kOk;
}

}  // namespace swarm
