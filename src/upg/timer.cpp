#include "upg/timer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "adp/port/manager.h"
#include "base/fabric_limits.h"
#include "base/log.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/channel.h"
#include "upg/chassis/board_table.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/groups/leaf_orders.h"
#include "upg/held_start.h"
#include "upg/mng/notify.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "vstk/parent/protocol/lc_list.h"

namespace swarm {
namespace {

using Timers = STK_UPG_TIMER_INFO_S;

struct TimerFields {
  be32 Timers::*Count;
  be32 Timers::*Timeout;
  be32 Timers::*Running;
  STK_UPG_EVENT_E Expiry;
};

// By upg::Timer.
constexpr TimerFields kTimers[] = {
    {&Timers::StandbyTimerCnt, &Timers::StandbyTimerOut, &Timers::StandbyTimer, STK_UPG_EVENT_STANDBY_ERROR},
    {&Timers::LeafGrpTimerCnt, &Timers::LeafGrpTimerOut, &Timers::LeafGrpTimer, STK_UPG_EVENT_STANDBY_GROUP_ERROR},
    {&Timers::MasterGrpTimeCnt, &Timers::MasterGrpTimerOut, &Timers::MasterGrpTimer, STK_UPG_EVENT_MASTER_GROUP_ERROR},
};

u32 seconds_counted = 0;

// The steps in which a parent waits for the leaves of a group: the old master's close of its group's ports before its
// OpenAllPort, the old standby's wait for its own group in the standby's half, and the new master's wait for the old
// master's group. One rule serves them all: a step waits for a leaf that this parent no longer holds (none on its list:
// off, or serving the other parent alone) only kLostLeafWaitSeconds, counted while such leaves are all that it waits
// for; it then goes on without them, and each follows the stack as any leaf does once it is back. Without the bound
// one absent for good would hold the fabric in two stacks, or the end of the upgrade, until the roll-back time. A leaf
// that is back within the wait, as one that restarts, takes its part as the others did. The panel close, once the old
// master's reboot is under way, passes over them at once.
enum class GroupStep : u8 { kNone, kClosing, kStandbyGroup, kMasterGroup };

constexpr u32 kLostLeafWaitSeconds = 60;

struct LostLeafWait {
  GroupStep Step = GroupStep::kNone;
  u32 Seconds = 0;        // those in which the step waited for lost leaves alone
  bool OnlyLost = false;  // in the last second
};
LostLeafWait lost_leaf_wait;

GroupStep CurrentGroupStep() {
  if (!upg::OnMasterBoard()) return GroupStep::kNone;
  if (upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP)) {
    const u32 close = g_stUpgradeInfo.MstGrpDownPort;
    const bool closing = close == upg::kPortOperCloseManagement || close == upg::kPortOperCloseAll;
    return closing ? GroupStep::kClosing : GroupStep::kNone;
  }
  if (upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY_GROUP)) return GroupStep::kStandbyGroup;
  if (upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) return GroupStep::kMasterGroup;
  return GroupStep::kNone;
}

bool IsBack(const STK_UPG_GROUP_NODE_S& node) { return node.CfgRestore == 1 && node.OnlineState == 1; }

bool IsLost(const STK_UPG_GROUP_NODE_S& node) {
  return vstk::IsLeafSlot(node.StackID) && VSTK_PRPRO_GetLCInfoPoint(node.StackID) == nullptr;
}

// The node has yet to take its part in the step.
bool IsAwaited(GroupStep step, const STK_UPG_GROUP_NODE_S& node, u32 local_id) {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  const bool own_group = node.GroupID == info.MyGroupID;
  switch (step) {
    case GroupStep::kClosing:
      return own_group && node.StackID != local_id && node.DownPort != info.MstGrpDownPort;
    case GroupStep::kStandbyGroup:
      return own_group && !IsBack(node);
    case GroupStep::kMasterGroup:
      return !own_group && !IsBack(node);
    case GroupStep::kNone:
      break;
  }
  return false;
}

// The new master waits for the old master itself, as for any member, however long.
bool WaitsForLostLeavesAlone(GroupStep step) {
  const auto* local = pro::LocalRecord();
  if (step == GroupStep::kNone || local == nullptr) return false;
  if (step == GroupStep::kMasterGroup && g_stUpgradeInfo.PeerOnlineState != 1) return false;
  bool any = false;
  for (const auto& node : upg::GroupNodes()) {
    if (!IsAwaited(step, node, local->StackId)) continue;
    if (!IsLost(node)) return false;
    any = true;
  }
  return any;
}

const char* NameOf(GroupStep step) {
  switch (step) {
    case GroupStep::kClosing:
      return "The close of the master group's ports";
    case GroupStep::kStandbyGroup:
      return "The standby group";
    case GroupStep::kMasterGroup:
      return "The master group";
    case GroupStep::kNone:
      break;
  }
  return "No group";
}

// The report of a leaf passed over says that it failed, until it is back and done.
void GoOnWithoutLostLeaves(GroupStep step) {
  log::Debug(
      "[UPG]        : %s has waited %u seconds for leaves that it does not hold, go on without the leaves that are "
      "lost.\r\n",
      NameOf(step), kLostLeafWaitSeconds);
  const auto* local = pro::LocalRecord();
  for (const auto& node : upg::GroupNodes()) {
    if (local == nullptr || !IsAwaited(step, node, local->StackId) || !IsLost(node)) continue;
    auto* report = STK_UPG_GetReportByStackID(node.StackID);
    if (report == nullptr || report->Status == upg::kStatusFinished) continue;
    report->Status = upg::kStatusFailed;
    log::Debug("[UPG]        : Set report member %d upgrade failed.\r\n", node.StackID);
  }
  switch (step) {
    case GroupStep::kClosing:
      upg::GoOnOnceGroupClosed();
      break;
    case GroupStep::kStandbyGroup:
      if (STK_UPG_StandbyGroupCheck() == kOk) STK_UPG_SendStandByGrpOver();
      break;
    case GroupStep::kMasterGroup:
      if (STK_UPG_MasterGroupCheck() == kOk) STK_UPG_SendMasterGrpOver();
      break;
    case GroupStep::kNone:
      break;
  }
}

// Once a second. The step goes on when its wait is over, and again whenever it comes to wait for lost leaves alone
// after that, as when a leaf that it held is lost in turn.
void TendLostLeafWait() {
  const GroupStep step = CurrentGroupStep();
  if (step != lost_leaf_wait.Step) lost_leaf_wait = {step, 0, false};
  const bool only_lost = WaitsForLostLeavesAlone(step);
  const bool was_only_lost = std::exchange(lost_leaf_wait.OnlyLost, only_lost);
  if (!only_lost) return;
  if (lost_leaf_wait.Seconds < kLostLeafWaitSeconds) {
    if (++lost_leaf_wait.Seconds < kLostLeafWaitSeconds) return;
  } else if (was_only_lost) {
    return;
  }
  GoOnWithoutLostLeaves(step);
}

// False when the timer was not running.
bool Advance(upg::Timer timer) {
  const TimerFields& fields = kTimers[timer];
  Timers& timers = g_stUpgradeInfo;
  if (timers.*fields.Running != 1) return false;
  if (++(timers.*fields.Count) == timers.*fields.Timeout) {
    STK_UPG_FsmTansfer(fields.Expiry);
    STK_UPG_StartOrStopTimer(timer, upg::kStopTimer);
  }
  return true;
}

// The standby and its leaves share one roll-back time.
u32 TimeoutOf(u32 timer) {
  const Timers& timers = g_stUpgradeInfo;
  if (timer != upg::kLeafGroupTimer) return timers.ConfigTimerCnt;
  return timers.ConfigTimerCnt > timers.StandbyTimerCnt ? timers.ConfigTimerCnt - timers.StandbyTimerCnt : 1;
}

enum class Side { kOwn, kOther };

// Ends the report of every member of that side that is back, also while others are not.
bool AllAreBack(Side side) {
  const bool passes_over_lost = upg::PassesOverLostLeaves();
  bool all = true;
  for (const auto& node : upg::GroupNodes()) {
    if ((node.GroupID == g_stUpgradeInfo.MyGroupID) != (side == Side::kOwn)) continue;
    if (IsBack(node)) {
      STK_UPG_EndReportByID(node.StackID);
    } else if (!passes_over_lost || !IsLost(node)) {
      all = false;
    }
  }
  return all;
}

// The old master takes the word that its group is over only once it has joined this stack, which it has when it has
// acknowledged the members' list: before, it would end its upgrade with its ports still shut.
bool OldMasterHasJoined() {
  const Mac& mac = g_stUpgradeInfo.OldMasterMac;
  if (!upg::IsSet(mac)) return false;
  const u32 member = STK_PRO_GetStackIdByMac(&mac);
  const pro::Records records;
  return records && pub::IsLegalStackId(member) && records.members[member].StkInfoSyncAckFlag == 1;
}

}  // namespace

void STK_UPG_TimerProcess() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (info.BatchGroupOver == 0) {
    STK_UPG_RequestBatchBackup();
    upg::AskOldMasterForGroups();
  }
  upg::TendHeldStart();
  if (++seconds_counted % 2 == 0) {
    STK_UPG_ResendUpgGroup();
    STK_UPG_ResendOperPortToAllLeaf();
    STK_UPG_ResendClearUpgStateToAllLeaf();
    STK_UPG_ResendLeafUpgLocalInfo();
  }
  if (info.MstGrpDownPort != upg::kPortOperNone) STK_UPG_SendGrpLeafOperPort(info.MstGrpDownPort);
  if (info.StdGrpUpPort == upg::kPortOperOpen) STK_UPG_SendGrpLeafOperPort(upg::kPortOperOpen);
  if (STK_UPG_StandbyGroupCheck() == kOk && upg::OwnGroupHasNoLeaves()) {
    log::Debug("[UPG]        : Standby group number is %d, need to send standby group over.\r\n", 0);
    STK_UPG_SendStandByGrpOver();
  }
  STK_UPG_OldMasterRebootDelay();
  upg::TendHeldRequests();
  upg::TendRollBackPassedOn();
  TendLostLeafWait();
  upg::AskOwedReset();
  if (upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) && pub::IsMngRunning()) {
    upg::RaiseSideEvent(upg::SideEvent::kManagementRuns);
  }
  if (upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) && OldMasterHasJoined()) {
    upg::RaiseSideEvent(upg::SideEvent::kOldMasterJoined);
  }
  upg::TendSide();
  upg::TendMasterMet();
  upg::TendWordToMaster();
  upg::TendTellingMembers();
  upg::TendFollowMembersPackage();
  upg::TendFollowReset();
  upg::TendDecisionByAcknowledgements();
  STK_UPG_RealBackupLocalInfo();
  STK_UPG_ProcessTimeOut();
  if (info.AllBoardSyncFlag == 1) STK_UPG_SyncAllBoardInfo(upg::kOnce, upg::kBoardSyncNotify);
  if (info.AllBoardToSlaveFlag == 1) STK_UPG_SyncAllBoardToSlave(upg::kOnce, upg::kBoardSyncNotify);
}

void STK_UPG_ProcessTimeOut() {
  Advance(upg::kStandbyTimer);
  Advance(upg::kLeafGroupTimer);
  if (Advance(upg::kMasterGroupTimer)) STK_UPG_CheckAllBoardRegist();
}

STK_ERRCODE STK_UPG_StartOrStopTimer(u32 timer, u32 start) {
  log::Debug("[UPG]        : Start or stop timer, Timer type is %d, bStart is %d.\r\n", timer, start);
  if (timer >= CountOf(kTimers)) return kOk;
  const TimerFields& fields = kTimers[timer];
  Timers& timers = g_stUpgradeInfo;
  timers.*fields.Timeout = start == upg::kStartTimer ? TimeoutOf(timer) : 0;
  timers.*fields.Count = 0;
  timers.*fields.Running = start;
  return kOk;
}

void upg::TakeRollbackTime(u32 seconds) {
  Timers& timers = g_stUpgradeInfo;
  const u32 before = timers.ConfigTimerCnt;
  if (seconds == 0 || seconds == before) return;
  log::Debug("[UPG]        : Take the roll-back time of the old master. (RollTime = %u, Own RollTime = %u)\r\n",
             seconds, before);
  timers.ConfigTimerCnt = seconds;
  STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  if (report.UpgradeRslt == upg::kResultRunning) report.Rolltime = seconds;
  for (const TimerFields& fields : kTimers) {
    if (timers.*fields.Running != 1) continue;
    const i64 moved = i64{timers.*fields.Timeout} + seconds - before;
    const i64 next = i64{timers.*fields.Count} + 1;
    timers.*fields.Timeout = static_cast<u32>(std::min<i64>(std::max(moved, next), UINT32_MAX));
  }
}

STK_ERRCODE STK_UPG_OldMasterRebootDelay() {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (!upg::IsOldMaster() || info.RebootDelay == 0 || --info.RebootDelay != 0) return kOk;
  info.MstGrpDownPort = upg::kPortOperClosePanel;
  STK_CPM_ShutDownPortBySDK();
  if (vstk::IsFabricEnabled()) {
    const auto* local = pro::LocalRecord();
    if (local == nullptr) return upg::kNoMemberRecords;
    STK_UPG_SetUpgDownPort(local->StackId, upg::kPortOperClosePanel, info.MyGroupID);
    STK_UPG_SendGrpLeafOperPort(upg::kPortOperClosePanel);
    // With leaves, the last one's acknowledgement raises the event; leaves lost during the delay send none.
    if (!upg::OwnGroupHasNoLeaves() && STK_UPG_MasterGrpClosePortCheck() != kOk) return kOk;
  }
  STK_UPG_FsmTansfer(STK_UPG_EVENT_OPEN_PORT);
  return kOk;
}

bool upg::PassesOverLostLeaves() {
  if (IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP) && g_stUpgradeInfo.MstGrpDownPort == kPortOperClosePanel) return true;
  const GroupStep step = CurrentGroupStep();
  return step != GroupStep::kNone && step == lost_leaf_wait.Step && lost_leaf_wait.Seconds >= kLostLeafWaitSeconds;
}

// Only a stack whose links run directly between line cards waits for its boards, and no model has such links.
STK_ERRCODE STK_UPG_CheckAllBoardRegist() { return kOk; }

STK_ERRCODE STK_UPG_StandbyStateCheck() {
  if (!upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY)) return kFailed;
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  log::Debug("[UPG]        : Check standby upgrade state, Cfg state is %d, Online state is %d.\r\n", info.CfgRestore,
             info.OnlineState);
  return info.CfgRestore == 1 && info.OnlineState == 1 ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_StandbyGroupCheck() {
  return upg::IsOldStandbyIn(STK_UPG_STATE_STANDBY_GROUP) && AllAreBack(Side::kOwn) ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_MasterGroupCheck() {
  if (pro::LocalRecord() == nullptr) return upg::kNoMemberRecords;
  if (!upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP)) return kFailed;
  // A leaf of its own group that the standby group went on without, and that this side then took in and that reports
  // itself back on the new package, ends well as well.
  AllAreBack(Side::kOwn);
  const bool all_are_back = AllAreBack(Side::kOther);
  if (g_stUpgradeInfo.PeerOnlineState != 1) return kFailed;
  STK_UPG_EndReportByID(g_stUpgradeInfo.PeerMemberID);
  return all_are_back ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_MasterGrpClosePortCheck() {
  const STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (info.FsmState != STK_UPG_STATE_STANDBY_GROUP) {
    log::Debug("[UPG]        : Check master group upgrade state in wrong fsm state, state is %d.\r\n", info.FsmState);
    return kFailed;
  }
  if (!upg::IsOldMaster()) {
    log::Debug("[UPG]        : Check master group upgrade state in wrong device, role is %d.\r\n", info.UpgradeRole);
    return kFailed;
  }
  const bool passes_over_lost = upg::PassesOverLostLeaves();
  for (const auto& node : upg::GroupNodes()) {
    if (node.GroupID != info.MyGroupID || node.DownPort == info.MstGrpDownPort) continue;
    // A leaf that it has lost has no ports here to close; until lost leaves are passed over the old master waits for
    // it, as it comes back.
    if (!passes_over_lost || !IsLost(node)) return kFailed;
  }
  return kOk;
}

}  // namespace swarm
