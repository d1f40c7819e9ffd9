#include "vstk/leaf/pro/master_change.h"

#include "base/log.h"
#include "pro/election/degrade.h"
#include "pro/election/standby.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/packets/lc_record.h"
#include "vstk/leaf/lcm/detect/parent_view.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/records.h"

namespace swarm {

namespace {

constexpr u32 kLoggedDesignations = 2;

u32 designations;

void LogDegrade(const STK_PRO_MASTER_DEGRADE_PKT_S& degrade) {
  log::Debug(
      "[INFO][PRO]  : Receive master degrade packet(StackId    = %dSlotId     = %disISSU     = %dSeqNo      = %dMasterMac  = %x:%x:%x:%x:%x:%xStandbyMac = %x:%x:%x:%x:%x:%x).\r\n",
      degrade.StackId, degrade.SlotId, degrade.isISSU, degrade.SeqNo, degrade.MasterMac, degrade.StandbyMac);
  log::Key(": Receive master degrade packet. (device/slot=%u/%u)\r\n", degrade.StackId, degrade.SlotId);
  log::NoticeRecord(log::kPro, "Receive master degrade packet. STACKID: %lu, SLOTID: %lu.", degrade.StackId,
                    degrade.SlotId);
}

// A leaf records no standby when it takes its master from an SPDU, and learns it from the master's next designation or
// from six heartbeats once it runs: a degrade of that master in between would leave it following the old master, whose
// links the parents then refuse. The degrade is addressed to the standby that takes over, by MAC and member ID, so the
// leaf can follow it.
bool HandsOverFromUnnamedStandby(const STK_PRO_GLOBAL_INFO_S& system, const STK_PRO_MASTER_DEGRADE_PKT_S& degrade) {
  if (leaf::IsKnownMac(system.StandbyMasterMac) || !leaf::IsKnownMac(system.ActiveMasterMac)) return false;
  return degrade.MasterMac == system.ActiveMasterMac && degrade.Ctrl.DestMac == degrade.StandbyMac &&
         vstk::IsParentSlot(degrade.Ctrl.DestMember);
}

void SwapMasterAndStandby(STK_PRO_GLOBAL_INFO_S& system, const STK_PRO_MASTER_DEGRADE_PKT_S& degrade,
                          u32 new_master_id) {
  log::NoticeRecord(log::kPro, "LC receive master degrade.").Debug(log::kInfoPro);
  system.PreActiveMasterStackId = system.ActiveMasterStackId;
  system.ActiveMasterMac = degrade.StandbyMac;
  system.ActiveMasterStackId = new_master_id;
  system.StandbyMasterMac = degrade.MasterMac;
  system.StandbyMasterStackId = degrade.StackId;
  log::Debug(
      "[KEY]        : Master degrade, current system master info: MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, StackID: %u, State: %d, Priority: %u.\r\n\r\n",
      system.ActiveMasterMac, system.ActiveMasterStackId, system.ActiveMasterState, system.ActiveMasterPriority)
      .Key();
  log::Debug(
      "[KEY]        : Master degrade, update local system standby info. System Standby MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      system.StandbyMasterMac)
      .Key();
}

// Whether the degrade hands the master's role over to the standby that this leaf knows, or to the one that it is
// addressed to; the leaf then follows it.
bool FollowsDegrade(STK_PRO_GLOBAL_INFO_S& system, const STK_PRO_MASTER_DEGRADE_PKT_S& degrade) {
  if (degrade.StandbyMac == system.StandbyMasterMac) {
    SwapMasterAndStandby(system, degrade, system.StandbyMasterStackId);
    return true;
  }
  if (!HandsOverFromUnnamedStandby(system, degrade)) return false;
  log::Debug(
      "[INFO][PRO]  : LC knows no system standby and follows the degrade of its master to the standby it is addressed to. StandbyMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, StandbyID: %u.\r\n",
      degrade.StandbyMac, degrade.Ctrl.DestMember);
  SwapMasterAndStandby(system, degrade, degrade.Ctrl.DestMember);
  return true;
}

void LogDesignation(const STK_PRO_STANDBY_DESIGNATE_PKT_S& designation) {
  log::Debug(
      "[INFO][PRO]  : Receive Standby Designate or ACK packet (Stack Id= %d, Slot Id= %d, Stack Mac= %x:%x:%x:%x:%x:%x, Flag= %d (%d:Designate, %d:DesignateAck), Is Delay Vote Standby= %d(%s)).\r\n",
      designation.StackId, designation.SlotId, designation.Mac, designation.IsAck, pro::kDesignate, pro::kDesignateAck,
      designation.IsDelayVote, "1: Delay, 0: No delay");
}

}  // namespace

STK_ERRCODE VSTK_RMPRO_RecvMasterDegradeProc(void* packet, u32 length) {
  const auto* degrade = log::CheckedView<STK_PRO_MASTER_DEGRADE_PKT_S>(packet, length, "RecvMasterDegradeProc");
  if (degrade == nullptr) return kProNullArgument;
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (system == nullptr || info == nullptr) return kFailed;

  LogDegrade(*degrade);
  // A parent that has started again numbers its degrades from 0: the leaf takes one of its master's that hands over to
  // the standby that it counts whatever its number, by the rule of every member.
  if (info->MasterDegradePktSeq < degrade->SeqNo) {
    info->MasterDegradePktSeq = degrade->SeqNo;
  } else if (pro::TakesDegradeNumberedNoHigher(*degrade, system->ActiveMasterMac, system->StandbyMasterMac)) {
    log::Debug(
        "[INFO][PRO]  : LC takes the master degrade packet of its master numbered below its own, as it hands over to the standby. LocalNo=%u, PktNo = %u\r\n",
        info->MasterDegradePktSeq, degrade->SeqNo);
  } else {
    log::Debug("[INFO][PRO]  : SeqNo check error. LocalNo=%u, PktNo = %u\r\n", info->MasterDegradePktSeq,
               degrade->SeqNo);
    return kOk;
  }
  const bool handed_over = FollowsDegrade(*system, *degrade);
  if (handed_over) pro::NoteHandOver(degrade->MasterMac, degrade->StandbyMac, degrade->SeqNo);
  STK_RMLCM_MacModify(&system->ActiveMasterMac, &system->StandbyMasterMac);
  // A leaf that does not run yet may have been assigned by the old master moments before the hand-over, before the
  // master's sync of its leaves or of their module IDs reached the standby: the new master would then never know it,
  // and it would wait for its module IDs for ever. It announces itself to the new master instead, as after a split.
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (handed_over && self != nullptr && self->State == STK_STATE_COLLECTING) VSTK_RMPRO_ClearAndSendLCInfo();
  return kOk;
}

STK_ERRCODE VSTK_RMPRO_RecvStandbyDesignateProc(void* packet, u32 length) {
  if (packet == nullptr) return kProNullArgument;
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  if (self == nullptr || system == nullptr) return kFailed;
  const auto* designation =
      log::CheckedView<STK_PRO_STANDBY_DESIGNATE_PKT_S>(packet, length, "RecvStandbyDesignateProc");
  if (!pub::IsLegalStackId(designation->StackId)) {
    log::Debug("[ERR][PRO]   : Receive invalid standby ID, do not process it. (StackID=%d)\r\n", designation->StackId);
    return kFailed;
  }

  if (designations++ < kLoggedDesignations) LogDesignation(*designation);
  if (designation->Ctrl.DestMac == self->MAC || designation->IsAck != pro::kDesignate) return kOk;
  // The parents of another stack, such as the other half of a split one, pass their own master's designations on as
  // well. Only the master that this leaf follows names its standby: another's would stand until heartbeats correct it.
  // Before the leaf knows its master none is taken, as taking the master clears the standby anyway.
  if (designation->Ctrl.SrcMac != system->ActiveMasterMac) {
    log::Debug(
        "[INFO][PRO]  : Receive standby designation from other stack system, do not record it. PacketSrcMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, CurrentMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n",
        designation->Ctrl.SrcMac, system->ActiveMasterMac);
    return kOk;
  }
  system->StandbyMasterStackId = designation->StackId;
  system->StandbyMasterMac = designation->Mac;
  // The link manager learns the standby from the parents' detect requests, up to a second later. A master lost in that
  // second would leave the leaf's requests naming it and no standby, which the standby, taking over, refuses as those
  // of another stack's leaf: the leaf would lose every parent that it still hears.
  leaf::TakeDesignatedStandby(system->ActiveMasterMac, system->StandbyMasterMac);
  return kOk;
}

}  // namespace swarm
