#include "upg/timer.h"

#include "adp/port/manager.h"
#include "base/log.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pub/board/limits.h"
#include "pub/fabric/enable_mode.h"
#include "pub/mng/channel.h"
#include "upg/chassis/board_table.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/notify.h"
#include "upg/report/report.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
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

// A leaf that comes back within it, as one that restarts, closes its management ports as the others did.
constexpr u32 kLostLeafWaitSeconds = 60;
u32 seconds_closing_management = 0;

// The old master closing its group's management ports counts the seconds of that close, and goes on without its lost
// leaves once it has waited for them: one absent for good would hold the fabric in two stacks, both parents masters,
// until the roll-back time.
void PassOverLostLeavesOnceDue() {
  if (!upg::IsOldMasterIn(STK_UPG_STATE_STANDBY_GROUP) ||
      g_stUpgradeInfo.MstGrpDownPort != upg::kPortOperCloseManagement) {
    seconds_closing_management = 0;
    return;
  }
  if (++seconds_closing_management != kLostLeafWaitSeconds) return;
  log::Debug(
      "[UPG]        : The master group's management ports have been closing for %u seconds, go on without the "
      "leaves that are lost.\r\n",
      kLostLeafWaitSeconds);
  upg::GoOnOnceGroupClosed();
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
  bool all = true;
  for (const auto& node : upg::GroupNodes()) {
    if ((node.GroupID == g_stUpgradeInfo.MyGroupID) != (side == Side::kOwn)) continue;
    if (node.CfgRestore == 1 && node.OnlineState == 1) {
      STK_UPG_EndReportByID(node.StackID);
    } else {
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
  if (info.BatchGroupOver == 0) STK_UPG_RequestBatchBackup();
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
  PassOverLostLeavesOnceDue();
  if (upg::OwesMasterGroupCheck() && upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) && pub::IsMngRunning()) {
    upg::OweMasterGroupCheck(false);
    STK_UPG_SendLeafGrpCheck(upg::kStageMasterGroup, upg::kStartGroupCheck, info.PeerMemberID);
  }
  if (upg::IsOldStandbyIn(STK_UPG_STATE_MASTER_GROUP) && OldMasterHasJoined()) {
    upg::RaiseSideEvent(upg::SideEvent::kOldMasterJoined);
  }
  upg::TendSide();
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
  const u32 close = g_stUpgradeInfo.MstGrpDownPort;
  return close == kPortOperClosePanel ||
         (close == kPortOperCloseManagement && seconds_closing_management >= kLostLeafWaitSeconds);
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
  const auto* local = pro::LocalRecord();
  for (const auto& node : upg::GroupNodes()) {
    if (node.GroupID != info.MyGroupID || node.DownPort == info.MstGrpDownPort) continue;
    // A leaf that it has lost has no ports here to close; until lost leaves are passed over the old master waits for
    // it, as it comes back.
    const bool lost = upg::PassesOverLostLeaves() && local != nullptr && node.StackID != local->StackId &&
                      VSTK_PRPRO_GetLCInfoPoint(node.StackID) == nullptr;
    if (!lost) return kFailed;
  }
  return kOk;
}

}  // namespace swarm
