#include "upg/side.h"

#include <atomic>
#include <utility>

#include "base/log.h"
#include "base/text.h"
#include "pro/records.h"
#include "pub/os/environment.h"
#include "upg/backup.h"
#include "upg/exchange.h"
#include "upg/persistence.h"
#include "upg/product.h"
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
Mac ended_with_old_master{};             // the old master of the last upgrade that this member ended as an old standby
u32 seconds_awaiting_master_report = 0;  // counts down while an old standby waits for its master's report
bool master_answered = false;            // the master has answered one of those asks
u32 seconds_in_master_half = 0;          // of a member of the side that does not lead it
bool asks_whether_ended = false;         // the ask that waits is that member's
u32 rolled_back_hellos = 0;              // of the old master, heard through the standby's half

// The old master's answer that ends the upgrade goes through the side once, member by member, and the side's master
// that has it tells no other: a member of the side asks its master for the side's report now and then through the
// master's half, and ends its upgrade with the side's once the report says that it has ended.
constexpr u32 kSideEndAskSeconds = 30;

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

// Two reports of one upgrade name the same old master and the same package. Their start times are each member's own.
bool IsOfSameUpgrade(const STK_UPG_REPORT_S& one, const STK_UPG_REPORT_S& other) {
  return upg::IsSet(one.OldMasterMAC) && one.OldMasterMAC == other.OldMasterMAC &&
         TextOf(one.UpgradePackeage) == TextOf(other.UpgradePackeage);
}

void AskMasterForReport() {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (global != nullptr) upg::SendSideReportTo(global->ActiveMasterStackId, global->ActiveMasterMac);
}

void AskWhetherTheSideHasEnded() {
  if (!upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) || upg::SpeaksForSide() || pro::IsMaster()) {
    seconds_in_master_half = 0;
    return;
  }
  if (seconds_awaiting_master_report != 0 || ++seconds_in_master_half % kSideEndAskSeconds != 0) return;
  log::Debug("[UPG]        : Ask the master of the side whether the side has ended its upgrade.\r\n");
  seconds_awaiting_master_report = upg::kMasterReportSeconds;
  master_answered = false;
  asks_whether_ended = true;
  AskMasterForReport();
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
    rolled_back_hellos = 0;
    SetOldMasterCountedLost(false);
    old_master_restarted = false;
    seconds_awaiting_master_report = 0;
    return Forget();
  }
  if (seconds_awaiting_master_report != 0) {
    if (--seconds_awaiting_master_report == 0) {
      if (master_answered) {
        log::Debug(
            "[UPG]        : No report of the master for %u seconds, take its stack as one that ended the upgrade.\r\n",
            kMasterReportSeconds);
        return FinishLateOldStandby();
      }
      // A master of this member's package answers every ask: its silence is a loss on the way and tells nothing of
      // its upgrade. The member asks on, for as long as the roll-back time of its half allows.
      log::Debug("[UPG]        : The master has not answered for %u seconds, ask it again.\r\n", kMasterReportSeconds);
      seconds_awaiting_master_report = kMasterReportSeconds;
    }
    if (seconds_awaiting_master_report % kMasterAskSeconds == 0) AskMasterForReport();
  }
  AskWhetherTheSideHasEnded();
  if (!IsStandbyHalf()) {
    rolled_back_hellos = 0;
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
  if (IsUpgrading() || local == nullptr || global == nullptr) return false;
  const u32 state = report.ReportFsmState;
  const bool side_upgrades =
      state == STK_UPG_STATE_STANDBY || state == STK_UPG_STATE_STANDBY_GROUP || state == STK_UPG_STATE_MASTER_GROUP;
  // A member whose master is the old master has its start still to come: only a side led by another takes one in.
  if (!side_upgrades || report.UpgradeRslt != kResultRunning || !IsSet(report.OldMasterMAC) ||
      report.OldMasterMAC == local->Mac || report.OldMasterMAC == global->ActiveMasterMac ||
      report.OldMasterMAC == ended_with_old_master || TextOf(global->Version) != TextOf(local->Version)) {
    return false;
  }
  if (pro::IsMaster() && IsOfSameUpgrade(g_stUpgradeInfo.Report, report) &&
      g_stUpgradeInfo.Report.UpgradeRslt != kResultNone) {
    log::Debug("[UPG]        : This master ended the upgrade of the side already, it takes no part again.\r\n");
    return false;
  }
  // A member that ended this same upgrade itself took part: the end reached it while members of its side missed it,
  // and they still upgrade. Taken in again, it would count as cut off by its next restart.
  if (IsOfSameUpgrade(g_stUpgradeInfo.Report, report) && g_stUpgradeInfo.Report.UpgradeRslt == kResultSuccess) {
    log::Debug("[UPG]        : This member ended the upgrade of its side already, it takes no part again.\r\n");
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
  // A roll-back takes it back to the package that the side started from, which it never saved for itself.
  char base[sizeof(report.BasePacket) + 1];
  CopyText(base, TextOf(report.BasePacket));
  if (base[0] != '\0') pub::WriteEnv(pub::Env::kMemory, kKeyBasePackage, base);
  // Its half is bounded by the roll-back time, as for an old standby that restarts in that state: one that misses the
  // end of the upgrade gives it up then instead of upgrading for ever.
  STK_UPG_StartOrStopTimer(state == STK_UPG_STATE_MASTER_GROUP ? kMasterGroupTimer : kStandbyTimer, kStartTimer);
  // The side may make it restart before the upgrade ends, by a merge it loses or the loss of its master.
  SaveJoinedUpgrade(state);
  return true;
}

void upg::NoteSideUpgradeEnded() {
  if (IsOldStandby()) ended_with_old_master = g_stUpgradeInfo.OldMasterMac;
}

void upg::AwaitMasterReport() {
  if (seconds_awaiting_master_report != 0) return;
  log::Debug(
      "[UPG]        : The master of the stack that this old standby joins takes no part, send it the side's report.\r\n");
  asks_whether_ended = false;
  seconds_awaiting_master_report = kMasterReportSeconds;
  master_answered = false;
  AskMasterForReport();
}

bool upg::AwaitsMasterReport() { return seconds_awaiting_master_report != 0 && IsUpgrading() && IsOldStandby(); }

void upg::TakeMasterReport(const STK_UPG_REPORT_S& report) {
  // A master that has not taken part yet, and may not: the next ask or the time settles it, counted from its first
  // answer.
  if (!IsOfSameUpgrade(report, g_stUpgradeInfo.Report)) {
    if (!master_answered) seconds_awaiting_master_report = kMasterReportSeconds;
    master_answered = true;
    return;
  }
  seconds_awaiting_master_report = 0;
  // The side's own master that has ended well: a failed end reaches the side as a roll-back.
  if (asks_whether_ended && report.UpgradeRslt != kResultSuccess) return;
  if (report.UpgradeRslt != kResultRunning) FinishLateOldStandby();
}

void upg::ForgetMasterReport() { seconds_awaiting_master_report = 0; }

void upg::FinishLateOldStandby() {
  seconds_awaiting_master_report = 0;
  log::Debug("[UPG]        : The stack that this old standby joins has ended its upgrade, so does this member.\r\n");
  if (IsStandbyHalf()) STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER);
}

// Through the standby's half the old master says no hello: one that does as it runs the package from before has rolled
// back, and no longer upgrades. It answers the side's word as any member outside an upgrade does and would never open
// the side's ports, so the side counts its hellos as a lone old standby does, and rolls back with it, telling its
// members.
STK_ERRCODE STK_UPG_RecvOldMasterRolledBack(void*, u32) {
  if (!upg::IsUpgrading() || !upg::IsOldStandby() || !upg::IsStandbyHalf()) return kOk;
  if (++rolled_back_hellos <= upg::kMaxPacketsWhileIsolated) return kOk;
  rolled_back_hellos = 0;
  log::Debug(
      "[UPG]        : The old master runs the package from before and has left the upgrade, the side rolls "
      "back with it.\r\n")
      .KeyEvent();
  return upg::RollBackWithRolledBackMembers();
}

}  // namespace swarm
