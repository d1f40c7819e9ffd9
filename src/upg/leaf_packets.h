#pragma once

#include "base/packet.h"
#include "upg/state.h"

namespace swarm {

// The parents' orders to a leaf. The leaf sends each back with IsAck 1.

struct STK_UPG_LEAF_OPER_PORT_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 Operation;  // upg::PortOperation
  be32 IsAck;
  be32 SlotID;
  swarm::Mac Mac;
  u8 Reserved[82];
};
static_assert(sizeof(STK_UPG_LEAF_OPER_PORT_PKT_S) == 272);

struct STK_UPG_LEAF_CLEAR_STATE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 IsAck;
  be32 SlotID;
  swarm::Mac Mac;
  u8 Reserved[82];
};
static_assert(sizeof(STK_UPG_LEAF_CLEAR_STATE_PKT_S) == 268);

struct STK_UPG_LEAF_INFO_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 IsAck;
  be32 SlotID;
  STK_UPG_LEAF_INFO_S Info;
};
static_assert(sizeof(STK_UPG_LEAF_INFO_PKT_S) == 264);

}  // namespace swarm
