#include "vstk/leaf/pro/state_machine.h"

#include "adp/chip/module_ids.h"
#include "base/log.h"
#include "base/text.h"
#include "cfg/image.h"
#include "pro/election/degrade.h"
#include "pro/election/spdu.h"
#include "pro/member/id_change.h"
#include "pro/records.h"
#include "pub/board/attributes.h"
#include "pub/board/stack_role.h"
#include "pub/fabric/enable_mode.h"
#include "pub/fabric/packets/lc_record.h"
#include "pub/os/startup_stamp.h"
#include "vstk/common/adaptation/virtual_chassis.h"
#include "vstk/leaf/lcm/detect/parent_view.h"
#include "vstk/leaf/lcm/local_state.h"
#include "vstk/leaf/lcm/records.h"
#include "vstk/leaf/pro/link_notices.h"
#include "vstk/leaf/pro/membership.h"
#include "vstk/leaf/pro/records.h"
#include "vstk/leaf/pro/upgrade_group.h"

namespace swarm {

namespace {

constexpr u32 kStampRunning = 0x04000015;
constexpr u32 kStampSlotSet = 0x04000018;

constexpr leaf::Transition kStay{VSTK_RMPRO_SMIgnore, 0};
constexpr leaf::Transition kRun{VSTK_RMPRO_SMIgnore, STK_STATE_RUNNING};
constexpr leaf::Transition kAdopt{VSTK_RMPRO_SMMasterChange, 0};

void StampSlot(u32 slot) { pub::AddStartupStamp(kStampSlotSet, log::Text("%d", slot).c_str()); }

void SetOwnModIds(u32 slot) {
  if (STK_SetModid(slot) == kOk) {
    log::Debug("[INFO][PRO]  : Success to set LC Mod Id.\r\n");
  } else {
    log::Debug("[ERR][PRO]   : Failed to set LC Mod Id.\r\n");
  }
}

// To the host a chassis leaf is the only board of its own chassis, and a tor leaf a board of chassis 1.
void TellHostIdentity(u32 slot) {
  constexpr u32 kChassisShift = 8;
  constexpr u32 kTorChassis = 1;
  const u32 identity =
      vstk::IsChassisLeaf() ? slot << kChassisShift | leaf::kChassisLeafSlot : kTorChassis << kChassisShift | slot;
  const STK_ERRCODE rc = STK_SlotChangeHookCall(identity);
  if (rc == kOk) {
    log::Key(": STK notify tipc chassisid[high 16bit]|slotid[low 16bit] change success(newslot=0x%x).\r\n", identity);
  } else {
    log::Key(": STK notify tipc chassisid[high 16bit]|slotid[low 16bit] change fail(newslot=0x%x), ulRet:0x%x.\r\n",
             identity, rc);
  }
}

void AdoptMaster(STK_PRO_GLOBAL_INFO_S& system, const STK_PRO_SPDU_S& spdu) {
  log::Key(": LC refresh system master info.\r\n");
  pro::NoteMasterTakenOtherwise();
  system.PreActiveMasterStackId = system.ActiveMasterStackId;
  system.ActiveMasterMac = spdu.Ctrl.SrcMac;
  pro::CopySpduVersion(system.Version, spdu);
  Terminate(system.Version);
  system.ActiveMasterState = spdu.State;
  system.ActiveMasterStackId = spdu.StackId;
  system.ActiveMasterPriority = spdu.Priority;
  log::Debug(
      "[KEY]        : Current system master info: MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, StackID: %u, State: %d, Priority: %u.\r\n\r\n",
      system.ActiveMasterMac, system.ActiveMasterStackId, system.ActiveMasterState, system.ActiveMasterPriority)
      .Key();

  log::Debug(
      "[KEY]        : LC receive SPDU from pre system standby and clear local system standby info. Pre System Standby MAC: 0x%02x:%02x:%02x:%02x:%02x:%02x.\r\n\r\n",
      system.StandbyMasterMac)
      .Key();
  system.StandbyMasterMac = Mac::Broadcast();
  system.StandbyMasterStackId = 0;
  system.StandbySlotId = 0;
}

// Only a master sends SPDUs, and a leaf hears only those of its own parents. Another parent's, while the leaf's master
// is silent, say that the other has taken the master's role over, in a hand-over or on the master's loss, and that the
// degrade or the standby's notice missed the leaf, as when both parents had blocked it meanwhile: the leaf follows it
// as it would have, and learns the standby afresh. While its master still speaks, as when the parents are cut apart,
// the standby's notice decides.
constexpr u32 kMasterSilenceBeforeOther = 3;  // seconds

bool HasOtherParentTakenOver(const STK_PRO_PRO_INFO_S& info) { return info.SpduLostCount >= kMasterSilenceBeforeOther; }

}  // namespace

leaf::Transition g_szVStkRMStateMachine[leaf::kStateCount * leaf::kEventCount] = {
    // none, election finish, collection finish, master down, master change, stand alone
    kStay, kStay, kStay, kStay, kStay,  kStay,  // before the start-up
    kStay, kStay, kStay, kStay, kStay,  kStay,  // electing
    kStay, kStay, kRun,  kStay, kAdopt, kRun,   // collecting
    kStay, kStay, kStay, kStay, kAdopt, kRun,   // running
};

STK_ERRCODE VSTK_RMPRO_StateMachineEvent(const STK_PRO_SPDU_S* spdu, u32 event) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr || self->State >= leaf::kStateCount || event >= leaf::kEventCount) return kFailed;
  const leaf::Transition& transition = g_szVStkRMStateMachine[self->State * leaf::kEventCount + event];
  if (transition.Action == nullptr) return kFailed;

  u8 next = static_cast<u8>(transition.Action(spdu));
  if (next == 0) next = static_cast<u8>(transition.NextState);
  if (next == 0 || next == self->State) return kOk;

  VSTK_RMPRO_ChangeStatus(next);
  if (next == STK_STATE_RUNNING) pub::AddStartupStamp(kStampRunning);
  return kOk;
}

u32 VSTK_RMPRO_SMIgnore(const STK_PRO_SPDU_S*) { return 0; }

u32 VSTK_RMPRO_SMMasterChange(const STK_PRO_SPDU_S* spdu) {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  STK_PRO_GLOBAL_INFO_S* system = STK_PRO_GetStkSwitchGlobalInfo();
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (spdu == nullptr || self == nullptr || system == nullptr || info == nullptr) return 0;
  if (spdu->State != STK_STATE_RUNNING) return self->State;
  if (!leaf::IsKnownMac(system->ActiveMasterMac)) {
    AdoptMaster(*system, *spdu);
  } else if (HasOtherParentTakenOver(*info)) {
    log::Debug(
        "[INFO][PRO]  : LC hears no more of its master, and another parent speaks as master: follow it. "
        "NewMasterMAC: 0x%02x:%02x:%02x:%02x:%02x:%02x, SilentSeconds: %u.\r\n",
        spdu->Ctrl.SrcMac, info->SpduLostCount)
        .Key();
    AdoptMaster(*system, *spdu);
    STK_RMLCM_MacModify(&system->ActiveMasterMac, &system->StandbyMasterMac);
    // The new master may not hold this leaf, as one that took its links only as the old master left.
    VSTK_RMPRO_ClearAndSendLCInfo();
    VSTK_RMPRO_ReportOnlineToNewMaster();
  }
  return self->State;
}

void VSTK_RMPRO_ChangeStatus(u32 state) {
  VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr || state < STK_STATE_ELECTING || state > STK_STATE_RUNNING) return;
  const u32 old_state = self->State;
  self->State = state;
  log::Debug("[INFO][PRO]  : LC set running state to %d.\r\n", state).Key().Startup();

  if (state == STK_STATE_RUNNING) {
    if (vstk::IsChassisLeaf()) {
      VSTK_RMPRO_ChassisToRun();
    } else {
      VSTK_RMPRO_TorRemoteToRun();
    }
    VSTK_RMPRO_DumpLeafMemberID2Console();
  }
  VSTK_RMPRO_StateChangeNotifyMsg(state, old_state);
  TellHostIdentity(self->Slot);
}

void VSTK_RMPRO_ChassisToRun() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr || leaf::IsTorLeaf()) return;
  const u32 slot = self->Slot;

  STK_ERRCODE rc = VSTK_CreateVirtualChassis();
  if (rc != kOk) {
    log::Debug("[ERR]        : Create Virtual Chassis failed, the errno is 0x%x\r\n", rc);
    return;
  }
  log::Debug("[INFO][PRO]  : Create Virtual Chassis success.\r\n").Key();
  SetOwnModIds(slot);

  rc = STK_SetRemStackID(slot);
  log::Debug("[INFO][PRO]  : Set LC Chassis ID %u to local return retcode: 0x%x.\r\n", slot, rc);
  log::Key(": Set LC Chassis ID. RetCode: 0x%x, SlotID: %u.\r\n", rc, slot);

  rc = VSTK_SetVirtualChassisID(slot);
  if (rc != kOk) log::Debug("[ERR]        : Set stack id failed, the errno is 0x%x\r\n", rc);
  log::Debug("[INFO][PRO]  : Set LC Chassis ID %u to driver return retcode: 0x%x.\r\n", slot, rc);
  log::Key(": Set LC chassis ID. RetCode: 0x%x, SlotID: %u.\r\n", rc, slot);
  StampSlot(slot);

  STK_SetSlotid(leaf::kChassisLeafSlot);
  if (STK_SetSlotPresentState(leaf::kChassisLeafSlot, pub::kSlotPresent) != kOk) {
    log::Debug("[ERR][PRO]   : VSTK PRO Set Slot(1) online State failed.\r\n");
    return;
  }
  log::Debug("[INFO][PRO]  : VSTK PRO Set Slot %d online State succeeded.\r\n", leaf::kChassisLeafSlot);
  log::Key(": VSTK PRO Set Slot(1) online State succeeded.\r\n");
}

void VSTK_RMPRO_TorRemoteToRun() {
  const VSTK_PRPRO_LC_INFO_S* self = VSTK_RMPRO_GetSwitchInfo();
  if (self == nullptr || vstk::IsChassisLeaf()) return;
  const u32 slot = self->Slot;

  STK_ERRCODE rc = STK_SetRemStackID(slot);
  log::Debug("[INFO][PRO]  : Set LC Slot ID. RetCode: 0x%x, SlotID: %u.\r\n", rc, slot).Key();
  rc = STK_SetBoardSlot(slot);
  StampSlot(slot);
  if (rc != kOk) {
    log::Debug("[ERR]        : Set board attribute failed, SlotID:%d.\r\n", slot);
    return;
  }
  log::Debug("[INFO]       : Set slot id %u succeeded.\r\n", slot);
  SetOwnModIds(slot);
}

}  // namespace swarm
