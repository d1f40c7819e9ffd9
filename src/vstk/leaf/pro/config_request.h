#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Asks the master to check the uplinks' configuration. A running leaf refuses.
STK_API STK_ERRCODE VSTK_RMPRO_SendCfgRequst();
// 0, not 1, while a request is due.
STK_API STK_ERRCODE VSTK_RMPRO_SendCfgRequestCondition();
// Stores each port's result, and resets the leaf when every protocol-up uplink conflicts.
STK_API STK_ERRCODE VSTK_RMPRO_RecvCfgRequstAck(void* packet, u32 length);

}  // namespace swarm
