#pragma once

#include "base/codes.h"

namespace swarm {

// The link thread marks the start and end of each pass; the adaptation thread measures how long it has lasted.
STK_API void VSTK_ADP_StartCPUBusyTime();
STK_API void VSTK_ADP_EndCPUBusyTime();
STK_API STK_ERRCODE VSTK_ADP_UpdateCPUBusyTime();
// Seconds; 0 outside a pass.
STK_API u32 VSTK_ADP_GetCPUBusyTime();

}  // namespace swarm
