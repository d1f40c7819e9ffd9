#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

struct VSTK_PRLCM_FABRIC_PORT_S;

// Programs the chip for a parent::BlockState. The fabric port's record still holds the state before the change.
STK_API STK_ERRCODE VSTK_PRLCM_SetLogPortBlockState(u32 logic_port, u32 state, u32 source_slot);
STK_API STK_ERRCODE VSTK_PRLCM_SetAllPortBlock(VSTK_PRLCM_FABRIC_PORT_S* port);
// Unblocks only the members that have been reported up.
STK_API STK_ERRCODE VSTK_PRLCM_CancelAllPortBlock(u32 logic_port, u32 source_slot, VSTK_PRLCM_FABRIC_PORT_S* port);

// Applies a block state to one member port.
STK_API STK_ERRCODE VSTK_PRLCM_SetAllPortSrcModBlock(STK_PANEL_PORT port, u32 state, u32 fabric_port);
// Keeps the traffic of the fabric port's BlockSrcSlotID from leaving by a member port.
STK_API STK_ERRCODE VSTK_PRLCM_SetOutDirSrcMODBlockState(u32 fabric_port, STK_PANEL_PORT port, u32 block);

}  // namespace swarm
