/*
 * Passes topology calls on to the parents' store in two layers. The VSTK_TOPO_PUB_ functions go
 * through ParentFront, which hands their arguments to the matching VSTK_PRTOPO_PUB_ function on a
 * parent and otherwise answers 0. Most VSTK_TOPO_ functions sit on top of those, while the last
 * three go straight to the store. No state is kept here.
 */
#include "vstk/common/front/topology_front.h"

#include "lcm/topology/table.h"
#include "pub/stack/neighbour_table.h"
#include "vstk/common/front/dispatch.h"
#include "vstk/parent/topology/events.h"
#include "vstk/parent/topology/queries.h"

namespace swarm {

using vstk::ParentFront;

STK_ERRCODE VSTK_TOPO_PUB_CalculatePro(lcm::TopoResult* table) {
  return ParentFront(VSTK_PRTOPO_PUB_CalculatePro, table);
}

// A 0 may come from the store or from a switch that is not a parent; the caller cannot tell the
// two apart.
u32 VSTK_TOPO_PUB_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id) {
  return ParentFront(VSTK_PRTOPO_PUB_CheckIfMODIDHasBeenSetBlock, stack_port, mod_id);
}

STK_ERRCODE VSTK_TOPO_PUB_SetMemberportBlockStateToRM(u32 stack_port, STK_PANEL_PORT member_port) {
  // The store takes the two the other way round.
  return ParentFront(VSTK_PRTOPO_PUB_SetMemberportBlockStateToRM, member_port, stack_port);
}

STK_ERRCODE VSTK_TOPO_PUB_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_state,
                                                   const i32* src_mod_state, const u32* src_slot) {
  return ParentFront(VSTK_PRTOPO_PUB_HorTopoRingLinkChangePro, table, stp_state, src_mod_state, src_slot);
}

STK_ERRCODE VSTK_TOPO_PUB_DelPRUnit(const Mac* mac) { return ParentFront(VSTK_PRTOPO_PUB_DelPRUnit, mac); }

STK_ERRCODE VSTK_TOPO_PUB_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* nbr) {
  return ParentFront(VSTK_PRTOPO_PUB_AddOrRefreshPRUnit, mac, stack_id, nbr);
}

STK_ERRCODE VSTK_TOPO_CalculatePro(lcm::TopoResult* table) { return VSTK_TOPO_PUB_CalculatePro(table); }

u32 VSTK_TOPO_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id) {
  return VSTK_TOPO_PUB_CheckIfMODIDHasBeenSetBlock(stack_port, mod_id);
}

// Keeps the order stack port, member port. The swap for the store happens one layer down, so
// swapping here too would undo it.
STK_ERRCODE VSTK_TOPO_SetPortBlockStateToRM(u32 stack_port, STK_PANEL_PORT member_port) {
  return VSTK_TOPO_PUB_SetMemberportBlockStateToRM(stack_port, member_port);
}

STK_ERRCODE VSTK_TOPO_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_state,
                                               const i32* src_mod_state, const u32* src_slot) {
  return VSTK_TOPO_PUB_HorTopoRingLinkChangePro(table, stp_state, src_mod_state, src_slot);
}

// Folds each failure code of the store into kFailed. Elsewhere than on a parent the 0 counts as
// kOk, although nothing was deleted.
STK_ERRCODE VSTK_TOPO_DelPRUnit(const Mac* mac) { return VSTK_TOPO_PUB_DelPRUnit(mac) == kOk ? kOk : kFailed; }

STK_ERRCODE VSTK_TOPO_AddPRUnitOrRefreshNbrInfo(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* nbr) {
  return VSTK_TOPO_PUB_AddOrRefreshPRUnit(mac, stack_id, nbr) == kOk ? kOk : kFailed;
}

u32 VSTK_TOPO_GetOutPRBranchID(u32 branch) { return VSTK_PRTOPO_PUB_GetOutPRBranchID(branch); }

STK_ERRCODE VSTK_TOPO_Construct() { return VSTK_PRTOPO_PUB_Construct(); }

STK_ERRCODE VSTK_TOPO_RefreshForwLinkWhenPreReset(u32 stack_id) {
  return VSTK_PRTOPO_PUB_RefreshForwLinkWhenPreReset(stack_id);
}

}  // namespace swarm
