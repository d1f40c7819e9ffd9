#pragma once

#include "base/codes.h"
#include "lcm/topology/unit.h"

namespace swarm {

// net_and_port[0] is the neighbour's chip, [1] its stack port.
STK_API STK_ERRCODE STK_GetNeighborPort(const lcm::UnitPort* port, u32* net_and_port);
// reached[d - 1] is 1 for every member d that is routed through the stack port.
STK_API STK_ERRCODE STK_TOPO_GetDevNumByLogPort(u32 stack_port, u32 capacity, u32* reached);
// Sets present[d - 1] for every member d and clears nothing.
STK_API STK_ERRCODE STK_TOPO_GetMemberDevice(u32 capacity, u32* count, u8* present);
// The stack IDs of the first `wanted` units.
STK_API STK_ERRCODE STK_TOPO_GetAllResveUnit(const lcm::TopoNode* units, u32 capacity, u32* ids, u32* count,
                                             u32 wanted);
// The stack IDs of the first two units.
STK_API STK_ERRCODE STK_LCM_GetAllResveDev(u32 capacity, u32* ids, u32* count);
// Copies the units, the local one first.
STK_API STK_ERRCODE STK_GetAllTopoUnitInfo(STK_TOPO_UNIT_S* units, u32 capacity, u32* count);
// 1 for a chain of more than two members.
STK_API u32 STK_IsLinkTopoAlarm();
// The release number in characters 5 to 7 of a version text.
STK_API u16 STK_Topo_GetVersionRnumber(const char* version);

}  // namespace swarm
