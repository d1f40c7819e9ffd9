#pragma once

#include "base/packet.h"

namespace swarm {

namespace lcm {

// Tells one member to hold a stack port down because the software behind it numbers its modules differently.
struct ModCompatPacket {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 StackPort;
  be32 Reserved1;
  swarm::Mac Mac;
  u8 Reserved2[26];
};
static_assert(sizeof(ModCompatPacket) == 212);
static_assert(offsetof(ModCompatPacket, Mac) == 0xB4);

}  // namespace lcm

// Passes `length` bytes of a received packet, counted from its control block, on through the other stack port.
STK_API STK_ERRCODE STK_LCM_ForwardPacket(const void* packet, u32 type, u32 length);
STK_API STK_ERRCODE STK_LCM_RcvMODCompatityPortDown(void* packet, u32 length);

}  // namespace swarm
