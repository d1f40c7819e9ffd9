#pragma once

#include "lcm/topology/table.h"

namespace swarm {

// The record of the link that came up last. On all but the cell-fabric devices these do nothing.

namespace lcm {
struct NeighbourReport;
struct TopoSyncBody;
}  // namespace lcm

STK_API STK_ERRCODE STK_LCM_MasterFindLastNbrInfo(u32 stack_port);
// `unit` is the reporter's, as it was before the report.
STK_API STK_ERRCODE STK_LCM_RecordLastNbrInfo(const lcm::NeighbourReport* report, const lcm::TopoNode* unit);
STK_API void STK_LCM_ClearLastUpLink(const lcm::NeighbourReport* report);
STK_API void STK_LCM_SlaveRecordLastNbr(const lcm::TopoSyncBody* sync);
// When no link is on record, the master names the one on its own stack port 2.
STK_API STK_ERRCODE STK_LCM_ForceDownLogPort2();

}  // namespace swarm
