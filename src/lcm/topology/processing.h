#pragma once

#include "lcm/topology/table.h"
#include "pub/stack/alone_list.h"

namespace swarm {

namespace lcm {
struct NeighbourReport;
}  // namespace lcm

// Recalculates the topology and programs routes and blocks. The master's callers then send the sync.
STK_API STK_ERRCODE STK_LCM_TopoAndTableProc();
STK_API STK_ERRCODE STK_LCM_TopoFurtherProc(STK_LCM_TOPO_TABLE_S* scratch, lcm::AloneList* alone,
                                            STK_LCM_TOPO_TABLE_S* table);

// Finds again the neighbours that the hellos show and the topology lacks.
STK_API STK_ERRCODE STK_LCM_LocalNbrInfoCheck();
STK_API STK_ERRCODE STK_TopoLocalNbrInfoCheck(lcm::TopoNode* units, u32 net, u32 stack_port, const Mac* neighbour,
                                              u32 neighbour_chip, u32 neighbour_port, u32* missing);

// Every 4 s: repeats the sync until every member has acknowledged it.
STK_API void STK_LCM_TopoSynAckCheck();

// Stores a member's report in its unit. A lost link is cleared at its other end too.
STK_API STK_ERRCODE STK_LCM_RefreshTopoNbrInfo(const lcm::NeighbourReport* report, lcm::TopoNode* units);

}  // namespace swarm
