#pragma once

#include "base/codes.h"
#include "pro/packet_types.h"

namespace swarm {

namespace parent {

using ProtocolHandler = STK_ERRCODE (*)(void* packet, u32 length);

}  // namespace parent

STK_API parent::ProtocolHandler g_pfVSTKPrProRecvProc[pro::kPacketTableSize];

// `element` is a packet as it comes off the queue: from its type word on.
STK_API STK_ERRCODE VSTK_PRPRO_RecvPktProc(void* element, u32 length);
STK_API STK_ERRCODE VSTK_PRPRO_RecvMessageStub1(void* packet, u32 length);

}  // namespace swarm
