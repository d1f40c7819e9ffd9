#pragma once

#include "base/codes.h"

namespace swarm {

struct STK_LCM_MEMPORT_S;

// The histories of the fabric ports and the member ports. Each keeps its fifty newest events.
STK_API STK_ERRCODE VSTK_PRLCM_WriteStackPortEventMsg(u32 logic_port, const char* format, ...) STK_PRINTF(2, 3);
STK_API STK_ERRCODE VSTK_PRLCM_WriteStackMemPortEventMsg(STK_LCM_MEMPORT_S* member, const char* format, ...)
    STK_PRINTF(2, 3);
STK_API STK_ERRCODE VSTK_PRLCM_GetPortEventTime(char* buffer, u32 size);

}  // namespace swarm
