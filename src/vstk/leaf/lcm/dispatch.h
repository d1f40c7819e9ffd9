#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "vstk/common/packets/link_packet_type.h"

namespace swarm {

namespace leaf {

// Gets the packet from its control block on, or the message from its type word on, and the length that was queued.
using Handler = STK_ERRCODE (*)(void* packet, u32 length);
// Gets the body of a message. The receive buffer is zero beyond what arrived.
using BodyHandler = STK_ERRCODE (*)(void* body);

inline constexpr u32 kLcmThreadMessageSlots = 11;

}  // namespace leaf

STK_API leaf::Handler g_apfVstkRmlcmPktRecvProc[vstk::kLinkPacketSlots];
STK_API leaf::BodyHandler g_pfVstkRmlcmMsgRecvProc[leaf::kLcmThreadMessageSlots];

// A packet as queued: its type word, a length word, then the control block.
STK_API STK_ERRCODE VSTK_RMLCM_PacketRecvProc(void* queued, u32 length);
// A management message: type, length, body.
STK_API STK_ERRCODE VSTK_RMLCM_MessageRecvProc(void* message);
// An inter-thread message from its message-type word on.
STK_API STK_ERRCODE VSTK_RMLCM_MsgRecvProc(void* message);

}  // namespace swarm
