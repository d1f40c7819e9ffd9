// For each module ID of another member, the trunk that leads toward it.
#pragma once

#include "base/codes.h"

namespace swarm {

// For every module ID of the slot. A refusal by the chip is only logged.
STK_API STK_ERRCODE STK_AddRouteTrunk(u32 dest_slot, u32 logic_port);
STK_API STK_ERRCODE STK_DelRouteTrunk(u32 dest_slot, u32 logic_port);

STK_API STK_ERRCODE STK_XGS_SetModPortTrunkTable(u32 unit, u32 dest_mod, u32 trunk);
STK_API STK_ERRCODE STK_DelRouteTrunkByHGTrunkID(u32 dest_mod, u32 trunk);
STK_API STK_ERRCODE STK_DelAllRouteTrunk(u32 unit, u32 trunk, u32 dest_mod);
STK_API STK_ERRCODE STK_ClearDualChipRouteTable();

// Fills 16 entries: for the module IDs 1 to 16 the trunk ID plus 1, or 0 where there is no route.
STK_API STK_ERRCODE STK_GetSDKRouteTrunk(u32 unit, u32* map, u32 size);
// `*count` is the room in `trunks`, at least 2, and comes back as the number found.
STK_API STK_ERRCODE STK_GetOutHGTrunkIDByDestMODIDInHardware(u32 dest_mod, u32* trunks, u32* count);

}  // namespace swarm
