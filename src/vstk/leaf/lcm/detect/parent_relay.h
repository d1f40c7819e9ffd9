#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// Passes one parent's neighbour change on to the other.
STK_API STK_ERRCODE VSTK_RMLCM_RecvPRNbrChg(void* packet, u32 length);

}  // namespace swarm
