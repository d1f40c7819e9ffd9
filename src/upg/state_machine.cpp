#include "upg/state_machine.h"

#include "adp/port/manager.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pro/election/standby.h"
#include "pro/member/query.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/flags.h"
#include "pub/board/reboot.h"
#include "pub/mng/channel.h"
#include "upg/chassis/board_orders.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/notify.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/report/report.h"
#include "upg/report/report_file.h"
#include "upg/side/side.h"
#include "upg/stored/backup.h"
#include "upg/stored/boot_files.h"
#include "upg/stored/persistence.h"
#include "upg/timer.h"

namespace swarm {
namespace {

constexpr u32 kIdle = STK_UPG_STATE_IDLE;
constexpr u32 kStandby = STK_UPG_STATE_STANDBY;
constexpr u32 kStandbyGroup = STK_UPG_STATE_STANDBY_GROUP;
constexpr u32 kMasterGroup = STK_UPG_STATE_MASTER_GROUP;

constexpr STK_UPG_FSM_ENTRY_S Ignore(u32 state) { return {STK_UPG_SMIgnore, state}; }

// The side's table moves with the record, in the same step: the senders read what goes toward the old master from
// its row.
void EnterState(u32 from, u32 to) {
  g_stUpgradeInfo.FsmState = static_cast<u8>(to);
  if (to != from) {
    g_stUpgradeInfo.Report.ReportFsmState = to;
    log::Debug("[UPG]        : Upgrade state change from %d to %d.\r\n", from, to);
  }
  upg::SideFollowsRecord();
}

STK_ERRCODE UpgradeStandbyLeaves() {
  u32 spine = 0;
  if (STK_UPG_GetSpineIDByGroup(upg::kRoleOldStandby, &spine) != kOk) return kFailed;
  STK_UPG_SendResetDevice(upg::kResetStandbyGroup, spine, kRebootUpgradeStandby);
  STK_UPG_EndReportByID(spine);
  STK_UPG_StartReportByGroup(STK_UPG_GetGroupIDByMemberID(spine));
  return kOk;
}

STK_ERRCODE AwaitOwnLeaves() {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  u32 leaves = 0;
  if (STK_UPG_GetLeafNumByGroupID(g_stUpgradeInfo.MyGroupID, &leaves) == kOk && leaves != 0) {
    STK_UPG_SendLeafGrpCheck(upg::kStageStandbyGroup, upg::kStartGroupCheck, local->StackId);
  }
  STK_UPG_EndReportByID(local->StackId);
  STK_UPG_StartReportByGroup(g_stUpgradeInfo.MyGroupID);
  return kOk;
}

STK_ERRCODE RebootOldMaster(u32 own_id) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (info.Report.IsLTfUpgrade == 1) STK_UPG_StartReportByGroup(STK_UPG_GetGroupIDByMemberID(own_id));
  STK_UPG_EndReportByID(info.PeerMemberID);
  STK_UPG_StartReportByID(own_id);
  STK_SetBlockHelloProcFlag(1);
  if (info.RebootDelay != 0) {
    log::Debug("[UPG]        : Can not transfer state, need to wait %d seconds.\r\n", info.RebootDelay);
    return kFailed;
  }
  STK_UPG_SendResetDevice(upg::kResetOldMaster, own_id, kRebootUpgradeMaster);
  info.UpgradeReboot = 1;
  return kOk;
}

STK_ERRCODE TakeOverTraffic(const upg::Product& product, u32 own_id) {
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
  info.StdGrpUpPort = upg::kPortOperOpen;
  if (product.IsChassis()) {
    STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStopTimer);
    upg::OpenChassisPorts();
    STK_UPG_SendLpuFastUpgrade(upg::kLineCardUpgradeOver);
    STK_UPG_EndReportByID(own_id);
  } else if (product.IsFabricBox()) {
    STK_UPG_StartOrStopTimer(upg::kLeafGroupTimer, upg::kStopTimer);
    STK_UPG_SetUpgOpenPort(own_id, upg::kPortOperOpen, info.MyGroupID);
    STK_UPG_SendGrpLeafOperPort(upg::kPortOperOpen);
    STK_UPG_StartReportByGroup(STK_UPG_GetGroupIDByMemberID(info.PeerMemberID));
    // Just after a restart its management process may not run yet: the side asks it once it does.
    upg::RaiseSideEvent(upg::SideEvent::kMasterGroupToCheck);
  } else {
    STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStopTimer);
    STK_UPG_EndReportByID(own_id);
    info.ChangePortAttr = 1;
  }
  STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStartTimer);
  STK_UPG_StartReportByID(info.PeerMemberID);
  if (!upg::ClearNvramFlag()) return kFailed;
  log::Debug("[UPG]        : Standby upgrade open port success.\r\n");
  return kOk;
}

}  // namespace

// clang-format off
const STK_UPG_FSM_ENTRY_S g_astStkUpgFsmProc[upg::kStateCount][STK_UPG_EVENT_BUTT] = {
    {
        {STK_UPG_StartUpgrade, kStandby},               // start
        Ignore(kIdle),                                  // standby over
        Ignore(kIdle),                                  // standby error
        Ignore(kIdle),                                  // standby group over
        Ignore(kIdle),                                  // standby group error
        Ignore(kIdle),                                  // close port
        Ignore(kIdle),                                  // open port
        Ignore(kIdle),                                  // master start
        Ignore(kIdle),                                  // old master joins
        Ignore(kIdle),                                  // old master online
        Ignore(kIdle),                                  // master group over
        Ignore(kIdle),                                  // master group error
        Ignore(kIdle),                                  // upgrade failed
    },
    {
        Ignore(kStandby),                               // start
        {STK_UPG_StandbyUpgOver, kStandbyGroup},        // standby over
        {STK_UPG_StandbyUpgError, kIdle},               // standby error
        Ignore(kStandby),                               // standby group over
        Ignore(kStandby),                               // standby group error
        {STK_UPG_MasterGroupClosePort, kStandby},       // close port
        {STK_UPG_StandbyGroupOpenPort, kMasterGroup},   // open port
        {STK_UPG_MasterGroupUpgStart, kIdle},           // master start
        Ignore(kStandby),                               // old master joins
        Ignore(kStandby),                               // old master online
        Ignore(kStandby),                               // master group over
        Ignore(kStandby),                               // master group error
        {STK_UPG_StandbyUpgError, kIdle},               // upgrade failed
    },
    {
        Ignore(kStandbyGroup),                          // start
        Ignore(kStandbyGroup),                          // standby over
        Ignore(kStandbyGroup),                          // standby error
        {STK_UPG_StandbyGroupUpgOver, kStandbyGroup},   // standby group over
        {STK_UPG_StandbyGroupUpgError, kIdle},          // standby group error
        {STK_UPG_MasterGroupClosePort, kStandbyGroup},  // close port
        {STK_UPG_StandbyGroupOpenPort, kMasterGroup},   // open port
        {STK_UPG_MasterGroupUpgStart, kIdle},           // master start
        Ignore(kStandbyGroup),                          // old master joins
        Ignore(kStandbyGroup),                          // old master online
        Ignore(kStandbyGroup),                          // master group over
        Ignore(kStandbyGroup),                          // master group error
        {STK_UPG_StandbyGroupUpgError, kIdle},          // upgrade failed
    },
    {
        Ignore(kMasterGroup),                           // start
        Ignore(kMasterGroup),                           // standby over
        Ignore(kMasterGroup),                           // standby error
        Ignore(kMasterGroup),                           // standby group over
        Ignore(kMasterGroup),                           // standby group error
        Ignore(kMasterGroup),                           // close port
        Ignore(kMasterGroup),                           // open port
        {STK_UPG_MasterGroupUpgStart, kMasterGroup},    // master start
        {STK_UPG_OldMasterJoinIn, kMasterGroup},        // old master joins
        {STK_UPG_OldMasterOnline, kMasterGroup},        // old master online
        {STK_UPG_MasterGroupUpgOver, kIdle},            // master group over
        {STK_UPG_MasterGroupUpgError, kIdle},           // master group error
        {STK_UPG_MasterGroupUpgError, kIdle},           // upgrade failed
    },
};
// clang-format on

STK_ERRCODE STK_UPG_FsmTansfer(u32 event) {
  const u32 state = g_stUpgradeInfo.FsmState;
  if (!upg::OnMasterBoard()) return kOk;
  const upg::Product product;
  if (!product) return kFailed;
  if (event >= STK_UPG_EVENT_BUTT) {
    log::Debug("[UPG]        : Receive message from fsm and type is invalid. TYPE: %u.\r\n", event);
    return kFailed;
  }
  if (state >= upg::kStateCount) {
    log::Debug("[UPG]        : Invalid state in current fsm state. STATE: %u.\r\n", state);
    return kFailed;
  }

  const STK_UPG_FSM_ENTRY_S& cell = g_astStkUpgFsmProc[state][event];
  if (cell.pfProc == nullptr) return kFailed;
  if (const STK_ERRCODE rc = cell.pfProc(); rc != kOk) {
    log::Debug("[UPG]        : Fsm function return error. CurState is %d, MsgType is %d, result is %#x.\r\n", state,
               event, rc);
    return kFailed;
  }
  // Without leaves there is no standby group to wait for.
  const bool stays = state == kStandby && event == STK_UPG_EVENT_STANDBY_OVER && !product.IsFabricBox();
  if (!stays) EnterState(state, cell.ulNextState);
  if (product.IsChassis()) STK_UPG_SendBackupInfo(upg::kBoardBackupRealTime);
  STK_UPG_WriteReportToLog();
  return kOk;
}

void upg::StartAsTold() {
  if (upg::OnMasterBoard()) {
    const bool upgrade_runs = g_stUpgradeInfo.FsmState != kIdle;
    STK_UPG_FsmTansfer(STK_UPG_EVENT_START);
    // The state machine takes no start while an upgrade runs, which goes on as it was.
    if (upgrade_runs) upg::KeepRunningUpgradesFile();
  } else {
    STK_UPG_StartUpgrade();
  }
  STK_UPG_SetUpgEnvVal();
}

STK_ERRCODE STK_UPG_SMIgnore() {
  log::Debug("[UPG]        : Receive wrong event in current state. (State is %d)\r\n", g_stUpgradeInfo.FsmState);
  return kFailed;
}

STK_ERRCODE STK_UPG_StartUpgrade() {
  upg::RolesAtStart roles{};
  if (upg::ReadRolesAtStart(roles) && upg::RefusesStartByGroups(roles.OnMaster)) return kFailed;
  if (const STK_ERRCODE rc = STK_UPG_SaveStartupFile(); rc != kOk) return rc;
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  info.UpgradeState = 1;
  info.Report.UpgradeRslt = upg::kResultRunning;
  STK_NVRAM_CFG_S* image = STK_GetNvramCfg();
  if (image == nullptr) {
    log::Debug("[UPG]        : Stack Nvram cfg is null in start upgrade.\r\n");
    return kFailed;
  }

  if (!upg::ReadRolesAtStart(roles)) return kFailed;
  const bool on_master = roles.OnMaster;
  image->StkFastUpgradeFlag = on_master ? upg::kFlagOldMaster : upg::kFlagOldStandby;
  info.UpgradeRole = on_master ? upg::kRoleOldMaster : upg::kRoleOldStandby;
  if (on_master) {
    STK_UPG_ShutDownEthernetPort(upg::kPortsKeptShut);
    if (upg::OnMasterBoard()) STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStartTimer);
  }
  log::Debug("[UPG]        : Stack upgrade start, my role is %d.\r\n", info.UpgradeRole);
  if (const auto* local = pro::LocalRecord(); !on_master && local != nullptr) {
    STK_UPG_SendResetDevice(upg::kResetOldStandby, local->StackId, kRebootUpgradeStandby);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_StandbyUpgOver() {
  const upg::Product product;
  if (!product) return kFailed;
  log::Debug("[UPG]        : Standby upgrade over.\r\n");
  if (product.IsChassis() && upg::IsOldMaster()) STK_UPG_SendPreLoadPkg();
  if (!product.IsFabricBox()) return kOk;

  // In this order the leaves get what the standby has left of the roll-back time.
  STK_UPG_StartOrStopTimer(upg::kLeafGroupTimer, upg::kStartTimer);
  STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStopTimer);
  return upg::IsOldMaster() ? UpgradeStandbyLeaves() : AwaitOwnLeaves();
}

STK_ERRCODE STK_UPG_StandbyGroupUpgOver() {
  log::Debug("[UPG]        : Fast upgrade standby group over.\r\n");
  return kOk;
}

STK_ERRCODE STK_UPG_MasterGroupClosePort() {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return upg::kNoMemberRecords;
  STK_UPG_ShutDownEthernetPort(upg::kPortsKeptShut);
  upg::OperateManagementPorts(upg::kManagementPortShut);
  u32 operation = upg::kPortOperCloseManagement;
  if (g_stUpgradeInfo.UpgradeMode == upg::kModeNoRebootDelay) {
    STK_CPM_ShutDownPortBySDK();
    operation = upg::kPortOperCloseAll;
  }

  const upg::Product product;
  if (!product) return kFailed;
  if (product.IsChassis()) {
    STK_UPG_SendLpuFastUpgrade(upg::kLineCardClosePorts);
    STK_UPG_SendSMBOperPort(kProPktSmbClosePort);
  }
  if (product.IsFabricBox()) {
    STK_UPG_SetUpgDownPort(local->StackId, operation, g_stUpgradeInfo.MyGroupID);
    STK_UPG_SendGrpLeafOperPort(operation);
    // With leaves, the last one's acknowledgement sends it.
    if (upg::OwnGroupHasNoLeaves()) STK_UPG_SendOpenAllPort();
  } else {
    STK_UPG_SendOpenAllPort();
  }
  g_stUpgradeInfo.MstGrpDownPort = operation;
  return kOk;
}

STK_ERRCODE STK_UPG_StandbyGroupOpenPort() {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return upg::kNoMemberRecords;
  const upg::Product product;
  if (!product) return kFailed;
  return upg::IsOldMaster() ? RebootOldMaster(local->StackId) : TakeOverTraffic(product, local->StackId);
}

STK_ERRCODE STK_UPG_OldMasterJoinIn() {
  if (upg::IsOldStandby() && g_stUpgradeInfo.PeerOnlineState == 1) {
    // It said it was ready before, and has restarted since: what ended its group meanwhile may have found no way to
    // it, and it will not say so again.
    log::Debug("[UPG]        : The old master joins again after it was ready, tell it again once it has joined.\r\n");
    upg::RaiseSideEvent(upg::SideEvent::kOldMasterRejoins);
  }
  if (!upg::IsOldMaster()) {
    if (upg::IsOldStandby()) upg::NoteOldMasterJoinedSide();
    return kOk;
  }
  g_stUpgradeInfo.OldMasterJoinIn = 1;
  const upg::Product product;
  if (!product) return kFailed;
  if (product.IsBox()) STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
  STK_UPG_ClearLocalReportInfo();
  return kOk;
}

void upg::NoteOldMasterOnline() {
  g_stUpgradeInfo.PeerOnlineState = 1;
  if (const Mac& mac = g_stUpgradeInfo.OldMasterMac; upg::IsSet(mac)) {
    const u32 member = STK_PRO_GetStackIdByMac(&mac);
    if (member != pro::kNoValue) STK_UPG_SetUpgOnlineState(member, 1, STK_UPG_GetGroupIDByMemberID(member));
  }
}

STK_ERRCODE STK_UPG_OldMasterOnline() {
  if (!upg::IsOldStandby()) return kOk;
  upg::NoteOldMasterOnline();
  if (STK_UPG_MasterGroupCheck() == kOk) STK_UPG_SendMasterGrpOver();
  return kOk;
}

STK_ERRCODE STK_UPG_MasterGroupUpgOver() {
  const upg::Product product;
  if (!product) return kFailed;
  STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStopTimer);
  be32& result = g_stUpgradeInfo.Report.UpgradeRslt;
  if (upg::IsOldStandby()) {
    result = upg::kResultSuccess;
    upg::RaiseSideEvent(upg::SideEvent::kEnds);
    if (pro::IsMaster()) pro::ServeDesignationDelay();
  } else if (product.IsChassis()) {
    STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
    upg::OpenChassisPorts();
  }
  // An old master that joined cleared its report for the new master's; one that does not become the standby gets
  // none, and would say nothing of an upgrade that succeeded.
  if (upg::IsOldMaster() && (result == upg::kResultNone || result == upg::kResultRunning)) {
    result = upg::kResultSuccess;
  }
  STK_UPG_ClearUpgVar();
  return kOk;
}

}  // namespace swarm
