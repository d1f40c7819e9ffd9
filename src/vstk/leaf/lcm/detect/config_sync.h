#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

struct VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S;

// Acknowledges a parent's hash and detect-time settings and applies what changed.
STK_API STK_ERRCODE VSTK_RMLCM_RecvLogCfgSync(void* packet, u32 length);
STK_API STK_ERRCODE VSTK_RMLCM_SendLogCfgAck(const VSTK_PRLCM_LOGPORT_CFG_SYNC_PKT_S* sync);

}  // namespace swarm
