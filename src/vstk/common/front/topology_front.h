#pragma once

#include "base/codes.h"
#include "base/mac.h"
#include "base/panel_port.h"

namespace swarm {

struct STK_LCM_NBR_INFO_S;
struct STK_LCM_TOPO_TABLE_S;

namespace lcm {
struct TopoResult;
}

// The parents' topology store, for callers that do not know the fabric role. Elsewhere than on a parent these do
// nothing and answer 0. The three arrays of a ring/link change hold an entry for each stack port.
STK_API STK_ERRCODE VSTK_TOPO_PUB_CalculatePro(lcm::TopoResult* table);
STK_API u32 VSTK_TOPO_PUB_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id);
STK_API STK_ERRCODE VSTK_TOPO_PUB_SetMemberportBlockStateToRM(u32 stack_port, STK_PANEL_PORT member_port);
STK_API STK_ERRCODE VSTK_TOPO_PUB_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_state,
                                                           const i32* src_mod_state, const u32* src_slot);
STK_API STK_ERRCODE VSTK_TOPO_PUB_DelPRUnit(const Mac* mac);
STK_API STK_ERRCODE VSTK_TOPO_PUB_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* nbr);

// What the stack's topology code calls.
STK_API STK_ERRCODE VSTK_TOPO_CalculatePro(lcm::TopoResult* table);
STK_API u32 VSTK_TOPO_CheckIfMODIDHasBeenSetBlock(u32 stack_port, u32 mod_id);
STK_API STK_ERRCODE VSTK_TOPO_SetPortBlockStateToRM(u32 stack_port, STK_PANEL_PORT member_port);
STK_API STK_ERRCODE VSTK_TOPO_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_state,
                                                       const i32* src_mod_state, const u32* src_slot);
STK_API STK_ERRCODE VSTK_TOPO_DelPRUnit(const Mac* mac);
STK_API STK_ERRCODE VSTK_TOPO_AddPRUnitOrRefreshNbrInfo(const Mac* mac, u32 stack_id, const STK_LCM_NBR_INFO_S* nbr);

// These reach the store whatever the role.
STK_API u32 VSTK_TOPO_GetOutPRBranchID(u32 branch);
STK_API STK_ERRCODE VSTK_TOPO_Construct();
STK_API STK_ERRCODE VSTK_TOPO_RefreshForwLinkWhenPreReset(u32 stack_id);

}  // namespace swarm
