#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

// The exchanges between the master's upgrade and a leaf. AckFlag is 0 in a request and 1 in its acknowledgement; a
// parent that is not the master relays by it.

// From the leaf.
struct VSTK_PRO_LEAF_ONLINE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Slot;
  be32 OnlineState;
  be32 GroupID;
  be32 AckFlag;
  u8 Reserved[80];
};
static_assert(sizeof(VSTK_PRO_LEAF_ONLINE_PKT_S) == 268);

// This and the next two are orders from the master.
struct VSTK_PRO_LEAF_OPER_PORT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 OperType;
  be32 AckFlag;
  be32 Slot;
  Mac MAC;
  u8 Reserved[82];
};
static_assert(sizeof(VSTK_PRO_LEAF_OPER_PORT_PKT_S) == 272);

struct VSTK_PRO_LEAF_CLEAR_UPG_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 AckFlag;
  be32 Slot;
  Mac MAC;
  u8 Reserved[82];
};
static_assert(sizeof(VSTK_PRO_LEAF_CLEAR_UPG_PKT_S) == 268);

struct VSTK_PRO_LEAF_UPG_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 AckFlag;
  be32 Slot;
  be32 GroupID;
  u8 Reserved[80];
};
static_assert(sizeof(VSTK_PRO_LEAF_UPG_INFO_PKT_S) == 264);

}  // namespace swarm
