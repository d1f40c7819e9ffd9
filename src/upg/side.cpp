#include "upg/side.h"

#include <atomic>
#include <utility>

#include "base/log.h"
#include "base/text.h"
#include "pro/records.h"
#include "upg/exchange.h"
#include "upg/persistence.h"
#include "upg/report.h"
#include "upg/report_file.h"
#include "upg/state.h"
#include "upg/state_machine.h"
#include "upg/timer.h"

namespace swarm {
namespace {

bool standby_over_sent = false;
u32 seconds_unheard = 0;
bool heard_from_old_master = false;
std::atomic<bool> linked_to_old_master = false;  // written by the link thread
std::atomic<bool> old_master_restarted = false;  // written by the link thread
bool stack_had_other_old_standbys = false;
Mac ended_with_old_master{};  // the old master of the last upgrade that this member ended as an old standby

void Forget() {
  standby_over_sent = false;
  seconds_unheard = 0;
  heard_from_old_master = false;
}

// As on the old master's OpenAllPort: this member carries the traffic, and has its side open with it.
void CountOldMasterLost() {
  upg::SetOldMasterCountedLost(true);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  STK_UPG_SendOpenAllPort();
}

bool IsRestoredAndOnline() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  return info.CfgRestore == 1 && info.OnlineState == 1;
}

// A member of the side that is ready to carry the traffic: elected into its side, restored and online.
bool IsReadyToCarry() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && pro::HasFinishedElection(*local) && IsRestoredAndOnline();
}

}  // namespace

bool upg::SpeaksForSide() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return IsOldStandby() && local != nullptr && pro::IsMaster() && pro::HasFinishedElection(*local);
}

void upg::ReportStandbyOverForSide() {
  // The check logs the state on each restore and online report, as a lone old standby always did.
  if (STK_UPG_StandbyStateCheck() != kOk || !SpeaksForSide()) return;
  STK_UPG_SendStandByOver();
  standby_over_sent = true;
}

void upg::TendSide() {
  if (!IsUpgrading() || !IsOldStandby()) {
    SetOldMasterCountedLost(false);
    old_master_restarted = false;
    return Forget();
  }
  if (!IsStandbyHalf()) {
    old_master_restarted = false;
    return Forget();
  }
  // An old master that has restarted will never open this side's ports: whichever member of the side heard it
  // opens them, as after its loss, and tells the rest of its side; the old master then joins the side.
  if (old_master_restarted && IsReadyToCarry()) {
    log::Debug("[UPG]        : The old master has restarted, the old standby side opens its ports.\r\n").KeyEvent();
    old_master_restarted = false;
    Forget();
    return CountOldMasterLost();
  }
  if (!SpeaksForSide()) return Forget();
  if (!standby_over_sent) {
    // Once restored and online, so that the check does not log every second while the side elects.
    if (IsRestoredAndOnline()) ReportStandbyOverForSide();
    return;
  }
  if (linked_to_old_master || std::exchange(heard_from_old_master, false)) {
    seconds_unheard = 0;
    return;
  }
  if (++seconds_unheard >= kOldMasterLossSeconds) {
    log::Debug("[UPG]        : No word of the old master for %u seconds, the old standby side opens its ports.\r\n",
               kOldMasterLossSeconds)
        .KeyEvent();
    Forget();
    CountOldMasterLost();
  }
}

void upg::NoteLinkToOldMaster(bool linked) { linked_to_old_master = linked; }

void upg::NoteHeardFromOldMaster() { heard_from_old_master = true; }

void upg::NoteOldMasterRestarted() { old_master_restarted = true; }

void upg::RecallOldStandbysAtStart() {
  stack_had_other_old_standbys = false;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  STK_UPG_REPORT_S started{};
  if (!IsUpgrading() || !IsOldStandby() || local == nullptr || !ReadStoredReport(started)) return;
  // The start of the upgrade named its master and its standby. An old standby that was not that standby had at least
  // one other beside it, whose links may come up later than those to the old master.
  const bool of_this_upgrade = started.UpgradeRslt == kResultRunning && IsOldMasterMac(started.OldMasterMAC);
  stack_had_other_old_standbys = of_this_upgrade && IsSet(started.OldStandByMAC) && started.OldStandByMAC != local->Mac;
  if (stack_had_other_old_standbys) {
    log::Debug(
        "[UPG]        : The upgrade started with %02x:%02x:%02x:%02x:%02x:%02x as standby, wait for the side.\r\n",
        started.OldStandByMAC);
  }
}

bool upg::StackHadOtherOldStandbys() { return stack_had_other_old_standbys; }

bool upg::JoinSideAsOldStandby(const STK_UPG_REPORT_S& report) {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (IsUpgrading() || local == nullptr || global == nullptr || pro::IsMaster()) return false;
  const u32 state = report.ReportFsmState;
  const bool side_upgrades =
      state == STK_UPG_STATE_STANDBY || state == STK_UPG_STATE_STANDBY_GROUP || state == STK_UPG_STATE_MASTER_GROUP;
  // A member whose master is the old master has its start still to come: only a side led by another takes one in.
  if (!side_upgrades || report.UpgradeRslt != kResultRunning || !IsSet(report.OldMasterMAC) ||
      report.OldMasterMAC == local->Mac || report.OldMasterMAC == global->ActiveMasterMac ||
      report.OldMasterMAC == ended_with_old_master || TextOf(global->Version) != TextOf(local->Version)) {
    return false;
  }
  log::Debug(
      "[UPG]        : This member runs the package of its side and took no part, it joins as an old standby.\r\n")
      .KeyEvent();
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  info.UpgradeState = 1;
  info.UpgradeRole = kRoleOldStandby;
  info.FsmState = static_cast<u8>(state);
  info.OldMasterMac = report.OldMasterMAC;
  info.PeerMemberID = report.OldMasterID;
  // It runs its package and was elected into the side already.
  info.CfgRestore = 1;
  info.OnlineState = 1;
  AdoptReport(report);
  // Its half is bounded by the roll-back time, as for an old standby that restarts in that state: one that misses the
  // end of the upgrade gives it up then instead of upgrading for ever.
  STK_UPG_StartOrStopTimer(state == STK_UPG_STATE_MASTER_GROUP ? kMasterGroupTimer : kStandbyTimer, kStartTimer);
  return true;
}

void upg::NoteSideUpgradeEnded() {
  if (IsOldStandby()) ended_with_old_master = g_stUpgradeInfo.OldMasterMac;
}

}  // namespace swarm
