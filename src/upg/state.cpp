#include "upg/state.h"

#include <atomic>

#include "pro/election/master_change.h"
#include "pro/election/state_machine.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "upg/checks.h"
#include "upg/side/side.h"
#include "upg/stored/persistence.h"

namespace swarm {

STK_UPG_INFO_S g_stUpgradeInfo;

bool upg::IsOnMasterMember() {
  return STK_PRO_GetBoardStkRole(pro::kLocalRecord) == STK_ROLE_MASTER || STK_PRO_SlaveGetPeerRole() == STK_ROLE_MASTER;
}

bool upg::ReadRolesAtStart(RolesAtStart& roles) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global == nullptr) return false;
  if (pro::HasTakenOverUnannounced()) {
    roles = {false, global->PreActiveMasterStackId, global->PreActiveMasterMac, global->ActiveMasterStackId,
             global->ActiveMasterMac};
  } else {
    roles = {IsOnMasterMember(), global->ActiveMasterStackId, global->ActiveMasterMac, global->StandbyMasterStackId,
             global->StandbyMasterMac};
  }
  return true;
}

namespace {

// Written by the protocol's thread.
u32 state_before_restart = STK_UPG_STATE_IDLE;
// Written by the protocol's thread, read by the link thread too.
std::atomic<bool> old_master_joined_side = false;

}  // namespace

upg::Apart upg::KeepsApart() {
  if (g_stUpgradeInfo.UpgradeReboot == 1) return Apart::kFromEveryPort;
  if (TowardOldMaster() == Toward::kUpgradeOnly) return Apart::kFromOldMaster;
  if (!IsUpgrading() || IsOldStandby()) return Apart::kNot;
  // The old master alone in the standby's half, or running as master in its own half, which its old standbys lead;
  // not one whose election has left it master beside neighbours that it awaits, for they can follow it only once they
  // hear it.
  const bool apart = IsStandbyHalf() ? STK_PRO_GetStkMemberNum() == 1
                                     : IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && pro::IsRunningMaster() &&
                                           !DecidesByAcknowledgements();
  return apart ? Apart::kFromEveryPort : Apart::kNot;
}

bool upg::IsIsolated() {
  switch (KeepsApart()) {
    case Apart::kFromEveryPort:
      return true;
    case Apart::kFromOldMaster:
      return TowardOldMasterIn(CurrentSideState()) == Toward::kUpgradeOnly && STK_PRO_GetStkMemberNum() == 1;
    case Apart::kNot:
      return false;
  }
  return false;
}

bool upg::IsOldMasterMac(const Mac& mac) {
  return IsSet(g_stUpgradeInfo.OldMasterMac) && mac == g_stUpgradeInfo.OldMasterMac;
}

bool upg::OldMasterJoinedSide() { return old_master_joined_side; }

void upg::NoteOldMasterJoinedSide() { old_master_joined_side = true; }

u32 upg::StateBeforeRestart() { return state_before_restart; }

void upg::NoteStateBeforeRestart(u32 state) { state_before_restart = state; }

void upg::NoteHeardWhileIsolated() { ++g_stUpgradeInfo.RecvProPakct; }

void upg::NotePortAttributesRestored() { g_stUpgradeInfo.ChangePortAttr = 0; }

void upg::ForgetBatchBackupToBoard() { g_stUpgradeInfo.BatchBackupOver = 0; }

void upg::ForgetGroupBatchToStandby() { g_stUpgradeInfo.BatchGroupOver = 0; }

void upg::ForgetBackupToStandby() {
  g_stUpgradeInfo.BatchGroupOver = 0;
  g_stUpgradeInfo.LocalInfoBackup = 0;
}

}  // namespace swarm
