#pragma once

#include "base/codes.h"

namespace swarm {

// What the board driver is told so that the host sees a leaf as a line card.

// On a chassis leaf.
STK_API STK_ERRCODE VSTK_CreateVirtualChassis();
STK_API STK_ERRCODE VSTK_SetVirtualChassisID(u32 chassis_id);

// On a parent: marks a leaf's slot present (1) or absent (0).
STK_API STK_ERRCODE STK_SetRemPresentState(u32 slot, u32 present);

}  // namespace swarm
