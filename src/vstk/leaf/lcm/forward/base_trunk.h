#pragma once

#include "base/codes.h"
#include "base/panel_port.h"
#include "base/types.h"

namespace swarm {

struct VSTK_RMLCM_MEMBER_PORT_S;

// A unit's base trunk is filled once, by whichever of the first two gets there first.

// Adds or deletes the routes of every foreign module ID that is not in the list.
STK_API STK_ERRCODE VSTK_RMLCM_SetRemoteRoute(STK_PANEL_PORT panel_port, u32 change, const u32* parent_mods, u32 count);
// The member is not read by either of these.
STK_API STK_ERRCODE VSTK_RMLCM_AddOuterRouteTrunk(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 source_slot, u32 unit);
STK_API STK_ERRCODE VSTK_RMLCM_DelOuterRouteTrunk(const VSTK_RMLCM_MEMBER_PORT_S* member, u32 source_slot, u32 unit);

}  // namespace swarm
