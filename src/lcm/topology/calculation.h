#pragma once

#include "lcm/topology/table.h"
#include "pub/stack/alone_list.h"

namespace swarm {

// Links the units, decides ring or chain and counts the members behind each stack port.
STK_API STK_ERRCODE STK_TopoCalculate(lcm::TopoNode* units, lcm::TopoResult* result);
// Deletes the units that the calculation did not reach, and lists them.
STK_API STK_ERRCODE STK_DeleteAloneTopoUnit(lcm::TopoNode* units, lcm::AloneList* alone);

// The steps of STK_TopoCalculate.
STK_API STK_ERRCODE STK_InitTopoInfo(lcm::TopoNode* units);
STK_API STK_ERRCODE STK_TopoLinkAllUnit(lcm::TopoNode* units);
STK_API STK_ERRCODE STK_TopoLinkUnit(const lcm::UnitPort* port, lcm::TopoNode* units);
STK_API STK_ERRCODE STK_TopoRingCheck(lcm::TopoNode* local, lcm::TopoResult* result);
STK_API STK_ERRCODE STK_TopoOrderCheck(const lcm::TopoNode* local, lcm::TopoResult* result, u32 net);
// How many members of a ring are served through the stack port.
STK_API u32 STK_GetFarthestSwithNum(const lcm::TopoResult* result, u32 net, u32 stack_port);
STK_API STK_ERRCODE STK_GetSwitchNumParaCheck(const lcm::TopoResult* result, u32 net, u32 stack_port);
// Cuts the table's last-up link out of a ring of two.
STK_API STK_ERRCODE STK_DeleteLastLink(STK_LCM_TOPO_TABLE_S* table, lcm::TopoNode* units);

}  // namespace swarm
