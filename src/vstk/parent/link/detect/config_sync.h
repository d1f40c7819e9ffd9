#pragma once

#include "base/codes.h"

namespace swarm {

// Sends a fabric port's hash and time-out settings to its leaf until it answers.
STK_API STK_ERRCODE VSTK_PRLCM_LogPortCfgSync(u8 fabric_port);
STK_API STK_ERRCODE VSTK_PRLCM_RecvPortCfgAck(void* packet, u32 length);

}  // namespace swarm
