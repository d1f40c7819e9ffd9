#pragma once

#include "base/codes.h"
#include "base/packet.h"

namespace swarm {

namespace upg {

// Types of the messages that the upgrade sends to the management process.
enum ManagementNotice : u32 {
  kNoticeRollBack = 6,
  kNoticePreload = 17,
  kNoticeResetDevice = 37,
  kNoticeGroupCheck = 38,
  kNoticeGroupAnswer = 39,
  kNoticeStatusAnswer = 40,
  kNoticeReportsAnswer = 41,
  kNoticeRollbackTimeAnswer = 43,
};

enum ResetType : u32 { kResetOldStandby = 0, kResetStandbyGroup = 1, kResetOldMaster = 2 };

inline constexpr u32 kStartGroupCheck = 1;

// Each second: a reset ask that the management process did not take goes again while the management process runs
// and the upgrade still waits for that reset (see STK_UPG_SendResetDevice).
void AskOwedReset();

}  // namespace upg

struct STK_UPG_ROLLBACK_NOTICE_S {
  STK_TLV_HEAD_S Head;
  be32 Stage;  // upg::Stage
  u8 Reserved[36];
};
static_assert(sizeof(STK_UPG_ROLLBACK_NOTICE_S) == 48);

struct STK_UPG_RESET_NOTICE_S {
  STK_TLV_HEAD_S Head;
  be32 ResetType;  // upg::ResetType
  be32 StackID;
  be32 ResetReason;
  u8 Reserved[36];
};
static_assert(sizeof(STK_UPG_RESET_NOTICE_S) == 56);

struct STK_UPG_GROUP_CHECK_NOTICE_S {
  STK_TLV_HEAD_S Head;
  be32 Stage;  // upg::Stage
  be32 Start;
  be32 StackID;
  u8 Reserved[36];
};
static_assert(sizeof(STK_UPG_GROUP_CHECK_NOTICE_S) == 56);

STK_API STK_ERRCODE STK_UPG_SendMngRollBack(u32 stage);
STK_API STK_ERRCODE STK_UPG_SendPreLoadPkg();
// An ask that the management process does not take, or that finds no memory, is owed: upg::AskOwedReset asks it
// again until one is taken, the upgrade has left the step that waits for that reset, or this member resets.
STK_API STK_ERRCODE STK_UPG_SendResetDevice(u32 reset_type, u32 stack_id, u32 reason);
STK_API STK_ERRCODE STK_UPG_SendLeafGrpCheck(u32 stage, u32 start, u32 stack_id);
// The link thread calls this when the management process starts to work.
STK_API STK_ERRCODE STK_UPG_SendCfgCheckStartWork(u32 stack_id);

}  // namespace swarm
