#pragma once

#include "base/codes.h"
#include "base/types.h"
#include "vstk/common/packets/heartbeat.h"

namespace swarm {

// The last present bitmap that named this leaf: a bit a leaf slot, least significant first.
STK_API u8 g_aucRMLCPresentBitmap[vstk::kPresentBitmapSize];

STK_API STK_ERRCODE VSTK_RMPRO_RecvLCHeartBeatACKPkt(void* packet, u32 length);

}  // namespace swarm
