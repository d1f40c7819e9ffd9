#pragma once

#include "base/codes.h"

namespace swarm {

// Passes `length` bytes from the control block `ctrl` on out of the stack port that they did not come in by.
STK_API STK_ERRCODE VSTK_PRLCM_ForwardPacket(const void* ctrl, u32 length, u32 in_stack_port, u32 type);

}  // namespace swarm
