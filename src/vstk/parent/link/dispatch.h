#pragma once

#include "base/codes.h"
#include "vstk/common/packets/link_packet_type.h"
#include "vstk/parent/link/mng/message_types.h"

namespace swarm {

namespace parent {

using LinkHandler = STK_ERRCODE (*)(void* body, u32 length);

inline constexpr STK_ERRCODE kLinkManagerStarted = 0x62;

}  // namespace parent

STK_API parent::LinkHandler g_apfVstkPrlcmPktRecvProc[vstk::kLinkPacketSlots];
STK_API parent::LinkHandler g_apfVstkPrlcmMsgRecvProc[parent::kMessageSlots];

// The parent's share of one wake-up of the link thread. `buffer` is the thread's receive buffer.
STK_API STK_ERRCODE VSTK_PRLCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* heartbeat);
// Serves one management message; parent::kLinkManagerStarted when the other queues are to be served too.
STK_API STK_ERRCODE VSTK_PRLCM_ComMsgProcParaCheck(void* buffer, u32 length, u32* heartbeat);

// `element` is a queue message from its type word on. A handler's result is not passed up.
STK_API STK_ERRCODE VSTK_PRLCM_PacketRecvProc(void* element, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_MessageRecvProc(void* element, u32 length);

STK_API STK_ERRCODE VSTK_PRLCM_RecvTopoSync(void* packet, u32 length);

}  // namespace swarm
