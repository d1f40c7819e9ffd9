#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Answers a leaf::ForwardTableQuery with the uplinks that lead to each parent.
STK_API STK_ERRCODE VSTK_RMPRO_RcvMngForwardInfo(void* message, u32 length);

}  // namespace swarm
