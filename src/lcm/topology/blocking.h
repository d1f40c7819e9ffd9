#pragma once

#include "base/panel_port.h"
#include "lcm/topology/table.h"

namespace swarm {

namespace lcm {

// Every module ID that a member of this stack can have.
Numbers StackModIds();

// Blocks a stack port for a far end that seems to hold none of its cables any more. Where the port was open, the block
// lasts until the next block state that a topology gives the port; till then EndBlockForTheFarEnd is true, once, for
// the moment when the far end holds a cable again and the topology that the port waits for may never come.
void BlockForTheFarEnd(u32 stack_port);
bool EndBlockForTheFarEnd(u32 stack_port);

}  // namespace lcm

// Sets the blocks of both stack ports for the calculated topology.
STK_API STK_ERRCODE STK_SetBlockPoint(const lcm::TopoNode* units, const lcm::TopoResult* result);
STK_API STK_ERRCODE STK_SetBlockPoint_TOPO_LINK(const lcm::TopoNode* units, u32 net, u32 stack_port);
// Makes the stack port drop exactly the traffic of `source`, apart from the blocks that the fabric owns.
STK_API STK_ERRCODE STK_SetBlockPoint_TOPO_RING(u32 source, u32 stack_port);
// 0 for the port that has to stay closed as the last-up link of a pair.
STK_API u32 STK_CheckOpenLogPort(u32 stack_port, const lcm::TopoNode* units);

// These program the chip and note the new state in the stack-port record.
STK_API STK_ERRCODE STK_SetSTPBlockState(u32 net, u32 stack_port, u32 state);
STK_API STK_ERRCODE STK_SetAllSrcBlockPoint(u32 net, u32 stack_port);
STK_API STK_ERRCODE STK_ClearAllSrcBlockPoint(u32 net, u32 stack_port);
// The record alone.
STK_API STK_ERRCODE STK_SetSTPBlockStateFlag(u32 stack_port, u32 state);

// For the device types whose module IDs follow from the stack ID. Without `force` it acts only in a stack of two.
STK_API STK_ERRCODE STK_SetDul2480BlockPoint(u32 member, u32 stack_port, u32 state, u32 force);
// 1 when the block of that module ID has to stay.
STK_API u32 STK_IsCancelBlockByMod(u32 member, u32 module_id);

// Gives a member port that has come up the source-module blocks of its stack port.
STK_API STK_ERRCODE STK_LCM_SetPhyportSrcMODBlockState(STK_PANEL_PORT port, u32 net, u32 stack_port);
STK_API STK_ERRCODE STK_LCM_SetSrcModBySlotID(STK_PANEL_PORT port, u32 member);

// Cell-fabric devices block by domain.
STK_API STK_ERRCODE STK_LCM_SetBlockByStackPort(u8 stack_port, u32 domain, u32 block);
STK_API STK_ERRCODE FE_DUNE_STK_SetInaccessibleTMDomain();

}  // namespace swarm
