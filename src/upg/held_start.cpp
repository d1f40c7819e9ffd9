#include "upg/held_start.h"

#include <optional>

#include "base/log.h"
#include "pro/election/degrade.h"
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
};

std::optional<HeldStart> held;

bool AwaitsNewMaster() {
  u32 standby_id = 0;
  Mac standby{};
  return pro::AwaitsNamedMaster(standby_id, standby);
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

// Past its bound, a hand-over that no member has answered leaves this member leading the stack, and it takes the start
// as the old master.
void GoOnUnlessAwaitingNewMaster() {
  if (AwaitsNewMaster() && held->seconds < upg::kHandOverWaitSeconds) return;
  held.reset();
  upg::StartAsTold();
}

}  // namespace

bool upg::HoldsStart() {
  if (held) return true;
  // The state machine takes a start again as the one that runs.
  if (upg::IsUpgrading()) return false;
  const bool awaits_new_master = AwaitsNewMaster();
  const bool for_groups = NeedsGroupsOfMaster();
  if (!awaits_new_master && !for_groups) return false;
  held = HeldStart{0, for_groups, {}};
  if (const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo(); for_groups && global != nullptr) {
    held->master = global->ActiveMasterMac;
  }
  if (awaits_new_master) {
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
    GoOnUnlessAwaitingNewMaster();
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
  if (held && !held->for_groups) GoOnUnlessAwaitingNewMaster();
}

void upg::ReleaseHeldStart() {
  if (!held) return;
  held->for_groups = false;
  GoOnUnlessAwaitingNewMaster();
}

}  // namespace swarm
