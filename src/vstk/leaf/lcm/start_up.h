#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Stage 0 allocates the local info, 1 builds the leaf, 2 starts the thread.
STK_API STK_ERRCODE VSTK_RMLCM_Init(u32 stage);
// Rebuilds the records and configures the uplinks while the switch negotiates; nothing in other run modes.
STK_API STK_ERRCODE VSTK_RMLCM_PortInit();
// Runs the three start-up stages of the stack protocol.
STK_API STK_ERRCODE VSTK_RMLCM_StartProModule();
// Turns a switch that found no parent into a possible parent, on the models that can be one.
STK_API STK_ERRCODE VSTK_RMLCM_StartParentModule();
// Runs the leaf as stack ID 1, for bring-up without a parent.
STK_API void VSTK_RMLCM_StartStub();

}  // namespace swarm
