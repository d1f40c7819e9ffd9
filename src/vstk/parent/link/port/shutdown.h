#pragma once

#include "base/codes.h"

namespace swarm {

// A management message whose body begins with the panel port.
STK_API STK_ERRCODE VSTK_PRLCM_RecvShutdownPort(void* message, u32 length);
// When this member is about to reset, tells the leaves to drop their links to it at once.
STK_API STK_ERRCODE VSTK_PRLCM_PortDownWhenPreReset(u32 stack_id);

}  // namespace swarm
