#pragma once

#include "base/mac.h"
#include "base/packet.h"

namespace swarm {

// A leaf asks whether its system master is alive, and the parent addressed answers.
struct VSTK_CHECK_MASTER_ALIVE_PKT_S {
  STK_PKT_HEAD_S Head;
  STK_CTRL_WORD_S Ctrl;
  be32 PktType;  // the head's packet type again
  Mac DestMAC;
  u8 Reserved1[2];
  Mac SrcMAC;
  u8 Reserved2[2];
  be32 SendIndex;  // 0 in an answer
  u8 Reserved3[16];
};
static_assert(sizeof(VSTK_CHECK_MASTER_ALIVE_PKT_S) == 212);
static_assert(offsetof(VSTK_CHECK_MASTER_ALIVE_PKT_S, SendIndex) == 0xC0);

}  // namespace swarm
