#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The progress line of the mode negotiation.
STK_API void VSTK_RMLCM_PrintLeftTime2Console();
// The progress line of a leaf that waits for its first parent.
STK_API STK_ERRCODE VSTK_RMLCM_LeafConnectTimeCount();
// Each writes its line at most once.
STK_API void VSTK_RMLCM_LeafConnectDoneToConsole();
STK_API void VSTK_RMLCM_PortNegoRstToConsole();

}  // namespace swarm
