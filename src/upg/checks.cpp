#include "upg/checks.h"

#include <atomic>

#include "adp/port/port_state.h"
#include "base/log.h"
#include "base/stack_limits.h"
#include "base/text.h"
#include "cfg/ports/port_options.h"
#include "pro/election/state_machine.h"
#include "pro/member/info_report.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "upg/chassis/board_table.h"
#include "upg/exchange/exchange.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/side/ask.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"

namespace swarm {
namespace {

using pub::Env;

constexpr u8 kPeerUpgrades = 1;

// Written by the link thread, a bit a stack port: the last hello heard on that port named another package than this
// member runs. A neighbour that has followed this member's package since, or has been replaced by one that runs it,
// clears its port's bit with its next hello; one that is lost leaves a bit that the neighbours no longer bear out.
std::atomic<u32> ports_heard_on_other_package = 0;

constexpr u32 PortBit(u32 stack_port) { return 1U << (stack_port - 1); }

// Whose package tells the old master that its side rolled back: any neighbour's, or only its old standby's.
enum class Told { kByAnyNeighbour, kByOldStandby };

// A neighbour that this member has now, on one of its stack ports, runs another package than this member; with
// kByOldStandby, only where that neighbour is this upgrade's old standby.
bool NeighbourRunsOtherPackage(Told told) {
  const u32 ports = ports_heard_on_other_package;
  STK_LCM_NBR_INFO_S neighbours{};
  if (ports == 0 || STK_PRO_GetMngNbrInfo(&neighbours) != kOk) return false;
  for (const u32 port : StackPortIds()) {
    if ((ports & PortBit(port)) == 0 || neighbours.ExistFlag[port - 1] != 1) continue;
    const Mac& old_standby = g_stUpgradeInfo.OldStandbyMac;
    if (told == Told::kByAnyNeighbour || (upg::IsSet(old_standby) && neighbours.NbrMac[port - 1] == old_standby)) {
      return true;
    }
  }
  return false;
}

// Its side runs the new package, and a neighbour that it leads instead runs another, which it went back to while
// this member was away: its side rolled back, and no restart brings it back. It goes back with them. So it does too
// when, as it waits for its members to tell it of its side, its old standby comes back to it on another package; any
// other member may be one that booted the package from before by itself and follows the stack.
bool GoesBackWithNeighbourOnOtherPackage(Told told) {
  if (!NeighbourRunsOtherPackage(told)) return false;
  log::Debug("[UPG]        : The old master leads members on another package, its side rolled back.\r\n").KeyEvent();
  upg::RollBackWithRolledBackMembers();
  return true;
}

// The old master, back on the new package, whose election has left it master beside neighbours: their
// acknowledgements of its IDs tell whether its side is there, for an old standby of this upgrade acknowledges as one
// that upgrades. An old standby on its package has come from the side, which opened its ports before this old master
// restarted for its half: once every member has acknowledged on that package the stack is whole. It restarts to look
// for its side only where an old standby runs another package, or when no member has told it within kSecondsToDecide.
enum class Decision {
  kNone,        // it decides nothing
  kAwaits,      // it awaits its members' acknowledgements
  kSideFollows  // as kAwaits, and an old standby of this upgrade has acknowledged on its package
};
Decision decision = Decision::kNone;
// Seconds left for the members to acknowledge. A neighbour that follows this master reports to it and acknowledges its
// ID once its own election is over: one that started to elect as this master came to run, as an old standby back just
// before it, takes the whole of its election (30 s) and its collecting time (10 s). The old standbys of a side that
// stands apart from it never do.
u32 seconds_to_decide = 0;
constexpr u32 kSecondsToDecide = 40;

// A MAC that was never learnt refuses nobody.
bool IsStranger(const Mac& mac, const Mac& expected) { return upg::IsSet(expected) && mac != expected; }

// The master that this member last met outside an upgrade, and the package that it ran then: the one that assigned it,
// or the one that it followed as that master took the stack over. The package is known by its text: the bytes after it
// are whatever the record or the hello that brought it held there. Whether that master upgraded, as its assignment
// said: a stack that upgrades leaves the members that it takes in to the upgrade's rules, which take them into the
// upgrade or back with it, and so does the master that takes such a stack over, until that upgrade has ended.
Mac met_master = Mac::Broadcast();
char met_version[pro::kVersionSize + 1];
bool met_master_upgrades = false;

void NoteMasterMet(const STK_PRO_GLOBAL_INFO_S& global, bool upgrades) {
  met_master = global.ActiveMasterMac;
  CopyText(met_version, TextOf(global.Version));
  met_master_upgrades = upgrades;
}

// A member asks the master that it comes to run under for the report of the upgrade that set its package, or of the
// one that ended there on another, or tells it of its own. A master answers, or follows a member's report, only once it
// upgrades no more.
void AskOfEndedUpgrade() {
  if (g_stUpgradeInfo.UpgradeReboot == 1) return;
  upg::AskForReportOfBootedPackage();
  upg::AskForMastersEndOfFailedUpgrade();
  upg::AskForMastersEnd();
  upg::TellMasterOfEndedUpgrade();
}

// Outside an upgrade, a member meets each master that it comes to run under in the same way, whether that master
// assigns it or takes over the stack that it runs in, as a standby does that takes over from a master that went to
// another package: the package and the report of an upgrade that has ended follow from the master that it now has.
void MeetMaster(const STK_PRO_GLOBAL_INFO_S& global) {
  NoteMasterMet(global, false);
  upg::LearnRollBackOfOldMaster(global.ActiveMasterMac, TextOf(global.Version));
  upg::FollowMastersPackage();
  AskOfEndedUpgrade();
}

void Fail(upg::Result reason, STK_UPG_EVENT_E event) {
  g_stUpgradeInfo.Report.UpgradeRslt = reason;
  STK_UPG_FsmTansfer(event);
}

// The old standby carries the traffic, so this second master must keep its ports down.
void FailAsSecondMaster() {
  g_stUpgradeInfo.SetDADErrorDown = 1;
  g_stUpgradeInfo.DADIsErrordown = 0;
  STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_ERROR);
}

// Whether the master runs this member's package: the master's version is the one that its election packets carry.
bool MasterRunsLocalPackage() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (local == nullptr || global == nullptr || TextOf(global->Version).empty()) return false;
  return TextOf(global->Version) == TextOf(local->Version);
}

bool YieldsAsShutByDetection() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && local->DadEnhancedFlag == 1 && local->ErrordownFlag == 1;
}

// The master's role came to it before its election ended, as it does to a member whose master fell silent while it was
// electing or before it was listed: the election runs on, and a master that it hears before the end takes it in.
bool ElectionRunsOn() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  const STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  return local != nullptr && info != nullptr && local->State == STK_STATE_ELECTING && info->ElectionTime != 0;
}

// The old master, back on the new package, has joined its side in this boot: it opened its ports as it joined.
bool JoinedSide() { return upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && g_stUpgradeInfo.OldMasterJoinIn == 1; }

bool KeepsLeafPortsDown() {
  if (!upg::IsUpgrading()) return upg::AwaitsDualActiveWord();
  if (upg::IsOldStandby()) return upg::IsStandbyHalf();
  return upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && !JoinedSide();
}

// The old master ends its upgrade well where no side is left to join: the stack that it is in runs the new package,
// and carries the traffic with its ports open.
void EndWellWithoutSide() {
  if (const upg::Product product; product && product.IsBox()) STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
  STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER);
  STK_UPG_WriteReportToLog();
}

// The old master tries again to join its side, three times at most, and then gives up as a second master.
void RestartToJoinSide() {
  constexpr u32 kMaxReboots = 3;
  constexpr u32 kCountTextSize = 20;
  decision = Decision::kNone;
  const u32 reboots = upg::ReadKeyOrLog(upg::kKeyBootTryCount, kCountTextSize).Number();
  if (reboots >= kMaxReboots) return FailAsSecondMaster();
  if (pub::WriteEnvNumber(Env::kMemory, upg::kKeyBootTryCount, reboots + 1) != kOk) {
    log::Debug("[UPG]        : Failed to set upg_boot_try_count MEMENV.\r\n");
    return;
  }
  pub::SaveEnv(Env::kMemory);
  STK_MemberReset(kRebootUpgradeMaster);
  g_stUpgradeInfo.UpgradeReboot = 1;
}

bool Decides() {
  return decision != Decision::kNone && upg::OnMasterBoard() && upg::IsUpgrading() &&
         upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && pro::IsMaster();
}

// The protocol's thread forgets a decision that no longer holds.
bool StillDecides() {
  if (Decides()) return true;
  decision = Decision::kNone;
  return false;
}

// Every member that this old master leads has acknowledged its ID on this member's package.
bool EveryMemberAcknowledgedOnLocalPackage() {
  const pro::Records records;
  if (!records) return false;
  u32 members = 0;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId == records.local->StackId) continue;
    if (member.Assigned != 1 || TextOf(member.Version) != TextOf(records.local->Version)) return false;
    ++members;
  }
  return members != 0;
}

void SendReportToMembers() {
  const pro::Records records;
  if (!records) return;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.StackId != records.local->StackId) upg::SendOwnReportTo(member.StackId, member.Mac);
  }
}

// Its neighbours booted the package of this upgrade without taking part, as members switched off just after the
// start, and no old standby is among them: no restart finds its side, and the stack runs the new package whole. The
// old master ends the upgrade well, carries the traffic, and sends its members its report, which stands for theirs.
void EndWellBesideMembersOfNoPart() {
  log::Debug(
      "[UPG]        : The members that this old master leads took no part and run its package, the upgrade has ended "
      "on it.\r\n")
      .KeyEvent();
  EndWellWithoutSide();
  SendReportToMembers();
}

void EndWholeWithSide() {
  log::Debug(
      "[UPG]        : This old master and the side of its old standbys are one stack, the upgrade has ended whole.\r\n")
      .KeyEvent();
  // It cleared its report as it joined the side, whose master's report names the upgrade. Ending the upgrade itself, as
  // the master that the side's members now follow, it names the upgrade in its own again, as a restart rebuilds it:
  // a member that joins it later learns from it where the stack ended.
  if (upg::IsUpgrading() && !upg::IsSet(g_stUpgradeInfo.Report.OldMasterMAC)) STK_UPG_ReportInfoInit();
  g_stUpgradeInfo.Report.UpgradeRslt = upg::kResultSuccess;
  for (auto& [member, next] : upg::ReportNodes()) member.Status = upg::kStatusFinished;
  STK_UPG_WriteReportToLog();
}

// The old standbys of its upgrade follow it on its package, beside any members that took no part: it ends the upgrade
// whole, carries the traffic, and sends its members its report, which ends their part as it ends its own.
void EndWholeBesideItsSide() {
  EndWholeWithSide();
  EndWellWithoutSide();
  SendReportToMembers();
}

// The old master that has joined its side in this boot and is its master now, handed the stack by the side's master,
// taking it over as the side's standby, or electing again once the side's master fell silent: the members that it
// leads, if any, are that side's. Only the side's master answers the old master's word that it is ready with the
// master group's end, so here it would answer its own word: it ends the upgrade whole once it is ready, as on that
// answer.
bool LeadsJoinedSide() { return JoinedSide() && pro::IsMaster(); }

bool IsReady() { return g_stUpgradeInfo.CfgRestore == 1 && g_stUpgradeInfo.OnlineState == 1; }

void EndAsLeaderOfJoinedSide() {
  log::Debug("[UPG]        : This old master is ready and leads the side that it joined, the upgrade has ended.\r\n")
      .KeyEvent();
  EndWholeBesideItsSide();
}

// Leading the side that it has joined, it carries the traffic: a restart would only hand the stack back.
void LeadJoinedSide() {
  decision = Decision::kNone;
  log::Debug("[UPG]        : The old master leads the side that it joined, it carries the traffic on.\r\n").KeyEvent();
  if (IsReady()) EndAsLeaderOfJoinedSide();
}

}  // namespace

void upg::DecideByAcknowledgement(u8 peer_state, std::string_view peer_version) {
  if (!StillDecides()) return;
  if (peer_state == kPeerUpgrades) {
    const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
    if (local == nullptr || peer_version != TextOf(local->Version)) {
      log::Debug(
          "[UPG]        : An old standby of this upgrade is among the members of this old master, it restarts "
          "to join its side.\r\n");
      return RestartToJoinSide();
    }
    log::Debug("[UPG]        : An old standby of this upgrade follows this old master on its package.\r\n");
    decision = Decision::kSideFollows;
  }
  if (!EveryMemberAcknowledgedOnLocalPackage()) return;
  const bool whole = decision == Decision::kSideFollows;
  decision = Decision::kNone;
  if (whole) return EndWholeBesideItsSide();
  EndWellBesideMembersOfNoPart();
}

void upg::TendDecisionByAcknowledgements() {
  if (!StillDecides()) return;
  if (GoesBackWithNeighbourOnOtherPackage(Told::kByOldStandby)) {
    decision = Decision::kNone;
    return;
  }
  if (--seconds_to_decide != 0) return;
  log::Debug("[UPG]        : No member of this old master has told it of its side for %u seconds, it restarts.\r\n",
             kSecondsToDecide);
  RestartToJoinSide();
}

void upg::TendMasterMet() {
  // One that takes part follows the upgrade's rules itself, and meets its masters again once its part has ended.
  if (IsUpgrading()) met_master_upgrades = false;
  const pro::Records records;
  if (!records || !OnMasterBoard() || IsUpgrading() || !(pro::IsSlave() || pro::IsStandby()) ||
      records.local->State != STK_STATE_RUNNING) {
    return;
  }
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (!upg::IsSet(global.ActiveMasterMac) || global.ActiveMasterMac == records.local->Mac) return;
  if (global.ActiveMasterMac == met_master && TextOf(global.Version) == TextOf(met_version)) return;
  char version[pro::kVersionSize + 1];
  CopyText(version, TextOf(global.Version));
  if (met_master_upgrades) {
    log::Debug(
        "[UPG]        : This member runs under another master than it met last, on %s, which took over a stack that "
        "upgrades.\r\n",
        version);
    NoteMasterMet(global, true);
    // Its answer, once that upgrade has ended, ends this member's wait.
    AskOfEndedUpgrade();
    return;
  }
  log::Debug("[UPG]        : This member runs under another master than it met last, on %s: it meets it.\r\n", version);
  MeetMaster(global);
}

void upg::NoteEndOfMastersUpgrade() {
  if (IsUpgrading() || !met_master_upgrades) return;
  log::Debug(
      "[UPG]        : The upgrade of the master that took this member in has ended, this member meets its master.\r\n");
  met_master_upgrades = false;
  met_master = Mac::Broadcast();
}

bool upg::DecidesByAcknowledgements() { return Decides(); }

void upg::NotePackageOfNeighbour(u32 stack_port, bool runs_other_package) {
  if (!IsStackPortId(stack_port)) return;
  if (runs_other_package) {
    ports_heard_on_other_package.fetch_or(PortBit(stack_port));
  } else {
    ports_heard_on_other_package.fetch_and(~PortBit(stack_port));
  }
}

void upg::SayReady() {
  if (LeadsJoinedSide()) return EndAsLeaderOfJoinedSide();
  STK_UPG_SendOldMasterReady();
}

bool upg::AwaitsDualActiveWord() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  return info.SetDADErrorDown == 1 && info.DADIsErrordown == 0;
}

bool upg::RollsBackWithMember(u8 peer_state, std::string_view peer_version, bool joins_it) {
  if (!OnMasterBoard() || !IsUpgrading() || peer_state == kPeerUpgrades) return false;
  // The old master that has booted the new package goes back as an old standby does when the master that it joins
  // runs another package: its side rolled back while it was away, and their roll-back could not reach it.
  const bool booted_new = IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && joins_it;
  if (!IsOldStandby() && !booted_new) return false;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || peer_version.empty() || peer_version == TextOf(local->Version)) return false;
  // Once the side has opened its ports, a member of the package from before that joins it either comes from a
  // rolled-back side or took no part at all; either way the stack would run two packages if the side kept its own. So
  // does the old master, whether it rolled back or booted the package from before in its turn: the side cannot tell
  // the two apart, and either way it goes back with it.
  const bool opened = g_stUpgradeInfo.FsmState == STK_UPG_STATE_MASTER_GROUP;
  if (!joins_it && !opened) return false;
  char version[pro::kVersionSize + 1];
  CopyText(version, peer_version);
  log::Debug("[UPG]        : A member that takes no part in the upgrade runs %s, the upgrade was rolled back.\r\n",
             version)
      .KeyEvent();
  RollBackWithRolledBackMembers();
  return true;
}

void upg::LearnRollBackOfOldMaster(const Mac& master, std::string_view version) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (!OnMasterBoard() || IsUpgrading() || local == nullptr || own.UpgradeRslt != kResultMasterTimeout ||
      !IsSet(own.OldMasterMAC) || master != own.OldMasterMAC || master == local->Mac || version.empty() ||
      version == TextOf(local->Version)) {
    return;
  }
  const pub::EnvValue booted = pub::ReadEnv(Env::kPersistent, kKeyLastBootFile);
  const std::string_view planned = TextOf(own.UpgradePackeage);
  if (!booted || planned.empty() || std::string_view(booted.Text) != planned) return;
  char text[pro::kVersionSize + 1];
  CopyText(text, version);
  log::Debug(
      "[UPG]        : The old master of this member's upgrade runs %s, it rolled its standby's half back and this "
      "member's upgrade with it.\r\n",
      text)
      .KeyEvent();
  g_stUpgradeInfo.Report.UpgradeRslt = kResultStandbyTimeout;
  STK_UPG_WriteReportToLog();
}

bool upg::RollsBackOnLostMerge(const Mac& winner, u32 state, std::string_view version) {
  if (state == STK_STATE_RUNNING) LearnRollBackOfOldMaster(winner, version);
  if (!OnMasterBoard() || !IsUpgrading() || !IsOldStandby() || state != STK_STATE_RUNNING) return false;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || version.empty() || version == TextOf(local->Version)) return false;
  char text[pro::kVersionSize + 1];
  CopyText(text, version);
  if (IsOldMasterMac(winner)) {
    log::Debug("[UPG]        : The old master leads a stack on %s, the upgrade was rolled back.\r\n", text).KeyEvent();
  } else {
    log::Debug(
        "[UPG]        : The stack that this member lost the merge to runs %s and takes no part in the upgrade, the "
        "upgrade was rolled back.\r\n",
        text)
        .KeyEvent();
  }
  RollBackWithRolledBackMembers();
  return true;
}

bool upg::TakesInMemberOnSidePackage(u8 peer_state, std::string_view peer_version, u32 stack_id, const Mac& mac) {
  if (!OnMasterBoard() || !IsUpgrading() || !IsOldStandby() || peer_state == kPeerUpgrades) return false;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || peer_version.empty() || peer_version != TextOf(local->Version) || IsOldMasterMac(mac)) {
    return false;
  }
  log::Debug("[UPG]        : Member %u runs this side's package and took no part, it joins as an old standby.\r\n",
             stack_id)
      .KeyEvent();
  AddMemberReport(stack_id, kNoGroup, kStatusFinished);
  SendReportUntilAsked(stack_id, mac);
  return true;
}

namespace {

// The old master that ended its upgrade alone, as its report says: the old master of its report, whose master group
// failed, and which upgrades no more.
bool EndedAloneAsOldMaster() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return local != nullptr && !upg::IsUpgrading() && info.Report.OldMasterMAC == local->Mac &&
         info.Report.UpgradeRslt == upg::kResultMasterTimeout;
}

}  // namespace

void upg::EndWholeOnAskOfSide(const STK_UPG_REPORT_S& side) {
  if (EndedAloneAsOldMaster() && IsOfSameUpgrade(g_stUpgradeInfo.Report, side) &&
      side.ReportFsmState == STK_UPG_STATE_MASTER_GROUP) {
    EndWholeWithSide();
  }
}

// However its old standby came to boot the package of their upgrade, as its side opened or by following this master
// after a roll-back that never reached it, the two run that package in one stack once it has taken the member in.
void upg::EndWholeWithOldStandbyOnPackage(const Mac& member) {
  const STK_UPG_REPORT_S& own = g_stUpgradeInfo.Report;
  if (EndedAloneAsOldMaster() && IsSet(own.OldStandByMAC) && member == own.OldStandByMAC) EndWholeWithSide();
}

// Whichever member leads the side tells it: the side's first master may have been lost, and the member that took over
// from it need not be named in the old master's report, which names the members of its own half.
void upg::EndWholeOnGroupOverOfSide(const Mac& sender) {
  const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
  if (!EndedAloneAsOldMaster() || global == nullptr || global->ActiveMasterMac != sender || !MasterRunsLocalPackage()) {
    return;
  }
  const u32 master = global->ActiveMasterStackId;
  if (pub::IsLegalStackId(master) && master != pro::LocalRecord()->StackId) EndWholeWithSide();
}

void STK_UPG_ChangeToMasterCheck() {
  if (!upg::OnMasterBoard() || !upg::IsUpgrading() || !upg::IsOldMaster()) return;
  // Once it runs the new package, no member of the release before counts its restarts, and one helps only where its
  // election has ended with it as master while it hears the stack that it failed to join. Left alone, it asks the
  // host's dual-active detection at once whether that stack runs elsewhere, and carries the traffic when it does not.
  if (upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP)) {
    // One that has joined its side has had its ports open since, even where no member is left beside it, as when it
    // is cut off from the side's master before that master listed it: no detection of a second master speaks for a
    // board that carries traffic. Only one that never joined is left alone in its half.
    if (STK_PRO_IsMngNbrExist() != 1 && !JoinedSide()) {
      log::Debug("[UPG]        : The old master is alone as master, it waits for the dual-active detection.\r\n");
      return FailAsSecondMaster();
    }
    if (GoesBackWithNeighbourOnOtherPackage(Told::kByAnyNeighbour)) return;
    // Handed the stack by the side that it has joined, or taking it over as that side's standby, it leads that side.
    if (LeadsJoinedSide() && !ElectionRunsOn()) return LeadJoinedSide();
    // Made master while its election runs on, it follows the master that it hears before the end: where the side's
    // master is lost as it joins, the member that took over the side.
    if (ElectionRunsOn()) {
      log::Debug("[UPG]        : The old master elects on, it joins the master that it hears before the end.\r\n");
      return;
    }
    // Its election has ended with it as master beside neighbours, which may be its side or members that took no part:
    // their acknowledgements of its IDs tell.
    log::Debug(
        "[UPG]        : The old master leads its neighbours, their acknowledgements tell whether its side is "
        "there.\r\n");
    decision = Decision::kAwaits;
    seconds_to_decide = kSecondsToDecide;
    return;
  }
  // Through the standby's half the old master leads what its old standbys have left of the stack, as it has from the
  // start: one that has become its master again, as after a hand-over that no standby took up before the start came,
  // carries the traffic on. Restarting, it would leave nobody to carry it until its side opens.
  if (upg::IsStandbyHalf()) {
    log::Debug("[UPG]        : The old master leads the stack in the standby's half, it carries the traffic on.\r\n")
        .KeyEvent();
    return;
  }
  RestartToJoinSide();
}

void STK_UPG_OldStandbyCheck() {
  if (!upg::OnMasterBoard() || !upg::IsUpgrading() || !upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP)) return;
  if (STK_PRO_GetBoardStkRole(pro::kLocalRecord) == STK_ROLE_MASTER) {
    // It runs as master while its members tell it whether its side is there.
    if (StillDecides()) return;
    // Having joined its side, it has ended an election that it ran on as master, alone or beside members of that
    // side: it leads the side, whose traffic its open ports carry.
    if (JoinedSide()) {
      if (GoesBackWithNeighbourOnOtherPackage(Told::kByAnyNeighbour)) return;
      return LeadJoinedSide();
    }
    log::Debug("[UPG]        : <TEST><UPG><STK_UPG_OldStandbyCheck>\r\n");
    return FailAsSecondMaster();
  }
  // The old standby side elects its own master, which need not be the old standby: a master that takes no part in
  // the upgrade has been turned away by the assignment check already.
  if (STK_PRO_GetMasterMac() == nullptr) return;
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OLD_MASTER_JOIN);
}

void STK_UPG_OldMasterCheck(const Mac* mac, u32 member_id) {
  if (STK_PRO_GetStkSwitchGlobalInfo() == nullptr || mac == nullptr) return;
  if (!upg::OnMasterBoard() || !upg::IsUpgrading() || !upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) return;
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  // Old standbys that come up late join their side too; the assignment's acknowledgement turns away a member that
  // takes no part in the upgrade.
  if (IsStranger(*mac, info.OldMasterMac)) return upg::RaiseSideEvent(upg::SideEvent::kOldStandbyTakenIn);
  // An older release leaves no key that names the peer.
  if (info.Report.IsLTfUpgrade == 0 && !pub::IsLegalStackId(info.PeerMemberID)) {
    info.PeerMemberID = member_id;
    info.Report.OldMasterID = member_id;
    info.Report.OldMasterMAC = *mac;
    upg::AddMemberReport(member_id, upg::kNoGroup, upg::kStatusWaiting);
  }
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OLD_MASTER_JOIN);
}

STK_ERRCODE STK_UPG_OldMasterAssignCheck(u8 peer_state) {
  if (peer_state == kPeerUpgrades) {
    const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo();
    if (global != nullptr && !upg::IsUpgrading()) {
      NoteMasterMet(*global, true);
      AskOfEndedUpgrade();
    }
    return kOk;
  }
  if (!upg::IsUpgrading()) {
    if (const STK_PRO_GLOBAL_INFO_S* global = STK_PRO_GetStkSwitchGlobalInfo(); global != nullptr) {
      MeetMaster(*global);
    }
    return kOk;
  }
  if (upg::IsOldMaster()) {
    // An old master that restarted out of turn goes back with its old standbys when their half fails. A master that
    // takes no part and runs the package that this old master booted has not rolled back: it ended the upgrade, or
    // booted the new package without taking part, and leads no old standby of this upgrade, whose report would have
    // had it take part. The stack runs that package whole: the upgrade ends well here, and the master is told so.
    if (upg::RestartedInStandbyHalf() && MasterRunsLocalPackage()) {
      log::Debug(
          "[UPG]        : The master runs the package that this old master booted and takes no part, the upgrade has "
          "ended on it.\r\n")
          .KeyEvent();
      upg::NoteStateBeforeRestart(STK_UPG_STATE_IDLE);
      EndWellWithoutSide();
      upg::TellMasterOfNoPartOfEndedUpgrade();
      return kOk;
    }
    if (upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && MasterRunsLocalPackage()) {
      // It booted that package in its turn, once its side had opened: the side ended the upgrade with this master, or
      // is joining it. The old master asks it as an old standby would, which has it take part when it took none, and
      // goes on with it as with the side's own master.
      upg::AwaitMasterReport();
      return kOk;
    }
    STK_UPG_FsmTansfer(STK_UPG_EVENT_UPGRADE_FAILED);
  }
  if (!upg::IsOldStandby()) return kOk;
  // The old master never takes part as an old standby: one that no longer upgrades has ended this upgrade. On the
  // package from before it may answer no ask, and this member ends its own at once, as a lone old standby does. On
  // this member's package it answers, and its report tells whether its half failed while this member was away: its
  // roll-back was lost to this member then. Any other master either ended the upgrade with this member's side while
  // it was away, or booted the side's package without taking part; its report will tell.
  const Mac* master = STK_PRO_GetMasterMac();
  if (master != nullptr && upg::IsOldMasterMac(*master) && !MasterRunsLocalPackage()) {
    upg::FinishLateOldStandby();
  } else {
    upg::AwaitMasterReport();
  }
  return kOk;
}

STK_ERRCODE STK_UPG_OldStandByAssignCheck(u8 peer_state) {
  if (peer_state != kPeerUpgrades && upg::IsUpgrading() && upg::IsOldStandby()) {
    Fail(upg::kResultMasterStateInvalid, STK_UPG_EVENT_UPGRADE_FAILED);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_OldVersionStandByCheck(u8 peer_state, const Mac* mac) {
  if (mac == nullptr || !upg::IsUpgrading() || !upg::IsOldStandby()) return kFailed;
  const pub::EnvValue version = pub::ReadEnv(Env::kMemory, upg::kKeyLastPackageVersion);
  if (!version) {
    log::Debug(
        "[UPG]        : Get last boot file from environment failed when check old version standby join in. (Ret=0x%x)\r\n",
        version.Result);
    return kFailed;
  }
  if (peer_state == kPeerUpgrades || !upg::IsBeforeBaseRelease(version.Text)) return kFailed;
  log::Debug("[UPG]        : Device with old version upgrade to new version need to execute compatible process.\r\n");
  STK_UPG_FsmTansfer(STK_UPG_EVENT_MASTER_GROUP_OVER);
  return kOk;
}

STK_ERRCODE STK_UPG_StackDetectCheck(const Mac* mac) {
  if (mac == nullptr) return kFailed;
  // That member stacks again with those that come back once the host has found no other master active, or once its
  // detection has shut it down so that it yields to any other master.
  if (!upg::IsUpgrading()) return upg::AwaitsDualActiveWord() && !YieldsAsShutByDetection() ? kFailed : kOk;
  // The old master joins the old standby side by whichever member of it is its neighbour.
  return kOk;
}

STK_ERRCODE STK_UPG_LtfDetectCheck(const Mac* mac, u32 slot) {
  if (mac == nullptr) return kFailed;
  // A parent that has asked for its own restart would leave a leaf that it took in now without a master at once.
  if (g_stUpgradeInfo.UpgradeReboot == 1) return kFailed;
  if (!upg::IsUpgrading()) return kOk;
  switch (g_stUpgradeInfo.FsmState) {
    case STK_UPG_STATE_STANDBY:
      return upg::IsOldMaster() ? STK_UPG_IsInGroupList(slot, mac, upg::kNoGroup) : kFailed;
    case STK_UPG_STATE_STANDBY_GROUP:
      return STK_UPG_IsInGroupList(slot, mac, g_stUpgradeInfo.MyGroupID);
    case STK_UPG_STATE_MASTER_GROUP:
      return STK_UPG_IsInGroupList(slot, mac, upg::kNoGroup);
    default:
      return kOk;
  }
}

STK_ERRCODE STK_UPG_GetAssignPortState(u8* state) {
  if (state == nullptr) return kFailed;
  *state = KeepsLeafPortsDown() ? upg::kAssignPortsDown : upg::kAssignPortsOpen;
  return kOk;
}

void STK_UPG_CheckStartRole() {
  if (!upg::IsUpgrading() || STK_PRO_GetStkStatus(pro::kLocalRecord) != STK_STATE_RUNNING) return;
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  const u32 recorded = upg::IsFirstChassis() ? report.Chassis1Role : report.Chassis2Role;
  const u32 current = STK_PRO_GetStkRole();
  if (recorded == current) return;
  log::Debug("[INFO][PRO]  : Stack role change from %u to %u when upgrade fast.\r\n", recorded, current);
  STK_UPG_SyncAllBoardInfo(upg::kUntilAcknowledged, upg::kBoardSyncNotify);
}

STK_ERRCODE STK_UPG_SetStackPortEnable(STK_PANEL_PORT port) {
  if (STK_IsDeviceSupportCard() != 1 || !upg::IsUpgrading() || !upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY)) return kOk;
  u8 shut_down = 0;
  STK_CFG_GetPortAttri(port, kPortAttrShutdown, &shut_down);
  if (shut_down == 1) return kOk;
  if (u32 state = adp::kDisabled; STK_GetPortEnableState(port, &state) == kOk && state == adp::kEnabled) {
    log::Debug("[INFO][LCM]  : Panelport has already been enable, no need to set it again. (PanelPort = 0x%x)\r\n",
               port);
    return kOk;
  }
  if (STK_SetPortEnable(port, adp::kEnabled) != kOk) {
    log::Debug("[ERR][LCM]   : Enable Panelport failed. (uiPanelPort = 0x%x)\r\n", port);
  } else {
    log::Debug("[INFO][LCM]  : Enable Panelport succeeded. (uiPanelPort = 0x%x)\r\n", port);
  }
  if (STK_SetPortLightEnable(port, adp::kLightOn) != kOk) {
    log::Debug("[ERR][LCM]   : Light enable Panelport failed. (uiPanelPort = 0x%x)\r\n", port);
  } else {
    log::Debug("[INFO][LCM]  : Light enable Panelport succeeded. (uiPanelPort = 0x%x)\r\n", port);
  }
  return kOk;
}

}  // namespace swarm
