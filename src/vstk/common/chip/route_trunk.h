#pragma once

#include "base/codes.h"

namespace swarm {

namespace vstk {

// A leaf's chip trunks.
inline constexpr u32 kInnerTrunk = 0;  // to the other chip
inline constexpr u32 kOuterTrunk = 1;  // to the parents
constexpr u32 SubTrunkOf(u32 logic_port) { return kOuterTrunk + logic_port; }

enum RouteMove : u32 { kToOuterTrunk = 1, kToInnerTrunk = 2 };

}  // namespace vstk

STK_API STK_ERRCODE VSTK_ADP_GetRemSelfStackID(u32* member_id);

// A chip that refuses a route is logged, and is no failure of these.
STK_API STK_ERRCODE VSTK_ADP_AddUnitRouteTrunk(u32 unit, u32 trunk, u32 dest_mod);
STK_API STK_ERRCODE VSTK_ADP_DelUnitRouteTrunk(u32 unit, u32 trunk, u32 dest_mod);
// On a leaf with two chips: every module that is not its own, over the inner trunk.
STK_API STK_ERRCODE VSTK_ADP_AddInnerRouteTrunk(u32 src_slot, u32 unit);
STK_API STK_ERRCODE VSTK_ADP_DelInnerRouteTrunk(u32 src_slot, u32 unit);
// Move all modules, or those listed, but never the slot's own. `move` is a vstk::RouteMove.
STK_API STK_ERRCODE VSTK_ADP_ChangeInnerAndOuterRouteTrunk(u32 src_slot, u8 unit, u32 move);
STK_API STK_ERRCODE VSTK_ADP_ChangeInnerAndOuterRouteTrunkPart(u32 src_slot, u8 unit, u32 move, const u32* mods,
                                                               u32 count);

// A module ID is used when its owner is a present parent or leaf; 0 always is. Each list has room for 69.
// All module IDs: the used ones from the front, the others from the back.
STK_API STK_ERRCODE VSTK_ADP_ArrangeUsedMODIDList(u32* mods);
STK_API STK_ERRCODE VSTK_ADP_ArrangeUsedMODIDListPart(u32* used, u32* used_count, u32* unused, u32* unused_count);

}  // namespace swarm
