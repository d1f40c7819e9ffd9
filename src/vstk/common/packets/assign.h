#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

enum LcAssignType : u32 { kLcAssignMaster = 1, kLcAssignSlaveAck = 2, kLcAssignRefreshAck = 3 };

}  // namespace vstk

// The master gives a leaf its slot, module IDs and running parameters. The answer ends with the MAC.
struct VSTK_PRPRO_LC_ASSIGN_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 AssignType;  // vstk::LcAssignType
  be32 Slot;
  be32 ModNum;
  be32 ModId[4];
  Mac MAC;  // the leaf's
  u8 Reserved1[2];
  be32 MaxUpFlowFlag;
  be32 ForwardModel;
  u8 UpgState;
  u8 GroupID;
  u8 PortState;  // 1 normal, 2 ports kept down
  u8 Reserved2[13];
};
static_assert(sizeof(VSTK_PRPRO_LC_ASSIGN_PKT_S) == 232);
static_assert(offsetof(VSTK_PRPRO_LC_ASSIGN_PKT_S, PortState) == 0xDA);

}  // namespace swarm
