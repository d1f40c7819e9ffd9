#pragma once

#include "base/codes.h"
#include "base/types.h"

namespace swarm {

// The body of the thread "VSTK_RMLCM". Returns only when it cannot set itself up.
STK_API void* VSTK_RMLCM_ThreadEntry(void* argument);
// Serves the four queues until a pass finds them all empty. Ticks that piled up count once.
STK_API STK_ERRCODE VSTK_RMLCM_ProcMsgEntry(void* buffer, u32 length, u32* monitor);
// The same from the stack link thread, without the inter-thread queue. That thread goes on serving the leaf after a
// negotiation in the same boot.
STK_API STK_ERRCODE VSTK_RMLCM_ProcNegoMsgEntry(void* buffer, u32 length, u32* monitor);

}  // namespace swarm
