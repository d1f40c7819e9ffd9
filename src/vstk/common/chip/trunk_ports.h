#pragma once

#include "base/codes.h"
#include "base/panel_port.h"

namespace swarm {

// The member ports of a leaf's HiGig trunks. A chip that refuses gives its own code.

STK_API STK_ERRCODE VSTK_ADP_AddPortBaseTrunk(STK_PANEL_PORT port, u32 trunk);
// One or two chip ports.
STK_API STK_ERRCODE STK_SetDualChipTrunkPortBitMap(u32 unit, u32 trunk, u32 count, const u32* chip_ports);
// One to eight panel ports.
STK_API STK_ERRCODE STK_SetTrunkPortBitMap(u32 unit, u32 trunk, u32 count, const STK_PANEL_PORT* ports);

// The subtrunk of logic port 1 or 2.
STK_API STK_ERRCODE VSTK_ADP_AddSubTrunk(STK_PANEL_PORT port, u32 logic_port);
STK_API STK_ERRCODE VSTK_ADP_DelSubTrunk(STK_PANEL_PORT port, u32 logic_port);

}  // namespace swarm
