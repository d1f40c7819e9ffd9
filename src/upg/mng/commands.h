#pragma once

#include "base/codes.h"
#include "upg/groups/groups.h"

namespace swarm {

// Bodies of the management process's commands. Those of the pre-load result, the group reset and the roll-back time
// (in minutes) are a single be32.

struct STK_UPG_GROUP_MSG_S {
  STK_UPG_GROUP_PAIR_S Pair;
  u8 Reserved[4];
};

struct STK_UPG_CFG_RESTORE_MSG_S {
  be32 Stage;  // upg::Stage
  be32 MemberID;
  be32 Restored;  // 0 while not ready
  u8 Reserved[36];
};
static_assert(sizeof(STK_UPG_CFG_RESTORE_MSG_S) == 48);

struct STK_UPG_BOARD_STATE_MSG_S {
  be32 Slot;
  be32 Position;  // the top byte is the member ID of the board's chassis
  be32 AttributeID;
  be32 Value;
  u8 Reserved[8];
};
static_assert(sizeof(STK_UPG_BOARD_STATE_MSG_S) == 24);

STK_API STK_ERRCODE STK_UPG_RecvUpgradeStart(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvUpgPreLoad(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvOnlineState(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RcvUpgGroupInfo(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvUpgCfgRestore(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvSetDADOver(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvUpgGroupReset(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvUpgRollbackTimer(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvBoardOnlineStateMsg(void* message, u32 length);
STK_API STK_ERRCODE STK_UPG_RecvBoardRegStateMsg(void* message, u32 length);

}  // namespace swarm
