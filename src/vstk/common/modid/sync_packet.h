#pragma once

#include "base/packet.h"
#include "vstk/common/modid/arrangement.h"

namespace swarm {

// The master's module-ID table, on its way to the other members and the leaves. The control block carries its serial.
struct VSTK_PRO_MOD_ARRANGE_SYNC_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PacketType;
  be32 Reserved1;
  be32 UsableNum;
  u8 Reserved2[8];
  be32 Arranged[vstk::kSlotCount];
  be32 ModOwner[vstk::kModTableSize];
};
static_assert(sizeof(VSTK_PRO_MOD_ARRANGE_SYNC_PKT_S) == 1488);
static_assert(offsetof(VSTK_PRO_MOD_ARRANGE_SYNC_PKT_S, ModOwner) == 0x4BC);

// Its acknowledgement. The control block carries the acknowledged serial.
struct VSTK_PRO_MOD_ARRANGE_ACK_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PacketType;
  be32 AckSlot;
  u8 Reserved[1308];
};
static_assert(sizeof(VSTK_PRO_MOD_ARRANGE_ACK_PKT_S) == 1488);
static_assert(offsetof(VSTK_PRO_MOD_ARRANGE_ACK_PKT_S, AckSlot) == 0xB0);

}  // namespace swarm
