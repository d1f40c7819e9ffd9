#pragma once

#include "base/packet.h"
#include "vstk/common/config/records.h"
#include "vstk/common/config/shutdown_table.h"

namespace swarm {

// What the adaptation thread's queue carries.
enum VSTK_ADP_PKT_TYPE_E : u32 {
  VSTK_ADP_PKT_TYPE_TIMER = 1,
  VSTK_ADP_PKT_TYPE_CFG_REQ = 2,
  VSTK_ADP_PKT_TYPE_CFG_ACK = 3,
  VSTK_ADP_PKT_TYPE_SHUTDOWN_REQ = 4,
  VSTK_ADP_PKT_TYPE_SHUTDOWN_ACK = 5,
};

namespace vstk {

// Whether the master will send the record of a stack ID.
enum DevFlag : u32 { kDevHasRecord = 1, kDevNoRecord = 2 };

// A request of `kSize` bytes. It is passed on in fewer bytes than it was sent in.
template <u32 kSize>
struct AdpRequest {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Key;
  be32 StackId;
  u8 Reserved[kSize - 180];
};

// The per-spine record as older masters send it, with room for half as many stack-mode ports.
struct OlderSpineCfg {
  be32 StackId;
  be32 EnableFlag;
  be32 StackVersion;
  u8 Reserved1[12];
  u8 PhyPortNum;
  u8 Reserved2[15];
  be32 StackModePort[64];
  VSTK_LOGIC_PORT_CFG_S LogicPort[kFabricPortCount];
};

struct CfgAckBody {
  be32 Key;
  be32 EnableFlag;
  be32 StackId;  // whose record this is
  be32 ForwardModel;
  u8 Reserved[8];
  be32 DevFlag[kLastMemberSlot];
  union {
    VSTK_SPINE_CFG_S Spine;
    OlderSpineCfg OlderSpine;
  };
};

}  // namespace vstk

using VSTK_ADP_CFG_REQ_PKT_S = vstk::AdpRequest<584>;
using VSTK_ADP_SHUTDOWN_REQ_PKT_S = vstk::AdpRequest<208>;
static_assert(sizeof(VSTK_ADP_CFG_REQ_PKT_S) == 584);
static_assert(offsetof(VSTK_ADP_CFG_REQ_PKT_S, Key) == 172);

struct VSTK_ADP_CFG_ACK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  vstk::CfgAckBody Body;
};
static_assert(sizeof(VSTK_ADP_CFG_ACK_PKT_S) == 3500);
static_assert(offsetof(VSTK_ADP_CFG_ACK_PKT_S, Body.OlderSpine.LogicPort) == 556);

struct VSTK_ADP_SHUTDOWN_ACK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Key;
  u8 Reserved[12];
  VSTK_SHUTDOWN_PARSE_S Table[vstk::kLastParentSlot];
};
static_assert(sizeof(VSTK_ADP_SHUTDOWN_ACK_PKT_S) == 8380);

}  // namespace swarm
