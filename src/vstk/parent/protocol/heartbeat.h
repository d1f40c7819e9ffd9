#pragma once

#include "base/codes.h"
#include "vstk/common/packets/heartbeat.h"

namespace swarm {

// The bitmap of the last heartbeat that this parent built.
STK_API u8 g_aucLCPresentBitmap[vstk::kPresentBitmapSize];

// Once a second, on the master.
STK_API STK_ERRCODE VSTK_PRPRO_SendLCHeartBeatAckPkt2ALL();
STK_API STK_ERRCODE VSTK_PRPRO_SendLCHeartBeatWithBitMap(const u8* bitmap);
STK_API STK_ERRCODE VSTK_PRPRO_RecvLCHeartBeatPkt(void* packet, u32 length);
// The other parent's relay. `in_port` is a logical port, 1..26.
STK_API STK_ERRCODE VSTK_PRPRO_ForwLCHeartBeatPkt(u32 in_port, void* packet);

STK_API void VSTK_PRPRO_DiagLogDumpRemoteInfo(char* buffer);
STK_API void VSTK_PRPRO_DiagLogDumpLCPresentBitmap(char* buffer);

}  // namespace swarm
