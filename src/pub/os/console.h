#pragma once

#include "base/types.h"

namespace swarm {

// Writes to the system console.
STK_API void STK_OutPut2Console(const char* format, ...) STK_PRINTF(1, 2);

// The serial line of the boot menus. `handle` is the one that start-up opened, -1 when it could not.
STK_API void STK_OutPutCOMMUART(i32 handle, const char* format, ...) STK_PRINTF(2, 3);
// 1 when the read succeeded, even with no bytes.
STK_API u32 STK_InPutCOMMUART(i32 handle, u32 length, void* buffer);

}  // namespace swarm
