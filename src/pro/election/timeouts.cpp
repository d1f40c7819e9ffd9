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

// The count of silent steps at the last hello of a running master of this domain: the master that this slave has
// counted lost, whose hellos no longer hold the silence off, or another one. 0 for none since the silence began.
u32 g_master_heard_at;

// A slave whose silence runs out resets only when it hears no master: one that still heard a running master of its
// domain in its last steps of waiting, the master that it counted lost or another that took the stack over while this
// slave was cut off from the news, elects again and joins it. The standby it waited for, had it lived and not been
// that master, would have taken over by then.
bool StillHearsAMaster(u32 silent_steps, const SilenceLimits& limits) {
  return g_master_heard_at != 0 && g_master_heard_at <= silent_steps &&
         silent_steps - g_master_heard_at <= limits.ResetAfter;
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

void CountDownAsMaster(const pro::Records& records) {
  if (records.info->ElectionTime != 0) --records.info->ElectionTime;
  STK_PRO_PrintLeftTime2Console();
  STK_PRO_ElectingOverTimeDecrease(records.info, records.local);
  if (records.info->ElectionTime != 0) return;
  log::Debug("[KEY]        : Pro's election over time, local device becomes stack master.\r\n\r\n").Key();
  STK_PRO_StateMachineEvent(nullptr, ELECTION_FINISH);
  pro::PublishLocalRecord();
  STK_PRO_SendSpdu();
}

// A slave's election ends with its master's SPDU, not here.
void CountDownAsSlave(STK_PRO_PRO_INFO_S& info) {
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
  return STK_IsLCDirectLinkType() == 1 ? info.ElectionTime * 3 / 2 : info.ElectionTime * 2;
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
    CountDownAsSlave(*records.info);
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

u32 pro::StepsBeforeLostMasterReset(const STK_PRO_PRO_INFO_S& info) {
  const SilenceLimits limits = LimitsOfThisBoard();
  const u32 reset_at = limits.TakeOver + limits.ResetAfter + 1;
  return info.SpduLostCount < reset_at ? reset_at - info.SpduLostCount : 0;
}

void pro::NoteHelloOfRunningMaster() {
  const pro::Records records;
  if (!records) return;
  g_master_heard_at = std::max(records.info->SpduLostCount, 1U);
}

void STK_PRO_SPDULostTimerOverCheck() {
  const pro::Records records;
  if (!records) return;
  // The master's hellos have held the silence off since the last step: what was heard before it began says nothing.
  if (records.info->SpduLostCount == 0) g_master_heard_at = 0;
  if (pro::IsMaster() || STK_IsBoardSlave() == 1) return;
  const u32 silent_steps = ++records.info->SpduLostCount;
  const SilenceLimits limits = LimitsOfThisBoard();
  if (STK_GetStackHeartBeat() != kHeartbeatOn || silent_steps <= limits.TakeOver - kQueueReportLead) return;
  if (!ReportSpduQueue(silent_steps, limits.TakeOver) || silent_steps <= limits.TakeOver) return;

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
  } else if (pro::IsSlave() && HoldsOnlyTheMastersHellos(records)) {
    log::Debug(
        "[KEY]        : Slave lost SPDU from master before it was listed, changed to master and elects again.\r\n\r\n")
        .Key();
    STK_PRO_ChangeStatus(STK_STATE_ELECTING);
    records.info->ElectionTime = kElectionTime;
    STK_PRO_ChangeToActiveMaster();
  } else if (pro::IsSlave() && silent_steps > limits.TakeOver + limits.ResetAfter &&
             StillHearsAMaster(silent_steps, limits)) {
    log::Debug(
        "[KEY]        : Slave lost its master and no standby took over, but a master's SPDU still comes: elects "
        "again to join it.\r\n\r\n")
        .Key();
    g_master_heard_at = 0;
    STK_PRO_ChangeStatus(STK_STATE_ELECTING);
    records.info->ElectionTime = kElectionTime;
    STK_PRO_ChangeToActiveMaster();
  } else if (pro::IsSlave() && silent_steps > limits.TakeOver + limits.ResetAfter) {
    log::Debug("[KEY]        : Slave lost SPDU from master and needed to reboot.\r\n\r\n").Key();
    STK_MemberReset(kRebootLostMasterAndStandby);
  }
}

void STK_PRO_InitOvertime() {
  STK_PRO_PRO_INFO_S* info = STK_PRO_GetLocalProInfo();
  if (info == nullptr) return;
  if (HasNoMemberPorts(lcm::kStackPort1) && HasNoMemberPorts(lcm::kStackPort2)) {
    log::Debug(
        "[KEY]        : There is no memberport in logicport 1 nor logicport 2, leave out the electing and collecting "
        "over time.\r\n\r\n")
        .Key();
    SkipElection(*info);
  } else {
    SetTimesForHardware(*info);
  }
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
