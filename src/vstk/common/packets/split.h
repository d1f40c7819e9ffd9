#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum SplitNotifyType : u32 {
  NOTIFY_CHANGE_MASTER = 1,
  kChangeMasterAck = 2,
  NOTIFY_LOST_STANDBY = 3,
  kLostStandbyAck = 4,
};

enum SplitCheckResult : u8 { kLeafMayJoin = 0, kLeafSplitConflict = 1, kLeafTypeExcluded = 2 };

}  // namespace vstk

// A parent that lost the other one tells the leaves who is master now. A leaf's answer adds its own view.
struct VSTK_PRPRO_SPLIT_NOTIFY_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PktType;    // vstk::SplitNotifyType
  be32 SeriesNum;  // always 0
  Mac SrcMac;
  u8 Reserved1[2];
  be32 SrcId;  // a parent's stack ID, a leaf's slot
  Mac NewMasterMac;
  u8 Reserved2[2];
  be32 NewMasterStackId;
  u8 Reserved3[50];
  Mac CurrMasterMac;
  u8 Reserved4[4];
  be32 CurrMasterStackId;
  Mac CurrStandbyMac;
  u8 Reserved5[2];
  be32 CurrStandbyStackId;
  u8 Reserved6[64];
};
static_assert(sizeof(VSTK_PRPRO_SPLIT_NOTIFY_PKT_S) == 344);
static_assert(offsetof(VSTK_PRPRO_SPLIT_NOTIFY_PKT_S, CurrMasterMac) == 0xFE);
static_assert(offsetof(VSTK_PRPRO_SPLIT_NOTIFY_PKT_S, CurrStandbyMac) == 0x10C);

// Whether a leaf's split ports and device type let it join.
struct VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  u8 Reserved1[32];
  u8 Slot;
  u8 Result;  // vstk::SplitCheckResult
  u8 Reserved2[6];
};
static_assert(sizeof(VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S) == 212);
static_assert(offsetof(VSTK_PRPRO_SPLIT_CHECK_RSLT_PKT_S, Slot) == 0xCC);

}  // namespace swarm
