#pragma once

#include "base/codes.h"

namespace swarm {

namespace lcm {

using PacketHandler = STK_ERRCODE (*)(void* packet, u32 length);
using MessageHandler = STK_ERRCODE (*)(void* payload);

inline constexpr u32 kPacketTableSize = 57;
inline constexpr u32 kMessageTableSize = 11;

}  // namespace lcm

// Indexed by STK_LCM_PKT_TYPE_E and by STK_LCM_MSG_TYPE_E.
STK_API lcm::PacketHandler g_pfSTK_LCM_PktRecvPro[lcm::kPacketTableSize];
STK_API lcm::MessageHandler g_pfSTK_LCM_MsgRecvPro[lcm::kMessageTableSize];

// `buffer` is the Message of a pub::ReceiveBuffer; `length` counts what follows its type word.
STK_API STK_ERRCODE STK_LCM_PacketRcvPro(void* buffer, u32 length);
// `message` is a STK_PRO_LCM_MSG_S.
STK_API STK_ERRCODE STK_LCM_MsgRcvPro(void* message);

}  // namespace swarm
