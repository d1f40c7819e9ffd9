#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

// A leaf announces itself to the master.
struct VSTK_RM_LC_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Slot;  // 0 before the assignment
  be32 State;
  be32 DevType;
  Mac MAC;
  u8 Reserved1[2];
  be32 ChipNum;
  be32 ModId[4];
  be32 LeafDevCode;
  u8 ModMaxPort[4];
  u8 Reserved2[8];
  be32 Assigned;
  u8 Reserved3[16];
};
static_assert(sizeof(VSTK_RM_LC_INFO_PKT_S) == 248);
static_assert(offsetof(VSTK_RM_LC_INFO_PKT_S, Assigned) == 0xE4);

}  // namespace swarm
