#pragma once

#include "base/codes.h"
#include "pub/fabric/modes.h"

namespace swarm {

// The STK_FORWARD_MODEL_E that this leaf learnt from its parent.
STK_API u32 g_uiRmForwardModel;

STK_API STK_ERRCODE VSTK_ADP_SetRemoteForward(u32 model);
// The distributed model unless the switch runs as a leaf of box parents.
STK_API u32 VSTK_ADP_GetRemoteForward();

}  // namespace swarm
