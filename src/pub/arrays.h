#pragma once

#include "base/types.h"

namespace swarm {

// Moves the `count` used slots to the front and marks the rest free.
STK_API void STK_CompressArrayElement(u32* array, u32 size, u32 count, u32 free_marker);

// Frees the first slot that holds `value` and lowers the count.
STK_API void STK_DelArrayElement(u32* array, u32 size, u32* count, u32 value, u32 free_marker);

// 1 when the port is among `ports`. On a box the member ID is compared only when `whole_id` is 1.
STK_API u32 STK_FindPortFromArray(u32 panel_port, const u32* ports, u32 count, u32 whole_id);

}  // namespace swarm
