#pragma once

#include "base/packet.h"

namespace swarm {

// A chassis parent tells its leaf that one of its line cards changed state.
struct VSTK_LC_STATE_CHG_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Slot;  // 1..16
  u8 Reserved[20];
};
static_assert(sizeof(VSTK_LC_STATE_CHG_PKT_S) == 196);

}  // namespace swarm
