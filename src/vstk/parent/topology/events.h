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

// What the rest of the library tells the parent topology. Events that need the store are kOk and do nothing without it.

// kOk also when the store is there already.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_Construct();
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_Destruct();

STK_API STK_ERRCODE VSTK_PRTOPO_PUB_AddOrRefreshPRUnit(const Mac* mac, u32 stack_id,
                                                       const STK_LCM_NBR_INFO_S* neighbours);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_DelPRUnit(const Mac* mac);

// Only the master records a new link; every parent removes a lost one. With no parent to sync to, the master fails
// after the change has been made.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_FindNbr(const Mac* parent_mac, u32 branch, const Mac* leaf_mac, u32 slot,
                                            u32 uplink);
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_LoseNbr(const Mac* parent_mac, u32 branch);
// Raises the single-homed alarm when the leaf is left with this parent only.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_LoseNbrSingleHomed(u32 slot);

STK_API STK_ERRCODE VSTK_PRTOPO_PUB_CalculatePro(lcm::TopoResult* result);
// Changes between the stack's and the fabric's calculation when the enable flag is no longer `was_enabled`.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_InitPRCalcState(u32 was_enabled);
// The arrays are by stack port - 1.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_HorTopoRingLinkChangePro(const STK_LCM_TOPO_TABLE_S* table, const i32* stp_states,
                                                             const i32* source_blocks, const u32* source_slots);
// Applies a stack port's block of the leaves to one of its member ports.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_SetMemberportBlockStateToRM(STK_PANEL_PORT panel_port, u32 stack_port);
// Moves the flooding of every leaf away from a parent that is about to reset.
STK_API STK_ERRCODE VSTK_PRTOPO_PUB_RefreshForwLinkWhenPreReset(u32 stack_id);

}  // namespace swarm
