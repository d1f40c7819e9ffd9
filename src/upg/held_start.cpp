#include "upg/held_start.h"

#include <algorithm>
#include <optional>

#include "base/log.h"
#include "pro/election/degrade.h"
#include "pro/election/master_change.h"
#include "pro/election/timeouts.h"
#include "pro/records.h"
#include "upg/groups/groups.h"
#include "upg/product.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

struct HeldStart {
  u32 seconds = 0;
  bool for_groups = false;
  // The master that this member was standby to when the start came.
  Mac master{};
  // The seconds within which the role that a hand-over left this member is to settle; 0 when it had handed no stack
  // over.
  u32 role_bound = 0;
};

std::optional<HeldStart> held;

bool AwaitsNewMaster() {
  u32 standby_id = 0;
  Mac standby{};
  return pro::AwaitsNamedMaster(standby_id, standby);
}

// The role that the protocol gives a member that has handed its stack over settles once it runs and hears the master
// that it named, as its standby, or has been made master again and has said so by its hellos: until then it takes a
// start as a standby that took over from its lost master, and would name that master the old one.
bool RoleUnsettled() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local == nullptr || local->State != STK_STATE_RUNNING || AwaitsNewMaster() || pro::HasTakenOverUnannounced();
}

// It waits for its role no longer than its protocol waits for a silent master: by then a standby has counted its
// master lost and taken over, and even a slave has given it up.
u32 SecondsForRoleToSettle() {
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return info != nullptr ? pro::StepsBeforeLostMasterReset(*info) : 0;
}

bool NeedsGroupsOfMaster() {
  const upg::Product product;
  return product.IsFabricBox() && upg::OnMasterBoard() && pro::IsStandby() &&
         g_stUpgradeInfo.FsmState == STK_UPG_STATE_IDLE;
}

// The master that this member waited for has handed the stack over to it and serves as its standby: no master backs
// the groups up to it now. One whose master was lost, or cut off, still waits: that master took the start as the old
// master, and may run the upgrade in a half of its own.
bool WasHandedStackBy(const Mac& master) {
  if (!pro::IsMaster() || !upg::IsSet(master)) return false;
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  return global != nullptr && global->StandbyMasterMac == master;
}

bool WaitsForRole() { return held->role_bound != 0 && RoleUnsettled(); }

void GoOnOnceRoleSettles() {
  if (WaitsForRole()) return;
  held.reset();
  upg::StartAsTold();
}

void RefuseForUnsettledRole() {
  const u32 bound = held->role_bound;
  held.reset();
  log::Debug(
      "[UPG]        : No master has taken up the stack that this member handed over, nor has it led the stack again, "
      "within %u s: it refuses the upgrade.\r\n",
      bound)
      .KeyEvent();
  upg::RefuseStart(false);
}

}  // namespace

bool upg::HoldsStart() {
  if (held) return true;
  // The state machine takes a start again as the one that runs.
  if (upg::IsUpgrading()) return false;
  const bool awaits_new_master = AwaitsNewMaster();
  const bool for_groups = NeedsGroupsOfMaster();
  if (!awaits_new_master && !for_groups) return false;
  held = HeldStart{0, for_groups, {}, 0};
  if (const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo(); for_groups && global != nullptr) {
    held->master = global->ActiveMasterMac;
  }
  if (awaits_new_master) {
    held->role_bound = std::max(SecondsForRoleToSettle(), 1U);
    log::Debug(
        "[UPG]        : The start waits to hear whether a member has taken the stack that this member handed over.\r\n");
  }
  if (for_groups) {
    log::Debug("[UPG]        : The start waits for the upgrade groups of the master, once its upgrade runs.\r\n");
    STK_UPG_RequestBatchBackup();
  }
  return true;
}

bool upg::IsStartHeldForGroups() { return held && held->for_groups; }

void upg::TendHeldStart() {
  if (!held) return;
  ++held->seconds;
  if (held->for_groups && WasHandedStackBy(held->master)) {
    // It takes the start as the master that it is now, with the groups that it has.
    log::Debug(
        "[UPG]        : The master has handed the stack over to this parent, its start waits no more for the upgrade "
        "groups of a master.\r\n");
    held->for_groups = false;
  }
  if (!held->for_groups) {
    if (WaitsForRole() && held->seconds >= held->role_bound) {
      RefuseForUnsettledRole();
    } else {
      GoOnOnceRoleSettles();
    }
    return;
  }
  if (held->seconds < kHeldStartSeconds) {
    STK_UPG_RequestBatchBackup();
    return;
  }
  held.reset();
  // By now the backups of the groups have come, each sent again until taken: groups that run no upgrade say why.
  if (upg::RefusesStartByGroups(false)) return;
  log::Debug(
      "[UPG]        : No master whose upgrade runs has sent the upgrade groups within %u s, this parent refuses the "
      "fabric upgrade.\r\n",
      kHeldStartSeconds)
      .KeyEvent();
  upg::RefuseStart(false);
}

void upg::NoteStackTakenUp() {
  if (held && !held->for_groups) GoOnOnceRoleSettles();
}

void upg::ReleaseHeldStart() {
  if (!held) return;
  held->for_groups = false;
  GoOnOnceRoleSettles();
}

}  // namespace swarm
