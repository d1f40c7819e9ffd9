#pragma once

#include "base/codes.h"
#include "base/mac.h"

namespace swarm {

// A parent answers only the questions that name its own MAC.
STK_API STK_ERRCODE VSTK_PRLCM_RecvCheckMasterAliveReq(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_PRLCM_SendCheckMasterAliveAck(u32 fabric_port, const Mac* leaf_mac);

}  // namespace swarm
