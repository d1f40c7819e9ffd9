#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The choice between 10GE and 40GE uplinks. On a model that has no such choice these do nothing.

// Does nothing either when a choice is stored.
STK_API STK_ERRCODE VSTK_RMLCM_StartPortNego();
// Once a second: ends the time in which only 40GE ports may come up.
STK_API STK_ERRCODE VSTK_RMLCM_PortNegoTimeOutCheck();
// Clears the time; the state stays.
STK_API STK_ERRCODE VSTK_RMLCM_StopPortNego();
// The first parent found decides: ports of the other kind are given up.
STK_API STK_ERRCODE VSTK_RMLCM_PortNegoResultPro(u32 interface_type);
// Stores "vstack_port_type". Failures are only logged.
STK_API STK_ERRCODE VSTK_RMLCM_SavePortNegoRst(const char* value);

}  // namespace swarm
