#include "upg/mng/commands.h"

#include "adp/board/box_answers.h"
#include "base/log.h"
#include "cfg/image.h"
#include "pro/member/query.h"
#include "pro/records.h"
#include "pro/thread_message.h"
#include "upg/chassis/board_orders.h"
#include "upg/chassis/board_table.h"
#include "upg/checks.h"
#include "upg/exchange/exchange.h"
#include "upg/groups/groups.h"
#include "upg/groups/leaf_orders.h"
#include "upg/held_start.h"
#include "upg/ports.h"
#include "upg/product.h"
#include "upg/report/report_time.h"
#include "upg/side/side.h"
#include "upg/state_machine.h"
#include "upg/stored/backup.h"
#include "upg/stored/persistence.h"
#include "upg/timer.h"

namespace swarm {
namespace {

using BoardMessage = STK_UPG_BOARD_STATE_MSG_S;

constexpr u32 kRegistrationAttribute = 7;

bool MayConfigure() {
  if (!upg::IsUpgrading()) return true;
  log::Debug("[UPG]        : Can not config group in upgrading state\r\n");
  return false;
}

// Tells the leaf, if the member is one, and the standby. Both are told again until they acknowledge.
void AnnounceGroupChange(const STK_UPG_GROUP_PAIR_S& change, const Mac& mac) {
  if (STK_UPG_SendLeafUpgLocalInfo(change.MemberID) == kOk) {
    const STK_UPG_LEAF_INFO_S info{STK_UPG_GetGroupIDByMemberID(change.MemberID), {}};
    STK_UPG_AddLeafInfoRsdNode(change.MemberID, &info);
  }
  if (g_stUpgradeInfo.BatchGroupOver != 1) return;
  STK_UPG_RealBackupGrpInfo(&change, &mac);
  STK_UPG_AddGroupRsdNode(&change, &mac);
}

void ReportIfStageIsDone(u32 stage) {
  if (stage == upg::kStageStandby) {
    upg::ReportStandbyOverForSide();
  } else if (stage == upg::kStageStandbyGroup) {
    if (STK_UPG_StandbyGroupCheck() == kOk) STK_UPG_SendStandByGrpOver();
  } else if (stage == upg::kStageMasterGroup && upg::IsOldMaster()) {
    if (g_stUpgradeInfo.OnlineState == 1) upg::SayReady();
  } else if (stage == upg::kStageMasterGroup) {
    if (STK_UPG_MasterGroupCheck() == kOk) STK_UPG_SendMasterGrpOver();
  }
}

bool IsOwnBoard(const BoardMessage& board) {
  constexpr u32 kChassisShift = 24;
  return board.Position >> kChassisShift == STK_GetAdpStackID();
}

void ChangeOwnBoard(u8& state, u32 value) {
  if (state == value) return;
  state = static_cast<u8>(value);
  STK_UPG_WriteAllBoardInfoToMem();
  if (upg::OnMasterBoard()) STK_UPG_SyncAllBoardInfo(upg::kUntilAcknowledged, upg::kBoardSyncNotify);
}

void RecordRegistration(const BoardMessage& board) {
  auto& [own, other] = g_stUpgradeInfo.BoardState;
  const u32 slot = board.Slot;
  if (!IsOwnBoard(board)) {
    other.Registered[slot] = static_cast<u8>(board.Value);
    if (board.Value == 1) other.Online[slot] = 1;
    STK_UPG_WriteAllBoardInfoToMem();
    return;
  }
  if (board.Value == 1 && own.Online[slot] != 1) {
    log::Debug("[UPG]        : Invalid online state, Slot: %u\r\n", slot);
    own.Online[slot] = 1;
  }
  ChangeOwnBoard(own.Registered[slot], board.Value);
}

}  // namespace

STK_ERRCODE STK_UPG_RecvUpgradeStart(void*, u32) {
  if (!upg::HoldsStart()) upg::StartAsTold();
  return kOk;
}

STK_ERRCODE STK_UPG_RecvUpgPreLoad(void* message, u32 length) {
  const be32* result = pro::CheckedBody<be32>(message, length, "RecvUpgPreLoad");
  if (result == nullptr) return kProNullArgument;
  log::Debug("[UPG]        : Recive preload message.\r\n");
  if (!upg::OnMasterBoard()) return kOk;
  log::Debug("[UPG]        : Recive preload message. PreLoadRet: %x\r\n", *result);
  if (*result == kFailed) log::Debug("[UPG]        : PreLoad failed while upgrading!\r\n");
  STK_UPG_FsmTansfer(STK_UPG_EVENT_CLOSE_PORT);
  return kOk;
}

STK_ERRCODE STK_UPG_RecvOnlineState(void*, u32) {
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return kOk;
  STK_UPG_SetUpgOnlineState(local->StackId, 1, g_stUpgradeInfo.MyGroupID);
  g_stUpgradeInfo.OnlineState = 1;
  upg::ReportStandbyOverForSide();
  if (upg::IsOldMasterIn(STK_UPG_STATE_MASTER_GROUP) && g_stUpgradeInfo.CfgRestore == 1) upg::SayReady();
  return kOk;
}

STK_ERRCODE STK_UPG_RcvUpgGroupInfo(void* message, u32 length) {
  const auto* body = pro::CheckedBody<STK_UPG_GROUP_MSG_S>(message, length, "RcvUpgGroupInfo");
  if (body == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) return kOk;
  if (!MayConfigure()) return kFailed;
  const STK_UPG_GROUP_PAIR_S& change = body->Pair;
  Mac mac{};
  if (change.GroupID != upg::kNoGroup && STK_PRO_GetMacAddr(change.MemberID, Mac::kSize, &mac) != kOk) return kFailed;
  if (!upg::SaveGroupEntry(change.MemberID, change.GroupID, mac)) return kFailed;
  AnnounceGroupChange(change, mac);
  return kOk;
}

STK_ERRCODE STK_UPG_RecvUpgCfgRestore(void* message, u32 length) {
  const auto* restore = pro::CheckedBody<STK_UPG_CFG_RESTORE_MSG_S>(message, length, "RecvUpgCfgRestore");
  if (restore == nullptr) return kAdpNullArgument;
  const auto* local = pro::LocalRecord();
  if (local == nullptr) return kFailed;
  if (restore->Restored == 0) {
    log::Debug("[UPG]        : Recive cfg restore not ready, notify open port operation.\r\n");
    STK_UPG_SendOpenPortStepOne(restore);
    return kOk;
  }
  STK_UPG_SetUpgCfgState(restore->MemberID, 1);
  if (restore->MemberID == local->StackId) g_stUpgradeInfo.CfgRestore = 1;
  ReportIfStageIsDone(restore->Stage);
  return kOk;
}

STK_ERRCODE STK_UPG_RecvSetDADOver(void* message, u32) {
  if (message == nullptr) return kProNullArgument;
  STK_UPG_INFO_S& info = g_stUpgradeInfo;
  if (info.DADIsErrordown == 1) return kOk;
  log::Debug("[UPG]        : Receive dad over msg from stackmng, now clear fast port flag.\r\n");
  info.DADIsErrordown = 1;
  info.OldStandbyMac = {};
  info.OldMasterMac = {};
  STK_UPG_ShutDownEthernetPort(upg::kPortsOpen);
  const upg::Product product;
  if (!product) return kFailed;
  if (product.IsChassis()) upg::OpenChassisPorts();
  if (product.IsFabricBox()) {
    STK_UPG_SendOperPortToAllLeaf(upg::kPortOperOpen);
    // A leaf opens its ports once per upgrade; cleared, it takes the next upgrade's orders afresh.
    STK_UPG_SendClearUpgStateToAllLeaf();
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvUpgGroupReset(void* message, u32 length) {
  const be32* group = pro::CheckedBody<be32>(message, length, "RecvUpgGroupReset");
  if (group == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) return kOk;
  if (!MayConfigure()) return kFailed;
  log::Debug("[UPG]        : Fast upgrade group reset, reset group is: %u.\r\n", *group);

  u32 members[upg::kMaxListNodes] = {};
  u32 count = 0;
  for (const auto& node : upg::GroupNodes()) {
    if (*group == upg::kNoGroup || node.GroupID == *group) members[count++] = node.StackID;
  }
  for (u32 member : FirstOf(members, count)) {
    constexpr Mac kNoMac{};
    STK_UPG_SetUpgGroupInfo(member, upg::kNoGroup, &kNoMac);
    AnnounceGroupChange({upg::kNoGroup, member}, kNoMac);
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvUpgRollbackTimer(void* message, u32 length) {
  const be32* minutes = pro::CheckedBody<be32>(message, length, "RecvUpgRollbackTimer");
  if (minutes == nullptr) return kProNullArgument;
  if (!pro::IsMaster()) return kOk;
  if (!MayConfigure()) return kFailed;
  log::Debug("[UPG]        : Fast upgrade rollback timer check, timer is: %u .\r\n", *minutes);
  g_stUpgradeInfo.LocalInfoBackup = 1;
  g_stUpgradeInfo.ConfigTimerCnt = *minutes * upg::kSecondsPerMinute;
  STK_UPG_RealBackupLocalInfo();
  const upg::Product product;
  if (!product) return kFailed;
  if (product.IsChassis()) STK_UPG_SendBackupInfo(upg::kBoardBackupRealTime);
  return kOk;
}

STK_ERRCODE STK_UPG_RecvBoardOnlineStateMsg(void* message, u32 length) {
  if (!upg::IsUpgrading()) return kOk;
  const auto* board = pro::CheckedBody<BoardMessage>(message, length, "RecvBoardOnlineStateMsg");
  if (board == nullptr) return kProNullArgument;
  const u32 slot = board->Slot;
  log::Debug(
      "[UPG]        : Recive board present status change message. Slot: %x, AttribID: %x, AttribeVal: %x, Position: %x\r\n",
      slot, board->AttributeID, board->Value, board->Position);
  if (!upg::BoardSlots().Contains(slot)) return kFailed;

  const bool own = IsOwnBoard(*board);
  STK_UPG_CHASSIS_BOARDS_S& boards = own ? g_stUpgradeInfo.BoardState.Own : g_stUpgradeInfo.BoardState.Other;
  if (board->Value != 1) boards.Registered[slot] = 0;
  if (own) {
    ChangeOwnBoard(boards.Online[slot], board->Value);
  } else {
    boards.Online[slot] = static_cast<u8>(board->Value);
    STK_UPG_WriteAllBoardInfoToMem();
  }
  return kOk;
}

STK_ERRCODE STK_UPG_RecvBoardRegStateMsg(void* message, u32 length) {
  const auto* board = pro::CheckedBody<BoardMessage>(message, length, "RecvBoardRegStateMsg");
  if (board == nullptr) return kProNullArgument;
  log::Debug(
      "[UPG]        : Recive board register status change message. Slot: %x, AttribID: %x, AttribeVal: %x, PosID: %x\r\n",
      board->Slot, board->AttributeID, board->Value, board->Position);
  if (!upg::BoardSlots().Contains(board->Slot)) return kFailed;
  if (upg::IsUpgrading()) {
    RecordRegistration(*board);
  } else if (Model().IsChassis() && IsOwnBoard(*board) && board->AttributeID == kRegistrationAttribute &&
             board->Value == 0) {
    log::Debug("[UPG]        : Set LPU HeartTimeOut when receive RegState is 0, Slot: %u\r\n", board->Slot);
    STK_SetLpuHeartTimeOut(board->Slot);
  }
  return kOk;
}

}  // namespace swarm
