#pragma once

#include "base/codes.h"

namespace swarm {

// Stops or allows flooding toward a fabric port's members.
STK_API STK_ERRCODE VSTK_PRLCM_SetLogPortFloodIsolate(u32 logic_port, u32 isolate);
// Rebuilds the isolation ACL from the records, or clears it when no port is isolated.
STK_API STK_ERRCODE VSTK_PRLCM_SetBroadcastIsolate();

}  // namespace swarm
