// How an upgrade fails, and what is cleared at its end.
#include "base/log.h"
#include "base/text.h"
#include "pro/packet_types.h"
#include "pro/records.h"
#include "pub/board/flags.h"
#include "pub/board/reboot.h"
#include "pub/os/environment.h"
#include "upg/chassis/board_orders.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/leaf_orders.h"
#include "upg/mng/notify.h"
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
#include "upg/timer.h"

namespace swarm {
namespace {

using pub::Env;

constexpr const char* kKeysOfAnUpgrade[] = {
    upg::kKeyOldMasterMac,   upg::kKeyOldStandbyMac,      upg::kKeyPeerMemberId,        upg::kKeyBootTryCount,
    upg::kKeyRollTime,       upg::kKeyStartTime,          upg::kKeyBasePackage,         upg::kKeyUpgradePackage,
    upg::kKeyUpgrading,      upg::kKeyPlannedBootedAgain, upg::kKeyOldMasterNeighbours, upg::kKeyWaysToOldMaster,
    upg::kKeyStandbyStandIn,
};

// A pending roll-back is not among them: it must outlive the upgrade that it ends.
constexpr u32 kRequestsOfAnUpgrade[] = {
    kProPktStandbyOver, kProPktStandbyGroupOver, kProPktMasterGroupOver,
    kProPktOpenAllPort, kProPktOldMasterReady,   kProPktMasterStartUpg,
};

void RebootIntoOldPackage(const upg::Product& product, upg::Stage stage) {
  STK_UPG_UpgradeRollBack(stage);
  if (product.IsChassis()) STK_UPG_SendBackupInfo(upg::kBoardBackupRealTime);
  STK_UPG_WriteReportToLog();
  STK_MemberReset(kRebootStandbyUpgradeFailed);
  g_stUpgradeInfo.UpgradeReboot = 1;
}

// The first reason for a failure is the one that is reported.
void FailWith(upg::Result reason) {
  be32& result = g_stUpgradeInfo.Report.UpgradeRslt;
  if (result == upg::kResultRunning) result = reason;
}

void ResetRecord() {
  STK_UPG_BASE_INFO_S& base = g_stUpgradeInfo;
  STK_UPG_BASE_INFO_S kept{};
  kept.SetDADErrorDown = base.SetDADErrorDown;
  kept.DADIsErrordown = base.DADIsErrordown;
  if (base.SetDADErrorDown == 1) {
    kept.OldMasterMac = base.OldMasterMac;
    kept.OldStandbyMac = base.OldStandbyMac;
  }
  base = kept;
  STK_UPG_TIMER_INFO_S& timers = g_stUpgradeInfo;
  timers = {};
  timers.ConfigTimerCnt = upg::kDefaultRollbackSeconds;
  upg::NoteStateBeforeRestart(STK_UPG_STATE_IDLE);
  upg::ForgetMasterReport();
  upg::SideFollowsRecord();
}

// An old master that restarted out of turn booted the new package while its old standbys were still in their half,
// where a failure rolls both sides back: until it has joined them it goes back with them, to the package before.
bool RollsBackWithStandbyHalf() {
  return upg::IsOldMaster() && upg::RestartedInStandbyHalf() && g_stUpgradeInfo.OldMasterJoinIn != 1;
}

// The old master goes back with its old standbys, in the stage of theirs that failed, to the package from before.
STK_ERRCODE RollBackOldMaster(upg::Stage stage) {
  const upg::Product product;
  if (!product) return kFailed;
  STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStopTimer);
  RebootIntoOldPackage(product, stage);
  return kOk;
}

bool ClearKeys() {
  for (const char* key : kKeysOfAnUpgrade) {
    if (pub::WriteEnv(Env::kMemory, key, "") != kOk) return false;
  }
  return pub::SaveEnv(Env::kMemory) == kOk;
}

}  // namespace

bool upg::IsStandbyHalfRollBack(u32 result) {
  return result == kResultStandbyTimeout || result == kResultStandbyGroupTimeout;
}

STK_ERRCODE upg::RollBackWithRolledBackMembers() {
  const upg::Product product;
  if (!product) return kFailed;
  // An old master that restarted out of turn reports the stage of its old standbys' half in which it went down.
  const u32 state = RollsBackWithStandbyHalf() ? upg::StateBeforeRestart() : u32{g_stUpgradeInfo.FsmState};
  const upg::Stage stage = state == STK_UPG_STATE_STANDBY_GROUP ? upg::kStageStandbyGroup : upg::kStageStandby;
  // Its roll-back tells the members of its side that take it after they have opened their ports to go back as well.
  be32& result = g_stUpgradeInfo.Report.UpgradeRslt;
  if (!IsStandbyHalfRollBack(result)) {
    result = stage == upg::kStageStandbyGroup ? upg::kResultStandbyGroupTimeout : upg::kResultStandbyTimeout;
  }
  for (const u32 timer : {upg::kStandbyTimer, upg::kLeafGroupTimer, upg::kMasterGroupTimer}) {
    STK_UPG_StartOrStopTimer(timer, upg::kStopTimer);
  }
  RebootIntoOldPackage(product, stage);
  return kOk;
}

void upg::AnswerOldMasterOfRolledBackSide(const Mac& sender, u32 state, std::string_view version) {
  if (!OnMasterBoard() || IsUpgrading() || state != STK_STATE_ELECTING) return;
  const STK_UPG_REPORT_S& report = g_stUpgradeInfo.Report;
  const STK_PRO_SWITCH_INFO_S* local = pro::LocalRecord();
  if (local == nullptr || !IsStandbyHalfRollBack(report.UpgradeRslt) || !IsSet(report.OldMasterMAC) ||
      sender != report.OldMasterMAC || sender == local->Mac) {
    return;
  }
  // This member runs the package from before again: an old master on the package that this member went back from has
  // booted it in its turn and looks for its side. One on this member's package has gone back already, and one on yet
  // another runs an upgrade of its own.
  if (version == TextOf(local->Version) || !RanBeforeLastChange(version)) return;
  log::Debug("[UPG]        : The old master elects on another package after this side rolled back, tell it.\r\n");
  STK_UPG_SendProRollBack(report.UpgradeRslt);
}

STK_ERRCODE STK_UPG_MasterGroupUpgStart() {
  const upg::Product product;
  if (!product) return kFailed;
  const u32 state = g_stUpgradeInfo.FsmState;
  if (!upg::IsOldStandby() || state == STK_UPG_STATE_MASTER_GROUP) return kOk;
  // The old master has rebooted before this side was ready to take over.
  g_stUpgradeInfo.Report.UpgradeRslt = upg::kResultMasterStateInvalid;
  RebootIntoOldPackage(product, state == STK_UPG_STATE_STANDBY ? upg::kStageStandby : upg::kStageStandbyGroup);
  return kOk;
}

STK_ERRCODE STK_UPG_StandbyUpgError() {
  log::Debug("[UPG]        : Fast upgrade standby error or timeout.\r\n");
  const upg::Product product;
  if (!product) return kFailed;
  if (upg::IsOldStandby()) {
    RebootIntoOldPackage(product, upg::kStageStandby);
  } else {
    STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
    if (product.IsChassis()) STK_UPG_SendSMBOperPort(kProPktSmbOpenPort);
    if (g_stUpgradeInfo.MstGrpDownPort != upg::kPortOperNone) {
      upg::OperateManagementPorts(upg::kManagementPortOpen);
      if (product.IsChassis()) STK_UPG_SendLpuFastUpgrade(upg::kLineCardOpenPorts);
    }
    STK_UPG_UpgradeRollBack(upg::kStageStandby);
  }
  STK_UPG_StartOrStopTimer(upg::kStandbyTimer, upg::kStopTimer);
  return kOk;
}

STK_ERRCODE STK_UPG_StandbyGroupUpgError() {
  log::Debug("[UPG]        : Fast upgrade standby group error or timeout.\r\n");
  const upg::Product product;
  if (!product) return kFailed;
  if (upg::IsOldStandby()) {
    RebootIntoOldPackage(product, upg::kStageStandbyGroup);
  } else {
    STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
    if (g_stUpgradeInfo.MstGrpDownPort != upg::kPortOperNone) {
      g_stUpgradeInfo.MstGrpDownPort = upg::kPortOperNone;
      upg::OperateManagementPorts(upg::kManagementPortOpen);
      if (product.IsFabricBox()) STK_UPG_SendOperPortToAllLeaf(upg::kPortOperOpen);
    }
    STK_UPG_UpgradeRollBack(upg::kStageStandbyGroup);
  }
  STK_UPG_StartOrStopTimer(upg::kLeafGroupTimer, upg::kStopTimer);
  return kOk;
}

// The old standby already carries the traffic, so every member keeps the new package.
STK_ERRCODE STK_UPG_MasterGroupUpgError() {
  if (pro::LocalRecord() == nullptr) return upg::kNoMemberRecords;
  if (RollsBackWithStandbyHalf()) {
    log::Debug("[UPG]        : The old master restarted before its half, and rolls back with its old standbys.\r\n");
    return RollBackOldMaster(upg::StateBeforeRestart() == STK_UPG_STATE_STANDBY ? upg::kStageStandby
                                                                                : upg::kStageStandbyGroup);
  }
  // A side that has opened its ports takes a roll-back of the standby's half from one of its own that has found
  // members on the package before: it goes back with them, and so does an old master that has joined it.
  if (upg::IsStandbyHalfRollBack(g_stUpgradeInfo.Report.UpgradeRslt)) {
    if (upg::IsOldStandby()) {
      log::Debug("[UPG]        : The standby's half was rolled back, this old standby rolls back with it.\r\n")
          .KeyEvent();
      return upg::RollBackWithRolledBackMembers();
    }
    if (upg::IsOldMaster()) {
      log::Debug("[UPG]        : The standby's half was rolled back, the old master rolls back with it.\r\n")
          .KeyEvent();
      const bool leaf_stage = g_stUpgradeInfo.Report.UpgradeRslt == upg::kResultStandbyGroupTimeout;
      return RollBackOldMaster(leaf_stage ? upg::kStageStandbyGroup : upg::kStageStandby);
    }
  }
  if (upg::IsOldMaster()) {
    if (pub::WriteEnv(Env::kMemory, upg::kKeyBootTryCount, "") != kOk || pub::SaveEnv(Env::kMemory) != kOk)
      return kFailed;
    if (g_stUpgradeInfo.SetDADErrorDown != 1) {
      STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
      upg::OpenChassisPorts();
    }
  }
  STK_UPG_SendMngRollBack(upg::kStageMasterGroup);
  STK_UPG_StartOrStopTimer(upg::kMasterGroupTimer, upg::kStopTimer);
  FailWith(upg::kResultMasterTimeout);
  STK_UPG_SendProRollBack(g_stUpgradeInfo.Report.UpgradeRslt);
  STK_UPG_ClearUpgVar();
  upg::TellMembersOfEnd();
  return kOk;
}

STK_ERRCODE STK_UPG_UpgradeRollBack(u32 stage) {
  STK_UPG_SendMngRollBack(stage);
  STK_UPG_RollbackFile();
  if (stage == upg::kStageStandby) FailWith(upg::kResultStandbyTimeout);
  if (stage == upg::kStageStandbyGroup) FailWith(upg::kResultStandbyGroupTimeout);
  STK_UPG_SendProRollBack(g_stUpgradeInfo.Report.UpgradeRslt);
  STK_UPG_ClearUpgVar();
  // An old master that was waiting for its reboot has stopped listening, and now there will be no reboot.
  if (STK_GetBlockHelloProcFlag() != 0) STK_SetBlockHelloProcFlag(0);
  return kOk;
}

STK_ERRCODE STK_UPG_RollbackFile() {
  log::Debug("[UPG]        : Enter Upgrade back file function.\r\n");
  const pub::EnvValue base = pub::ReadEnv(Env::kMemory, upg::kKeyBasePackage);
  const bool done = base && pub::WriteEnv(Env::kPersistent, upg::kKeyLastBootFile, base.Text) == kOk &&
                    pub::WriteEnv(Env::kPersistent, upg::kKeyNextBootFile, base.Text) == kOk &&
                    pub::WriteEnv(Env::kMemory, upg::kKeyUpgradePackage, base.Text) == kOk &&
                    pub::SaveEnv(Env::kPersistent) == kOk && pub::SaveEnv(Env::kMemory) == kOk;
  return done ? kOk : kFailed;
}

STK_ERRCODE STK_UPG_ClearUpgVar() {
  STK_UPG_ClearLocalGroupInfo();
  if (!upg::ClearNvramFlag()) return kFailed;
  ResetRecord();
  if (!ClearKeys()) return kFailed;

  const upg::Product product;
  if (!product) return kFailed;
  if (product.IsChassis()) STK_UPG_SendLpuFastUpgrade(upg::kLineCardUpgradeOver);
  if (product.IsFabricBox()) {
    STK_UPG_SendClearUpgStateToAllLeaf();
    // Whatever the end, success, failure or roll-back, each leaf follows its master from here: assigned again by a
    // fabric that upgrades nothing, a leaf on another package than its master's boots the master's. The management
    // process sets each leaf's next boot file itself and no order of the upgrade names the planned one, so a leaf
    // told another file, as by a second start while this one ran, rebooted onto it in its group's half.
    upg::AssignLeavesAgain();
  }
  for (u32 type : kRequestsOfAnUpgrade) STK_UPG_ClearResendMsg(type);
  STK_UPG_EndUpgReport();
  STK_UPG_FailReasonReport();
  return kOk;
}

}  // namespace swarm
