#include "pro/election/timeouts.h"

#include <algorithm>

#include "adp/frame/heartbeat.h"
#include "adp/port/manager.h"
#include "adp/port/member_ports.h"
#include "base/log.h"
#include "base/model.h"
#include "cfg/board_names.h"
#include "cfg/image.h"
#include "lcm/link/upgrade_hold.h"
#include "pro/election/console.h"
#include "pro/election/master_change.h"
#include "pro/election/spdu.h"
#include "pro/election/state_machine.h"
#include "pro/member/info_sync.h"
#include "pro/thread.h"
#include "pub/board/attributes.h"
#include "pub/board/device_type.h"
#include "pub/board/limits.h"
#include "pub/board/reboot.h"
#include "pub/os/queue.h"
#include "upg/exchange/exchange.h"
#include "upg/report/report_file.h"
#include "upg/side/side.h"
#include "upg/state.h"

namespace swarm {
namespace {

// All in protocol steps.
constexpr u32 kElectionTime = 30;
constexpr u32 kSlowLinkElectionTime = 120;
constexpr u32 kLineCardElectionTime = 810;
constexpr u32 kSlaveWithCardsElectionTime = 5;
constexpr u32 kCollectionTime = 10;
constexpr u32 kCollectionTimeToSpare = 7;  // the collection ends when no more than this is left
constexpr u32 kQueueReportLead = 10;

struct SilenceLimits {
  u32 TakeOver;    // a standby, or a slave that is still electing, becomes master
  u32 ResetAfter;  // this much later any other slave resets
};
constexpr SilenceLimits kSilenceLimits{50, 10};
constexpr SilenceLimits kLineCardSilenceLimits{60, 15};

SilenceLimits LimitsOfThisBoard() { return STK_IsLCDirectLinkType() == 1 ? kLineCardSilenceLimits : kSilenceLimits; }

bool HasNoMemberPorts(u32 stack_port) {
  u32 count = 0;
  return STK_GetMemportNumOfLogicport(stack_port, &count) == kOk && count == 0;
}

// A slave that its master has not yet given its ID, or that holds none of its master's members' lists (as when the
// master lost them, or went before it had listed this member), holds nothing of that master's stack but its hellos,
// and no standby to wait for: having lost them, it elects again as one that is still electing does. The master it
// was elected under may have gone, or handed the stack over to a member that this slave cannot know for its standby.
bool HoldsOnlyTheMastersHellos(const pro::Records& records) {
  const STK_PRO_SWITCH_INFO_S& local = *records.local;
  if (local.State == STK_STATE_COLLECTING && local.Assigned != 1) return true;
  const u32 master_id = records.global->ActiveMasterStackId;
  return pub::IsLegalStackId(master_id) && records.members[master_id].Mac != records.global->ActiveMasterMac;
}

// This member's steps, one a step: the stamps below are taken from the count at the last step.
u32 g_step = 1;
// The step of the last hello of a master of this domain, running or electing: the master that this slave has counted
// lost, whose hellos no longer hold the silence off, or another one, as members that elect again around this one. 0
// for none.
u32 g_master_heard_step;
// The step in which this slave counted its master lost, 0 while it follows one or has asked for its reset.
u32 g_master_lost_step;
// The standby that this slave lost with its master, in the same loss or after it: none while it follows a master, has
// asked for its reset, or lost the standby before the master.
pro::LostStandby g_standby_lost_with_master;

void ForgetMasterLoss() {
  g_master_lost_step = 0;
  g_standby_lost_with_master = {};
}

// A master of this domain has been heard after that step, and in the last `within` steps.
bool HeardAMasterSince(u32 step, u32 within) {
  return g_master_heard_step > step && g_step - g_master_heard_step <= within;
}

// A member that has lost its master and standby still hears a master when the hellos of a master of its domain have
// come in this many steps: the master sends one a step, and the way to it may be a link that has just come up.
// Hellos of the step of the loss show that it still hears one, but not that it will: a copy of the lost master's last
// may still be on its way round the ring. A standby that counted the same loss speaks as master within these steps.
constexpr u32 kStepsToHearAMaster = 2;

void ElectAgain(const pro::Records& records) {
  g_master_heard_step = 0;
  ForgetMasterLoss();
  STK_PRO_ChangeStatus(STK_STATE_ELECTING);
  records.info->ElectionTime = kElectionTime;
  STK_PRO_ChangeToActiveMaster();
}

void ResetForMasterAndStandbyLost() {
  // A member of the old standby side that still sends the old master's roll-back on, as its master and standby have
  // restarted for it, resets for the roll-back instead, onto the package from before.
  if (upg::TakeRollBackPassedOnInstead()) return;
  log::Key(": Lost Master and Standby and Member Reset.\r\n");
  log::NoticeRecord(log::kPro, "Both of the master and standby lost, member reset.");
  STK_MemberReset(kRebootLostMasterAndStandby);
}

// The rule for a slave that has counted its master lost: it follows its standby once that one speaks as master. When
// it has no standby, or its standby has not spoken so within the steps in which one that counted the same loss would,
// it has lost both: while it hears the hellos of a master of its domain, the master that it counted lost, another that
// took the stack over, or one that elects, it elects again and joins it or its election, as a member without an ID
// does; it resets only when it hears none, at once when it heard none in the steps before the loss either. A reset
// while members around it elect would only take it out of their election, and cut them off from what lies beyond it.
// A standby that it still counts but that does not speak, as one that has restarted unseen, is waited for only while
// no master is heard, until the silence runs out. True when the rule has acted.
bool ApplyLostMasterRule(const pro::Records& records) {
  if (g_master_lost_step == 0) return false;
  if (!pro::IsSlave() || pub::IsLegalStackId(records.global->ActiveMasterStackId)) {
    ForgetMasterLoss();
    return false;
  }
  if (g_step - g_master_lost_step >= kStepsToHearAMaster &&
      HeardAMasterSince(g_master_lost_step, kStepsToHearAMaster)) {
    log::Debug(
        "[KEY]        : Slave lost its master and standby, but a master's SPDU still comes: elects again to join "
        "it.\r\n\r\n")
        .Key();
    ElectAgain(records);
    return true;
  }
  if (pub::IsLegalStackId(records.global->StandbyMasterStackId) || HeardAMasterSince(0, kStepsToHearAMaster)) {
    return false;
  }
  ForgetMasterLoss();
  ResetForMasterAndStandbyLost();
  return true;
}

void SkipElection(STK_PRO_PRO_INFO_S& info) {
  info.ElectionTime = 1;
  info.CollectionOverTimer = 1;
}

// The configured competition delay, in steps: none where the store holds more than a configuration may set.
u32 CompetitionDelay() {
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  return image != nullptr && image->CompetitionDelay <= cfg::kMaxCompetitionDelay ? image->CompetitionDelay : 0;
}

// What an election that ends at once has left: the next step, and the competition delay.
u32 StepsOfElectionAtOnce() { return 1 + CompetitionDelay(); }

// An old standby whose links all lead to the old master may be the whole of its side: the side's table says whether it
// leads it at once. An election already as short as that runs out, whatever the delay.
void ShortenForLoneOldStandby(const STK_PRO_PRO_INFO_S& info) {
  if (info.ElectionTime > StepsOfElectionAtOnce() && lcm::SeesOnlyOldMaster()) {
    upg::RaiseSideEvent(upg::SideEvent::kSeesOnlyOldMaster);
  }
}

// The steps by which an upgrade has lengthened this member's election, so that the side of its old standbys runs
// before it, or so that the old master runs before it and brings it to its side: 0 once they are served or given up.
u32 g_steps_added_for_side = 0;

// Of this boot's election: the elections by which it has gone on for the side beyond the old master.
u32 g_elections_added_for_old_master = 0;
u32 g_steps_of_election = kElectionTime;  // as the board's links set it at the boot

// An old standby whose election runs out with it to be master, without the standby of the start, may reach the
// standby only through the old master: on either side of a chain whose old master is inside it, or beyond a cable of
// a ring cut since the start. The standby's part of the side elects apart from this member's and opens its ports; the
// old master, which passes nothing on between them through its half, then opens that part and reboots to join it,
// and comes back electing through its links to this member's part. A part that led on its own would open beside the
// other and lose the merge once the old master joins them, a second restart for each of its members. Its members
// cannot tell that part apart from a standby that is off: the one that leads may have no link to the old master, and
// the election's packets say nothing of any member's links. So a member elects on while its part misses the standby
// of the start and a way may lead from the part to the old master (upg::MayReachOldMaster), whichever of them leads:
// for one election while the old master is still in its half by this member's links, and for two once it has opened
// the side or gone from the link, as it reboots, or where this member has no link to it. The old master's boot and its
// election fit within them, so that this part is still electing when the old master joins the standby's part, and
// joins it through the old master. Once it follows a running master it elects on as any member. Where the standby is
// off, or the old master never comes back, the part leads itself after those two, on the side two elections later than
// its boot; the old master carries the traffic meanwhile. Where no way leads from the part to the old master, as beyond
// a standby at the old master's end of a chain, the old master can bring nothing to it: the part leads at once.
bool ElectsOnForSideBeyondOldMaster() {
  if (!upg::MissesStandbyOfStart()) return false;
  if (!upg::MayReachOldMaster()) {
    if (g_elections_added_for_old_master == 0) {
      log::Debug("[UPG]        : No way leads from this part of the side to the old master, it waits for none.\r\n")
          .KeyEvent();
    }
    return false;
  }
  const bool old_master_left_its_half = !upg::IsStandbyHalf() || !lcm::HasLinkToOldMaster();
  const u32 elections = old_master_left_its_half ? 2 : 1;
  if (g_elections_added_for_old_master >= elections) return false;
  ++g_elections_added_for_old_master;
  return true;
}

void CountDownAsMaster(const pro::Records& records) {
  if (records.info->ElectionTime != 0) --records.info->ElectionTime;
  STK_PRO_PrintLeftTime2Console();
  STK_PRO_ElectingOverTimeDecrease(records.info, records.local);
  if (records.info->ElectionTime != 0) return;
  if (ElectsOnForSideBeyondOldMaster()) {
    log::Debug("[UPG]        : The side is reached only through the old master, wait for it to join the side.\r\n")
        .KeyEvent();
    records.info->ElectionTime = g_steps_of_election;
    g_steps_added_for_side += g_steps_of_election;
    return;
  }
  log::Debug("[KEY]        : Pro's election over time, local device becomes stack master.\r\n\r\n").Key();
  g_steps_added_for_side = 0;
  STK_PRO_StateMachineEvent(nullptr, ELECTION_FINISH);
  pro::PublishLocalRecord();
  STK_PRO_SendSpdu();
}

// The long election of an old master lets its side run first. A master that runs has done so: the old master that
// follows one elects on as any member that comes up beside a running stack, and joins within its boot. (One that
// elects as master already waits no longer than a normal election once it hears an SPDU.)
void GiveUpStepsAddedForSide(const pro::Records& records) {
  if (g_steps_added_for_side == 0 || records.global->ActiveMasterState != STK_STATE_RUNNING) return;
  STK_PRO_PRO_INFO_S& info = *records.info;
  info.ElectionTime = info.ElectionTime > g_steps_added_for_side ? info.ElectionTime - g_steps_added_for_side : 0;
  g_steps_added_for_side = 0;
  log::Debug(
      "[UPG]        : The master that this member follows runs, it elects on as any member: set election over time as "
      "%u.\r\n",
      info.ElectionTime)
      .KeyEvent();
}

// A slave's election ends with its master's SPDU, not here.
void CountDownAsSlave(const pro::Records& records) {
  STK_PRO_PRO_INFO_S& info = *records.info;
  GiveUpStepsAddedForSide(records);
  if (info.ElectionTime > kSlaveWithCardsElectionTime && Model(STK_GetDeviceTypeVar()).HasTypedCards()) {
    log::Debug("[KEY]        : Local device has already received SPDU packet, reduce ElectionTime as 5.\r\n\r\n").Key();
    info.ElectionTime = kSlaveWithCardsElectionTime;
  }
  if (info.ElectionTime != 0) --info.ElectionTime;
}

void FinishCollection() {
  STK_PRO_StateMachineEvent(nullptr, COLLECTION_FINISH);
  STK_PRO_SendSpdu();
}

bool ReportSpduQueue(u32 silent_steps, u32 limit) {
  const i32 queue = STK_PRO_GetHeartbeatPacketQueueID();
  if (queue == pro::kNoQueueYet) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get heart beat packet queue ID.");
    return false;
  }
  STK_QUEUE_STAT_S status{};
  if (STK_GetMessageQueue(queue, &status) != kOk) {
    log::FailureRecord(log::kPro, kProCallFailed, "Failed to get message queue ID.");
    return false;
  }
  log::Debug(
      "[INFO][PRO]  : TimeoutCounter %u/%u: PRO HeartBeat MsgQueue's remaining packet(number=%uST=%d ,RT=%d ,CT= %d  ,"
      "ulMsgCbytes= %d  ,ulMsgQnum= %d,ulMsgQbytes= %d,lMsgLsPid= %d,lMsgLrPid= %d).\r\n",
      silent_steps, limit, status.MessageCount, status.SendTime, status.ReceiveTime, status.ChangeTime,
      status.ByteCount, status.MessageCount, status.ByteLimit, status.LastSenderPid, status.LastReceiverPid);
  return true;
}

// Leaves the stack links time to come up.
void SetTimesForHardware(STK_PRO_PRO_INFO_S& info) {
  log::Key(
      ": There are member ports in logicport 1 or logicport 2\n"
      "set the electing over time as %u, set the collecting over time as %u\r\n\r\n",
      kElectionTime, kCollectionTime);
  info.ElectionTime = kElectionTime;
  info.CollectionOverTimer = kCollectionTime;
  if (STK_CPM_IsNeedDelayElectTime() != 0) {
    log::Key(": The device is need delay elect time to 120s.\r\n");
    info.ElectionTime = kSlowLinkElectionTime;
  }
  if (STK_IsLCDirectLinkType() == 1) {
    info.ElectionTime = g_ulLCElectTime;
    log::Debug("[KEY]        : Stack mode is line card, set electing over time as %u.\r\n\r\n", info.ElectionTime)
        .Key();
  }
  if (STK_IsDeviceSupportCard() == 1) {
    info.ElectionTime = STK_PRO_GetElectTime();
    log::Debug("[KEY]        : The tor device have card, set electing over time as %u.\r\n\r\n", info.ElectionTime)
        .Key();
  }
}

// An old master that ended its upgrade alone upgrades no more, but its hellos do not say so: the side of its old
// standbys, while it may still upgrade, leads against them as it does against an old master that upgrades, and the old
// master elects as long as one that upgrades, so that the side runs first and it joins the side. Once the side's
// roll-back time has run out since that end, it elects as any member does.
bool SideMayStillUpgrade() {
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  return !upg::IsUpgrading() && local != nullptr && upg::SideMayUpgradeAfterEndingAlone(local->Mac);
}

u32 LongElection(const STK_PRO_PRO_INFO_S& info) {
  const u32 steps = STK_IsLCDirectLinkType() == 1 ? info.ElectionTime * 3 / 2 : info.ElectionTime * 2;
  g_steps_added_for_side = steps - info.ElectionTime;
  return steps;
}

// The old standby must win the election that follows an upgrade's reboots: were the old master to run as soon as
// the side's master, the side would lose the merge that follows.
void SetTimesForUpgrade(STK_PRO_PRO_INFO_S& info) {
  if (upg::IsOldMaster()) {
    info.ElectionTime = LongElection(info);
    STK_PRO_SetLCElectTime(info.ElectionTime);
    log::Debug("[UPG]        : Fast upgrading and set election over time as %d.\r\n", info.ElectionTime).KeyEvent();
  } else if (upg::IsOldStandby() && HasNoMemberPorts(lcm::kStackPort1) && HasNoMemberPorts(lcm::kStackPort2)) {
    log::Debug("[UPG]        : Fast upgrading and set election over time as 1s.\r\n").KeyEvent();
  }
}

void SetTimesAfterEndingAlone(STK_PRO_PRO_INFO_S& info) {
  info.ElectionTime = LongElection(info);
  STK_PRO_SetLCElectTime(info.ElectionTime);
  log::Debug(
      "[UPG]        : This old master ended its upgrade alone within the roll-back time, its old standbys may still "
      "upgrade: set election over time as %d.\r\n",
      info.ElectionTime)
      .KeyEvent();
}

}  // namespace

u32 g_ulLCElectTime = kLineCardElectionTime;

void STK_PRO_ElectingOverTimeCheck() {
  const pro::Records records;
  if (!records || records.local->State != STK_STATE_ELECTING) return;
  ShortenForLoneOldStandby(*records.info);
  if (pro::IsMaster()) {
    CountDownAsMaster(records);
  } else {
    CountDownAsSlave(records);
  }
}

void STK_PRO_ElectingOverTimeDecrease(STK_PRO_PRO_INFO_S* info, const STK_PRO_SWITCH_INFO_S* local) {
  if (info == nullptr || local == nullptr || info->ElectionTime <= kElectionTime || local->RecSPDUFlag != 1) return;
  log::Debug("[KEY]        : Local device has already received SPDU packet, reduce ElectionTime as %u.\r\n\r\n",
             kElectionTime)
      .Key();
  info->ElectionTime = kElectionTime;
}

void STK_PRO_SetElectionTime(u32 steps) {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr || info->ElectionTime <= steps) return;
  log::Key(": [PRO]Set election over time as %u. \r\n\r\n", steps);
  info->ElectionTime = steps;
}

void STK_PRO_CollectionFinishCheck() {
  const pro::Records records;
  if (!records || !pro::IsMaster() || records.local->State != STK_STATE_COLLECTING) return;
  u32& steps_left = records.info->CollectionOverTimer;
  if (steps_left == 0) return;
  --steps_left;
  for (const STK_PRO_SWITCH_INFO_S& member : pro::Members()) {
    if (member.Assigned == 1 || (steps_left != 0 && STK_PRO_CheckIfCollectFinished() != 1)) continue;
    steps_left = 0;
    FinishCollection();
    SKT_PRO_ClearStkInfoSynFlag();
    STK_PRO_SendStkInfoSynReport();
    return;
  }
  if (steps_left > kCollectionTimeToSpare) return;
  FinishCollection();
  STK_PRO_SendStkInfoSynReport();
}

u32 STK_PRO_CheckIfCollectFinished() {
  const STK_PRO_SWITCH_INFO_S* records = STK_PRO_GetSwitchInfo();
  if (records == nullptr) return 0;
  for (u32 id = 0; id < pro::kRecordCount; ++id) {
    const STK_LCM_NBR_INFO_S& neighbours = records[id].NbrInfo;
    for (u32 i = 0; i < kStackPortCount; ++i) {
      if (neighbours.ExistFlag[i] != 1 || pub::IsLegalStackId(neighbours.NbrStackId[i])) continue;
      log::DebugAndKey("[INFO][PRO]  : The Device[%d] has not reported Stk info yet.\r\n\r\n",
                       neighbours.NbrStackId[i]);
      return 0;
    }
  }
  log::DebugAndKey("[INFO][PRO]  : All Devices have  reported Stk info yet.\r\n\r\n");
  return 1;
}

bool pro::HasCountedMasterLost(const STK_PRO_PRO_INFO_S& info) {
  return STK_GetStackHeartBeat() == kHeartbeatOn && info.SpduLostCount > LimitsOfThisBoard().TakeOver;
}

bool pro::HasWaitedOutMaster(const STK_PRO_PRO_INFO_S& info) {
  return STK_GetStackHeartBeat() == kHeartbeatOn && info.SpduLostCount >= LimitsOfThisBoard().TakeOver;
}

u32 pro::StepsBeforeLostMasterReset(const STK_PRO_PRO_INFO_S& info) {
  const SilenceLimits limits = LimitsOfThisBoard();
  const u32 reset_at = limits.TakeOver + limits.ResetAfter + 1;
  return info.SpduLostCount < reset_at ? reset_at - info.SpduLostCount : 0;
}

void pro::NoteHelloOfMaster() { g_master_heard_step = g_step; }

void pro::NoteMasterCountedLost() {
  if (!pro::IsSlave()) return;
  log::Debug("[INFO][PRO]  : Slave counted its master lost and looks for a master's SPDU.\r\n\r\n");
  g_master_lost_step = g_step;
  g_standby_lost_with_master = {};
}

bool pro::ElectAgainOnLossOfUnheldMaster(MasterGone how) {
  const pro::Records records;
  if (!records || !pro::IsSlave() || records.local->State == STK_STATE_ELECTING) return false;
  if (!HoldsOnlyTheMastersHellos(records)) return false;
  // Before the silence runs out only one that has not run yet and knows no standby: one that runs goes by the lists
  // that it holds, as one whose new master's list already leaves the old master out, and a standby that this member
  // knows takes the stack over and is followed.
  const bool waits_for_nothing =
      records.local->State == STK_STATE_COLLECTING && !pub::IsLegalStackId(records.global->StandbyMasterStackId);
  if (how != MasterGone::kSilent && !waits_for_nothing) return false;
  switch (how) {
    case MasterGone::kSilent:
      log::Debug(
          "[KEY]        : Slave lost SPDU from master before it was listed, changed to master and elects "
          "again.\r\n\r\n")
          .Key();
      break;
    case MasterGone::kAnotherMasterHeard:
      if (records.info->SpduLostCount <= kStepsToHearAMaster) return false;
      log::Debug(
          "[KEY]        : Slave hears another master while its own is silent before it was listed, changed to master "
          "and elects again.\r\n\r\n")
          .Key();
      break;
  }
  ElectAgain(records);
  return true;
}

void pro::ActOnMasterLost(const LostStandby& standby) {
  const pro::Records records;
  if (!records || !pro::IsSlave()) return;
  if (g_master_lost_step == 0) g_master_lost_step = g_step;
  if (pub::IsLegalStackId(standby.StackId)) g_standby_lost_with_master = standby;
  ApplyLostMasterRule(records);
}

void pro::TakeBackStandbyLostWithMaster(const STK_PRO_SPDU_S& spdu) {
  const pro::Records records;
  const LostStandby& standby = g_standby_lost_with_master;
  if (!records || g_master_lost_step == 0 || !pro::IsSlave() || !pub::IsLegalStackId(standby.StackId)) return;
  const bool is_that_standby = spdu.StackId == standby.StackId && spdu.Ctrl.SrcMac == standby.StackMac;
  if (!is_that_standby || spdu.State != STK_STATE_RUNNING) return;
  const STK_PRO_GLOBAL_INFO_S& global = *records.global;
  if (pub::IsLegalStackId(global.ActiveMasterStackId) || pub::IsLegalStackId(global.StandbyMasterStackId)) return;
  // One whose own topology has left this member out too is another master heard, joined by an election.
  if ((spdu.PresentDevBitmap & pro::MemberBit(records.local->StackId)) == 0) return;
  log::Debug(
      "[INFO][PRO]  : Slave hears the standby that it lost with its master run as master, and follows it. "
      "StackId = %u\r\n\r\n",
      standby.StackId);
  pro::RecordStandby(*records.global, standby.StackId, spdu.LocalSlot, standby.StackMac);
}

void STK_PRO_SPDULostTimerOverCheck() {
  const pro::Records records;
  if (!records) return;
  ++g_step;
  if (pro::IsMaster() || STK_IsBoardSlave() == 1) return;
  if (ApplyLostMasterRule(records)) return;
  const u32 silent_steps = ++records.info->SpduLostCount;
  const SilenceLimits limits = LimitsOfThisBoard();
  if (STK_GetStackHeartBeat() != kHeartbeatOn || silent_steps <= limits.TakeOver - kQueueReportLead) return;
  if (!ReportSpduQueue(silent_steps, limits.TakeOver) || silent_steps <= limits.TakeOver) return;
  if (pro::ElectAgainOnLossOfUnheldMaster(pro::MasterGone::kSilent)) return;

  if (pro::IsStandby()) {
    log::Debug("[KEY]        : Standby lost SPDU from master and changed to master.\r\n\r\n").Key();
    STK_PRO_ChangeToActiveMaster();
    pro::NoteTakeOverFromLostMaster();
  } else if (pro::IsSlave() && records.local->State == STK_STATE_ELECTING) {
    log::Debug(
        "[KEY]        : Slave lost SPDU from master electing and changed to master, continue to stay electing state "
        "20s .\r\n\r\n")
        .Key();
    records.info->ElectionTime = kElectionTime;
    STK_PRO_ChangeToActiveMaster();
  } else if (pro::IsSlave() && silent_steps > limits.TakeOver + limits.ResetAfter &&
             HeardAMasterSince(g_step - silent_steps, limits.ResetAfter)) {
    // The standby it waited for, had it lived and not been the master heard, would have taken over by then. The master
    // heard may still elect, as members that held nothing of the lost master's stack but its hellos do by now.
    log::Debug(
        "[KEY]        : Slave lost its master and no standby took over, but a master's SPDU still comes: elects "
        "again to join it.\r\n\r\n")
        .Key();
    ElectAgain(records);
  } else if (pro::IsSlave() && silent_steps > limits.TakeOver + limits.ResetAfter) {
    log::Debug("[KEY]        : Slave lost SPDU from master and needed to reboot.\r\n\r\n").Key();
    STK_MemberReset(kRebootLostMasterAndStandby);
  }
}

void STK_PRO_InitOvertime() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  g_elections_added_for_old_master = 0;
  if (HasNoMemberPorts(lcm::kStackPort1) && HasNoMemberPorts(lcm::kStackPort2)) {
    log::Debug(
        "[KEY]        : There is no memberport in logicport 1 nor logicport 2, leave out the electing and collecting "
        "over time.\r\n\r\n")
        .Key();
    SkipElection(*info);
  } else {
    SetTimesForHardware(*info);
  }
  g_steps_of_election = std::max(info->ElectionTime, kElectionTime);
  if (upg::IsUpgrading()) {
    SetTimesForUpgrade(*info);
  } else if (SideMayStillUpgrade()) {
    SetTimesAfterEndingAlone(*info);
  }
  STK_PRO_AddOvertime(info);
}

void pro::EndElectionAtOnce() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr || info->ElectionTime <= StepsOfElectionAtOnce()) return;
  log::Debug("[UPG]        : Fast upgrading and set election over time as 1s.\r\n").KeyEvent();
  SkipElection(*info);
  STK_PRO_AddOvertime(info);
}

void STK_PRO_AddOvertime(STK_PRO_PRO_INFO_S* info) {
  const STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (info == nullptr || image == nullptr) return;
  log::Debug("[INFO][PRO]  : The time of competition-delay is %u\r\n", image->CompetitionDelay);
  if (image->CompetitionDelay <= cfg::kMaxCompetitionDelay) info->ElectionTime += image->CompetitionDelay;
}

u32 STK_PRO_GetElectTime() {
  constexpr u32 kTimeByCardCount[] = {1, 360, 340, 320, 300};
  constexpr u32 kSlowCard = 21;
  constexpr u32 kSlowCardElectionTime = 360;
  switch (STK_GetDeviceTypeVar()) {
    case kDeviceKM7260EI:
    case kDeviceKM7261EI: {
      const u32 cards = pro::QueryOrZero(STK_CPM_GetPesentCardNum);
      return cards < CountOf(kTimeByCardCount) ? kTimeByCardCount[cards] : 1;
    }
    case kDeviceVB274HI:
    case kDeviceVB283HI:
      return STK_CPM_IsCardPesent(kSlowCard) == 1 ? kSlowCardElectionTime : kElectionTime;
    default:
      return 1;
  }
}

u32 STK_PRO_GetLCElectTime() { return g_ulLCElectTime; }
void STK_PRO_SetLCElectTime(u32 steps) { g_ulLCElectTime = steps; }

}  // namespace swarm
