#pragma once

#include "base/codes.h"

namespace swarm {

// Sends a packet that the caller has built, from its head on, out of every fabric port.
STK_API STK_ERRCODE VSTK_PRPRO_ForwardPacket2AllRemote(void* packet);

// These put a new head on `body_length` bytes from the control block `ctrl` on.
STK_API STK_ERRCODE VSTK_PRPRO_ForwardRecvPacket2Remote(const void* ctrl, u32 type, u32 body_length);
STK_API STK_ERRCODE VSTK_PRPRO_ForwardPacket2PeerFather(const void* ctrl, u32 type, u32 body_length);

}  // namespace swarm
