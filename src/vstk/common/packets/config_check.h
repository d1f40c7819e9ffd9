#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

namespace vstk {

inline constexpr u32 kCheckedUplinks = 8;

}  // namespace vstk

// A leaf's uplink ports. Goes unchanged from the leaf to the management process and, with the verdicts, back.
struct VSTK_PRO_CFG_CHECK_S {
  struct Uplink {
    be32 PanelPort;
    be32 ConflictFlag;  // 0 is consistent
    u8 Reserved[32];
  };

  be32 Slot;
  Mac MAC;
  u8 Reserved[2];
  Uplink Port[vstk::kCheckedUplinks];
};
static_assert(sizeof(VSTK_PRO_CFG_CHECK_S) == 332);

// The configuration request and its answer.
struct VSTK_PRO_CFG_CHECK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  VSTK_PRO_CFG_CHECK_S Body;
  u8 Reserved[24];
};
static_assert(sizeof(VSTK_PRO_CFG_CHECK_PKT_S) == 528);
static_assert(offsetof(VSTK_PRO_CFG_CHECK_PKT_S, Body.Port) == 0xB8);

}  // namespace swarm
